/*
 * Flies the hover cars by rewriting their body velocities. update_bodies goes through the active
 * scenes, has collect_hover_cars turn matching vehicle controllers into plain HoverCarState
 * records, and passes these to step_hover_cars. That step eases a throttle kept between frames by
 * node id, then adds push, side drag, lift and turning to the body's velocities. The ids gathered
 * in seen across the scenes decide which throttles survive the frame.
 */
#include "cars/hover_step.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "cars/car_build.hpp"
#include "cars/car_nodes.hpp"
#include "content/special_cars.hpp"
#include "core/extras_keys.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::cars {

namespace {

constexpr float default_engine_rate = 4.5f;

// The symmetric square root of a symmetric positive semi-definite matrix, by
// Jacobi rotations: V √D Vᵀ.
glm::mat3 symmetric_sqrt(const glm::mat3& m) {
    glm::mat3 a = m;
    glm::mat3 v(1.0f);
    for (int sweep = 0; sweep < 16; ++sweep) {
        // The squares of the off-diagonal entries measure how far the matrix is from diagonal; the
        // sweeps end once they are negligible, or after 16.
        const float off = a[1][0] * a[1][0] + a[2][0] * a[2][0] + a[2][1] * a[2][1];
        if (off <= 1e-24f) break;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                if (a[q][p] == 0.0f) continue;
                const float theta = (a[q][q] - a[p][p]) / (2.0f * a[q][p]);
                // This is the smaller of the two possible tangents, which keeps the turn within 45
                // degrees. Equal diagonal entries give theta 0, t 1 and c = s, about 0.707.
                const float t = (theta >= 0.0f ? 1.0f : -1.0f) / (std::abs(theta) + std::sqrt(theta * theta + 1.0f));
                const float c = 1.0f / std::sqrt(t * t + 1.0f);
                const float s = t * c;
                glm::mat3 j(1.0f);
                j[p][p] = c;
                j[q][q] = c;
                j[q][p] = s;  // row p, column q
                j[p][q] = -s;
                a = glm::transpose(j) * a * j;
                v = v * j;
            }
        }
    }
    glm::mat3 root(0.0f);
    // Rounding can leave an eigenvalue slightly below zero, and its root would be NaN.
    for (int i = 0; i < 3; ++i) root[i][i] = std::sqrt(std::max(a[i][i], 0.0f));
    return v * root * glm::transpose(v);
}

float engine_rate_of(const tavik::NodeItem& model) {
    const float rate = node_number(model, dravon_extras::engine_rate).value_or(default_engine_rate);
    // A negative rate would cross the clamp's bounds.
    if (std::isnan(rate)) return default_engine_rate;
    return std::max(rate, 0.0f);
}

}  // namespace

std::optional<HoverCarState> hover_car_state(const tavik::VehicleController& controller) {
    const auto& record = controller.record;
    const tavik::NodeItem car = record.node.resolved();
    if (!car || !record.frame) return std::nullopt;
    if (node_text(car, dravon_extras::car) != std::string(content::hover_car_folder)) return std::nullopt;
    const auto model = find_child_by_name(car, "model");
    if (!model) return std::nullopt;
    const tavik::VehicleStatus& status = controller.status();
    HoverCarState state;
    state.node_id = car.read()->id;
    state.forward = record.frame->forward;
    state.up = record.frame->up;
    state.drive_input = status.gear < 0 ? status.brake - status.throttle : status.throttle - status.brake;
    state.steer_input = status.steer;
    state.scale = car_scale(*model, false);
    const auto body_mass = node_number(*model, dravon_extras::body_mass);
    // The step divides by this mass, so a missing, zero or negative value becomes 1.
    state.body_mass = body_mass && *body_mass > 0.0f ? *body_mass : 1.0f;
    state.engine_rate = engine_rate_of(*model);
    state.angular_resistance = node_number(*model, dravon_extras::body_angular_resistance).value_or(0.001f);
    return state;
}

std::vector<HoverCarState> collect_hover_cars(const std::vector<std::unique_ptr<tavik::SceneController>>& controllers) {
    std::vector<HoverCarState> cars;
    for (const auto& controller : controllers) {
        const auto* vehicle = dynamic_cast<const tavik::VehicleController*>(controller.get());
        if (!vehicle) continue;
        if (auto state = hover_car_state(*vehicle)) cars.push_back(*state);
    }
    return cars;
}

