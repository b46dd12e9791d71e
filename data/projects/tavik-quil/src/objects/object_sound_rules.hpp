#pragma once
// The rule of each sounding prop kind: which of its sounds a step of its
// clock from t0 to t1 calls for, and at what speed. The rules keep their own
// state in the entry (the creak's threshold, the whistle's and ratchet's latch).

#include <array>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "objects/object_sounds.hpp"

namespace tavik_quil::objects {

// The names the rules call an entry's sounds by.
inline constexpr std::string_view roar_sound = "roar";
inline constexpr std::string_view creak_sound = "creak";
inline constexpr std::string_view whistle_sound = "whistle";
inline constexpr std::string_view tick_sound = "tick";
inline constexpr std::string_view open_sound = "open";
inline constexpr std::string_view close_sound = "close";
inline constexpr std::array<std::string_view, 6> called_sound_names = {roar_sound,  creak_sound, whistle_sound,
                                                                       tick_sound,  open_sound,  close_sound};

struct CalledSound {
    std::string_view name;
    float speed = 1.0f;
};

// `prop` and `cars` are world positions (the cars only matter to the whistle).
std::vector<CalledSound> called_sounds(ObjectSoundEntry& entry, float t0, float t1, glm::vec3 prop,
                                       const std::vector<glm::vec3>& cars);

}  // namespace tavik_quil::objects
