#pragma once
// What the game and the controllers ask of a scene's physics world by node
// id: rays, boxes and the state of one node's body, in the engine's own types.

#include <cstdint>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "state/scene/node_settings.hpp"
#include "state/scene/physics/contacts.hpp"

namespace tavik {

// Which colliders a query meets. Fixed colliders are those of static nodes
// and the ground plane; moving ones belong to dynamic or kinematic bodies
// (resting ones too) and vehicles. Sensors are never met.
enum class RayFilter { All, FixedOnly, MovingOnly };

struct RayQuery {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, -1.0f, 0.0f};  // any length above zero
    float max_distance = 0.0f;
    RayFilter filter = RayFilter::All;
};

// A ray that starts inside a collider meets it at distance 0, at its origin,
// facing back along the ray.
struct RayHit {
    float distance = 0.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    std::optional<ContactBody> side;  // none for a collider no node stands for
};

struct BoxQuery {
    glm::vec3 centre{0.0f};
    glm::vec3 half_extents{0.5f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    RayFilter filter = RayFilter::All;
};

// A node's body as the simulation has it. A resting body (frozen, or waiting
// for its first hit) counts as sleeping and keeps its own mass: waking it
// or pushing it sets it moving.
struct BodyState {
    BodyType kind = BodyType::Dynamic;  // Dynamic or Kinematic: static nodes have no body
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 linear_velocity{0.0f};
    glm::vec3 angular_velocity{0.0f};
    float inverse_mass = 0.0f;  // 0 for a kinematic body
    glm::vec3 centre_of_mass{0.0f};  // world point
    glm::mat3 world_inverse_inertia{0.0f};
    bool sleeping = false;
};

}  // namespace tavik