void step_hover_cars(HoverThrottles& throttles, tavik::Scene& scene, const std::vector<HoverCarState>& cars,
                     float seconds, std::unordered_set<std::uint32_t>& seen) {
    if (!scene.physics_world) return;
    tavik::PhysicsWorld& world = *scene.physics_world;
    const float gravity = glm::length(world.settings().gravity);
    // With gravity 9.81 the lift is 7.848 per second, leaving an upright falling car a fifth of
    // its weight; the same figure stands in when the world has almost no gravity.
    const float lift = (gravity > 0.01f ? 0.8f * gravity : 7.848f) * seconds;
    for (const HoverCarState& car : cars) {
        // Marked before the body lookup, so a car without a body for now keeps its throttle.
        seen.insert(car.node_id);
        float& throttle = throttles[car.node_id];
        if (car.drive_input * throttle < 0.0f) throttle = 0.0f;  // a reversed input starts from rest
        const float rate = car.engine_rate * seconds;
        // At the default rate of 4.5 and a step of 1/60 s the throttle moves by at most 0.075, so
        // rest to full takes about 0.22 s.
        throttle += std::clamp(car.drive_input - throttle, -rate, rate);

        const auto body = world.body_state(car.node_id);
        if (!body) continue;
        const std::vector<tavik::WheelState> wheels = world.wheel_states(car.node_id);
        const bool grounded = std::any_of(wheels.begin(), wheels.end(), [](const auto& w) { return w.in_contact; });

        const glm::vec3 f = body->rotation * car.forward;
        const glm::vec3 u = body->rotation * car.up;
        const glm::vec3 s = glm::cross(f, u);
        // The factor abs(u.y) fades the push to nothing as the car tips onto its side. Upright at
        // full throttle, with scale 0.01 and body mass 1, the speed grows by 20 per second.
        const float push = car.scale * throttle * std::abs(u.y) * 2000.0f / car.body_mass * seconds;
        const float slide = 5.0f * glm::dot(body->linear_velocity, s) / car.body_mass * seconds;
        glm::vec3 dv = f * push - s * slide;
        if (body->linear_velocity.y <= 0.0f && u.y > 0.0f && !grounded) dv += lift * u;
        glm::vec3 linear = body->linear_velocity + dv;

        glm::vec3 angular = body->angular_velocity;
        // An inverse mass of 0 marks a body that cannot be moved; mass 0 then makes k and the
        // torque zero instead of dividing by zero.
        const float mass = body->inverse_mass != 0.0f ? 1.0f / body->inverse_mass : 0.0f;
        const float k = car.scale * car.scale * mass / car.body_mass * seconds;
        const float spin = grounded ? 0.0f : car.steer_input * 15000.0f;
        // The cross product grows with the sine of the tilt and points along the axis that brings
        // up back to vertical; it vanishes when the car is upright.
        const glm::vec3 torque = k * (20000.0f * glm::cross(u, glm::vec3(0.0f, 1.0f, 0.0f)) + spin * u);
        if (torque != glm::vec3(0.0f) && body->kind == tavik::BodyType::Dynamic) {
            // The gains were tuned on the square root of the world inverse
            // inertia, the form the original physics kept; the world hands out
            // the plain matrix, so its root is taken here.
            angular += symmetric_sqrt(body->world_inverse_inertia) * torque;
        }
        // The default resistance of 0.001 gives 4.8 per second, a factor of 0.92 at 1/60 s. The
        // floor of 0 keeps a long step from reversing the spin.
        if (!grounded) angular *= std::max(0.0f, 1.0f - car.angular_resistance * 40.0f * 120.0f * seconds);
        world.set_body_velocities(car.node_id, linear, angular);
    }
}

void update_bodies(HoverThrottles& throttles, tavik::Engine& engine, float seconds) {
    // Returning before the cleanup below lets the throttles outlast a pause.
    if (!(seconds > 0.0f)) return;
    std::unordered_set<std::uint32_t> seen;
    for (const tavik::SceneInfo& info : engine.scenes()) {
        if (!info.active) continue;
        auto scene = engine.scene(info.id);
        if (!scene) continue;
        step_hover_cars(throttles, **scene, collect_hover_cars((*scene)->controllers), seconds, seen);
    }
    std::erase_if(throttles, [&](const auto& entry) { return !seen.contains(entry.first); });
}

}  // namespace tavik_quil::cars
