/*
 * Moves an object from one random point in its box to the next. Each step waits or advances it and
 * writes the position to its node; on arrival a new target is drawn, which also resets speed and
 * travel time.
 */
#include "objects/wandering_objects.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

#include "race/random.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik_quil::objects {

namespace {

constexpr int target_draws = 10;

void place_node(const WanderingObject& object) {
    if (!object.node) return;
    const tavik::ComponentItem item = tavik::component::find_transformation(object.node.read()->components);
    if (!item) return;
    auto locked = item.write();
    auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
    transformation->data_mut().position = object.position;
    transformation->update_matrix();
}

glm::vec3 draw_point(const WanderingObject& object, std::uint32_t& rng) {
    glm::vec3 point;
    for (int axis = 0; axis < 3; ++axis)
        point[axis] = object.min[axis] + random::next_unit(rng) * (object.max[axis] - object.min[axis]);
    return point;
}

void new_target(WanderingObject& object, std::uint32_t& rng) {
    const float least_leg = wander_least_leg * object.scale;
    glm::vec3 target = draw_point(object, rng);
    // A box smaller than the least leg could never satisfy the distance, so the tenth draw is
    // taken whatever it is.
    for (int draw = 1; draw < target_draws && glm::distance(target, object.position) < least_leg; ++draw)
        target = draw_point(object, rng);
    object.target = target;
    const glm::vec3 to_target = target - object.position;
    const float length = glm::length(to_target);
    // A target on the object itself gives no direction instead of a division by zero.
    object.direction = length > 1e-6f ? to_target / length : glm::vec3(0.0f);
    object.speed = 0.0f;
    object.travel_time = 0.0f;
}

}  // namespace

void step_wandering_object(WanderingObject& object, float dt, std::uint32_t& rng) {
    if (object.wait > 0.0f) {
        object.wait -= dt;
        // The step that uses up the wait does not move the object yet.
        return;
    }
    const float distance = glm::distance(object.position, object.target);
    // The remaining distance caps the speed, which makes it slow down: at scale 0.01 the top is 3,
    // but 2 units away it is 2.
    const float top = std::min(distance, wander_top_speed * object.scale);
    float speed = object.speed < top ? object.speed + wander_acceleration * object.scale * dt : top;
    // Tested before the clamp removes the sign.
    const bool backwards = speed < 0.0f;
    object.speed = speed = std::max(speed, 0.0f);
    object.position += object.direction * speed * dt;
    object.travel_time = std::min(object.travel_time + dt, wander_longest_travel);
    place_node(object);
    if (distance < wander_arrival * object.scale || backwards) new_target(object, rng);
}

}  // namespace tavik_quil::objects
