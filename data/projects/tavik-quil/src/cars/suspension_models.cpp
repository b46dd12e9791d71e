/*
 * Poses the spring and axle models of each vehicle so that they reach from their anchor to their
 * wheel. The calls go down from the engine's scenes to the cars of their vehicle controllers, then
 * to the wheel positions of one car, where place_model builds the matrix. Anchor and wheel are
 * both read from local matrices and subtracted directly, so the two nodes need to share a parent
 * frame.
 */
#include "cars/suspension_models.hpp"

#include <array>
#include <cmath>
#include <numbers>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "cars/car_nodes.hpp"
#include "core/extras_keys.hpp"
#include "interface/engine.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil::cars {

namespace {

struct SuspensionKind {
    const char* name;
    glm::vec3 axis;  // from the anchor toward the wheel, in the model's own frame
};

constexpr std::array<const char*, 4> wheel_positions = {"front_left", "front_right", "back_left", "back_right"};
const std::array<SuspensionKind, 2> suspension_kinds = {SuspensionKind{"spring", {0.0f, -1.0f, 0.0f}},
                                                        SuspensionKind{"axle", {0.0f, 0.0f, -1.0f}}};

constexpr float parallel_limit = 1.4210855e-14f;  // the square of the single-precision epsilon

// The shortest turn of `a` onto the unit vector `u`; opposite vectors turn by π about x.
glm::quat shortest_arc(glm::vec3 a, glm::vec3 u) {
    const glm::vec3 c = glm::cross(a, u);
    const float cosine = glm::dot(a, u);
    const glm::quat half_turn_about_x = glm::angleAxis(std::numbers::pi_v<float>, glm::vec3(1.0f, 0.0f, 0.0f));
    // The cross product gives the turning axis only while the vectors are not parallel; near zero
    // its direction is noise and dividing by its length would fail.
    if (glm::dot(c, c) > parallel_limit) {
        // Rounding can push the cosine just past 1 or -1, where acos returns NaN.
        if (cosine <= -1.0f) return half_turn_about_x;
        if (cosine >= 1.0f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        return glm::angleAxis(std::acos(cosine), c / glm::length(c));
    }
    return cosine >= 0.0f ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : half_turn_about_x;
}

void place_model(const tavik::NodeItem& model_node, const SuspensionKind& kind, glm::vec3 wheel) {
    const auto length = node_number(model_node, dravon_extras::length_m);
    // Written as a negated test so that a NaN length is refused along with zero and negative ones;
    // the length is divided by below.
    if (!length || !(*length > 0.0f)) return;
    const auto matrix = local_matrix(model_node);
    if (!matrix) return;
    const glm::vec3 anchor((*matrix)[3]);
    const glm::vec3 d = wheel - anchor;
    const float distance = glm::length(d);
    // With the wheel on the anchor there is no direction to turn to, so the model keeps its last
    // pose.
    if (distance < 1e-5f) return;
    const glm::mat3 rotation = glm::mat3_cast(shortest_arc(kind.axis, d / distance));
    // The length is the model's size at rest: an anchor at height 0.5, a wheel straight below at
    // 0.2 and a length of 0.25 give a distance of 0.3 and a stretch of 1.2.
    const float stretch = distance / *length;
    glm::mat4 placed(1.0f);
    for (int column = 0; column < 3; ++column) {
        // Only the column of the kind's own axis is stretched, y for the spring and z for the
        // axle, so the model gets longer but not thicker.
        const float factor = std::abs(kind.axis[column]) > 0.5f ? stretch : 1.0f;
        placed[column] = glm::vec4(rotation[column] * factor, 0.0f);
    }
    // The anchor goes back unchanged and the rest is built anew, so the next frame reads the same
    // anchor and no stretch adds up.
    placed[3] = glm::vec4(anchor, 1.0f);
    set_local_matrix(model_node, placed);
}

}  // namespace

void place_suspension_models(const tavik::NodeItem& car) {
    const auto model = find_child_by_name(car, "model");
    if (!model) return;
    for (const char* position : wheel_positions) {
        const auto wheel = find_child_by_name(*model, fmt::format("wheel_{}", position));
        if (!wheel) continue;
        const auto wheel_matrix = local_matrix(*wheel);
        if (!wheel_matrix) continue;
        const glm::vec3 wheel_position((*wheel_matrix)[3]);
        for (const SuspensionKind& kind : suspension_kinds) {
            if (const auto node = find_child_by_name(*model, fmt::format("{}_{}", kind.name, position))) {
                place_model(*node, kind, wheel_position);
            }
        }
    }
}

void place_scene_suspension_models(const tavik::Scene& scene) {
    for (const auto& controller : scene.controllers) {
        const auto* vehicle = dynamic_cast<const tavik::VehicleController*>(controller.get());
        if (!vehicle) continue;
        if (const tavik::NodeItem car = vehicle->record.node.resolved()) place_suspension_models(car);
    }
}

void update_suspension_models(tavik::Engine& engine) {
    for (const tavik::SceneInfo& info : engine.scenes()) {
        if (auto scene = engine.scene(info.id)) place_scene_suspension_models(**scene);
    }
}

}  // namespace tavik_quil::cars
