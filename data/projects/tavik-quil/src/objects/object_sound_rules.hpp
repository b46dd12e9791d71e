#pragma once
// The rule of each sounding prop kind: which of its sounds a step of its
// clock from t0 to t1 calls for, and at what speed. The rules keep their own
// state in the entry (the creak's threshold, the whistle's and ratchet's latch).

#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "objects/object_sounds.hpp"

namespace tavik_quil::objects {

struct CalledSound {
    std::string_view name;
    float speed = 1.0f;
};

// `prop` and `cars` are world positions (the cars only matter to the whistle).
std::vector<CalledSound> called_sounds(ObjectSoundEntry& entry, float t0, float t1, glm::vec3 prop,
                                       const std::vector<glm::vec3>& cars);

}  // namespace tavik_quil::objects
