#include "race/damp_tilt.hpp"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tavik_quil::track {

namespace {

constexpr float lowest_upright = 0.3f;  // the up axis's height below which the car lies on its side

}  // namespace

float tilt_damping_rate(PhysicsMode mode) {
    switch (mode) {
        case PhysicsMode::Console:
            return 4.0f;
        case PhysicsMode::JuniorRc:
            return 8.0f;
        case PhysicsMode::Simulation:
        case PhysicsMode::Arcade:
            break;
    }
    return 0.0f;
}

void damp_tilt(tavik::Scene& scene, std::uint32_t car_node_id, PhysicsMode mode, float dt) {
    const float rate = tilt_damping_rate(mode);
    if (rate == 0.0f || !scene.physics_world) return;
    tavik::PhysicsWorld& world = *scene.physics_world;
    const std::optional<tavik::BodyState> body = world.body_state(car_node_id);
    // Only a body the simulation moves takes a new velocity.
    if (!body || body->kind != tavik::BodyType::Dynamic) return;
    const glm::vec3 up = body->rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    if (!(up.y >= lowest_upright)) return;
    const float keep = std::exp(-rate * dt);
    const glm::vec3 spin = body->angular_velocity;
    const glm::vec3 about_up = up * glm::dot(spin, up);
    const glm::vec3 damped = about_up + (spin - about_up) * keep;
    if (damped == spin) return;
    // Setting the velocities wakes a resting body too.
    world.set_body_velocities(car_node_id, body->linear_velocity, damped);
}

}  // namespace tavik_quil::track
