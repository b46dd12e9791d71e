#pragma once
// What a character controller asks of the physics world: its capsule moved
// through the world's colliders with sliding, slope limits, stepping and
// ground snap, the ground test, the overlap test of a taller capsule and the
// ray under the feet. Characters have no bodies: the capsule is a query shape.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include <glm/vec3.hpp>

#include "state/scene/physics/handle_table.hpp"

namespace tavik {

// An upright capsule at `center`; its colliders' nodes in `own_nodes` are not met.
struct CharacterShape {
    glm::vec3 center{0.0f};
    float half_height = 0.0f;  // of the straight part
    float radius = 0.0f;
    const std::set<std::uint32_t>* own_nodes = nullptr;
};

struct CharacterStepRule {
    float max_height = 0.0f;
    float min_width = 0.0f;  // free floor the step needs on top
};

struct CharacterMoveRequest {
    CharacterShape shape;
    glm::vec3 translation{0.0f};  // wanted this frame
    float seconds = 0.0f;         // the frame's time, for push impulses
    float offset = 0.001f;        // gap kept between capsule and geometry
    bool slide = true;
    float max_slope_climb_angle = 0.7853982f;
    float min_slope_slide_angle = 0.7853982f;
    std::optional<float> snap_to_ground;      // none: off
    std::optional<CharacterStepRule> autostep;  // none: no stepping
    bool grounded = false;                      // it stood on the ground before the move
    std::optional<float> push_mass;             // kg; none: dynamic bodies are not pushed
};

struct CharacterCollision {
    ColliderHandle collider;
    glm::vec3 point{0.0f};   // on the collider
    glm::vec3 normal{0.0f};  // from the collider toward the character
    glm::vec3 translation{0.0f};  // the move made before the hit
    std::optional<std::uint32_t> vehicle;  // node id of the vehicle the collider belongs to
};

struct CharacterMoveResult {
    glm::vec3 translation{0.0f};  // what the capsule may move
    std::vector<CharacterCollision> collisions;
};

struct CharacterGroundHit {
    ColliderHandle collider;
    float distance = 0.0f;
};

}  // namespace tavik
