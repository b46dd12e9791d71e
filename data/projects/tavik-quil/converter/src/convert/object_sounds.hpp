#pragma once
// The sounds of level objects, named from the level's sound bank: a 3D sound
// object's spatial Sound component, and the sound names a laser and a moving
// object play, as extras the game's object code reads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/report.hpp"
#include "dravon/fob.hpp"
#include "helper/json/value.hpp"

namespace dravon_converter::objects {

inline constexpr std::int32_t three_d_sound_type = 49;

struct ThreeDSound {
    std::string name;
    bool random = false;
    float min_distance = 0.0f;  // metres: full volume up to here
    float max_distance = 0.0f;  // metres: the game stops it beyond here
};

// The legacy sound number of a 3D sound's id (flag 0, 0 to 47); none for any other id.
std::optional<std::uint32_t> three_d_sound_number(std::int32_t id);

// The sound a 3D sound object plays in a level with this bank, or none when the
// bank lacks it. `distance_factor` is the settings' scale over 0.005.
std::optional<ThreeDSound> three_d_sound(const reader::ObjectRecord& object,
                                         const std::optional<std::vector<std::string>>& bank, float distance_factor);

// Adds the 3D sound's extras and its spatial "Ambient" component to the entry.
void add_three_d_sound(tavik::json::Object& entry, const ThreeDSound& sound, std::string_view level,
                       std::string_view node_name);

// dravon_sound_loop and dravon_sound_alarm of a laser, for the names the bank holds.
void add_laser_sounds(tavik::json::Object& extras, const std::optional<std::vector<std::string>>& bank);

// dravon_sound_<phase> of a moving object, each with an Info line.
void add_moving_object_sounds(tavik::json::Object& extras, std::int32_t object_type, std::string_view level,
                              const Reporter& reporter);

}  // namespace dravon_converter::objects
