#pragma once
// Wandering level objects (a copter roaming its flight box): each speeds up
// toward a point drawn at random in its box, slows as it arrives and then
// draws the next point, well away from where it is.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "state/scene/node.hpp"

namespace tavik_quil::objects {

// The legacy motion's distances are in legacy units (centimetres of the
// original levels); the box and the position here are in the node's own
// units, `scale` metres per legacy unit (the level's dravon_scale), so the
// distances are scaled by it.
inline constexpr float wander_acceleration = 100.0f;  // legacy units per second per second
inline constexpr float wander_top_speed = 300.0f;     // legacy units per second
inline constexpr float wander_arrival = 10.0f;        // legacy units
inline constexpr float wander_least_leg = 1000.0f;    // legacy units
inline constexpr float wander_longest_travel = 5.0f;  // seconds

struct WanderingObject {
    std::uint32_t scene_id = 0;
    tavik::NodeItem node;  // its Transformation takes the position
    glm::vec3 position{0.0f};
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 target{0.0f};
    glm::vec3 direction{0.0f};  // unit, or zero
    float speed = 0.0f;
    float wait = 0.0f;          // seconds before it moves
    float travel_time = 0.0f;   // seconds on this leg, at most wander_longest_travel
    float scale = 0.01f;
};

// One step of `dt` seconds of an object whose scene is active; `rng` is the
// shared xorshift state the new targets are drawn from.
void step_wandering_object(WanderingObject& object, float dt, std::uint32_t& rng);

}  // namespace tavik_quil::objects
