/*
 * Works out a car's axis-aligned box in the world and its velocity, as the battle's pick-up test
 * needs them. The local box comes from the car's controller if it has a chassis box, otherwise
 * from the defaults, and the node's world matrix carries it into the scene.
 */
#include "race/car_bounds.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace tavik_quil {

namespace {

constexpr glm::vec3 default_min{-0.3f, -0.1f, -0.3f};
constexpr glm::vec3 default_max{0.3f, 0.2f, 0.3f};

}  // namespace

CarBounds car_bounds(const tavik::Scene& scene, const Racer& racer) {
    glm::vec3 local_min = default_min;
    glm::vec3 local_max = default_max;
    if (const tavik::VehicleController* controller = race::find_car_controller(scene.controllers, racer)) {
        if (const auto& box = controller->status().chassis_box) {
            local_min = box->min;
            local_max = box->max;
        }
    }
    const glm::mat4 world = racer.node ? racer.node.read()->world_transform() : glm::mat4(1.0f);

    CarBounds bounds;
    bounds.min = glm::vec3(std::numeric_limits<float>::max());
    bounds.max = glm::vec3(std::numeric_limits<float>::lowest());
    // Bits 0, 1 and 2 pick max or min for x, y and z: corner 5 is max x, min y, max z. All eight
    // are needed because a turned car can have any of them outermost.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local{(corner & 1) ? local_max.x : local_min.x, (corner & 2) ? local_max.y : local_min.y,
                              (corner & 4) ? local_max.z : local_min.z};
        const glm::vec3 point = glm::vec3(world * glm::vec4(local, 1.0f));
        bounds.min = glm::min(bounds.min, point);
        bounds.max = glm::max(bounds.max, point);
    }
    const glm::vec3 back = glm::vec3(world[2]);
    const float length = glm::length(back);
    // A matrix scaled to nothing gives zero velocity, not a division by zero.
    const glm::vec3 forward = length > 0.0f ? -back / length : glm::vec3(0.0f);
    bounds.velocity = forward * racer.speed;
    return bounds;
}

}  // namespace tavik_quil
