/*
 * Prepares what a vehicle and its trailer need to couple: the request built from the hitch
 * settings, the brake and load values that pass between them, and the hitch point measured on the
 * trailer's model. The point comes from the first node whose name matches a hitch word, and from
 * the trailer's front tip when none does. Nothing here keeps state between calls apart from the
 * compiled name pattern.
 */
#include "state/scene/scene_controller/vehicle/vehicle_hitch.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <re2/re2.h>

#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_setup.hpp"

namespace tavik {

std::string_view coupling_state_name(CouplingState state) {
    switch (state) {
        case CouplingState::Waiting: return "Waiting";
        case CouplingState::Coupled: return "Coupled";
        case CouplingState::Broken: return "Broken";
    }
    // Reached only for a value outside the enumerators.
    return "Waiting";
}

namespace vehicle_hitch {

float limit_radians(float degrees) {
    // Anything from 180 degrees up means a half turn, so larger settings do not exceed pi;
    // negative ones become 0.
    if (degrees >= 180.0f) {
        return std::numbers::pi_v<float>;
    }
    // max() also turns a NaN from a file into 0.
    return std::max(degrees, 0.0f) * std::numbers::pi_v<float> / 180.0f;
}

CouplingParameters coupling_request(const VehicleHitchSettings& hitch) {
    // A break_force of 50 becomes 50000. If the product is not finite, even through overflow, 0 is
    // passed on below.
    const float force = std::max(hitch.break_force, 0.0f) * 1000.0f;
    const glm::vec3& p = hitch.point;
    const bool finite_point = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    return {finite_point ? p : glm::vec3(0.0f),
            limit_radians(hitch.yaw_limit),
            limit_radians(hitch.pitch_limit),
            limit_radians(hitch.roll_limit),
            limit_radians(hitch.break_roll),
            std::isfinite(force) ? force : 0.0f};
}

float trailer_brake(const std::optional<CouplingStatus>& coupling) {
    // A trailer with no coupling, or a broken one, brakes fully; while waiting it already follows
    // the coupling's brake.
    if (!coupling || coupling->state == CouplingState::Broken) {
        return 1.0f;
    }
    return coupling->brake;
}

float passed_brake(const VehicleHitchSettings& hitch, float own_brake) {
    return hitch.trailer_brakes ? own_brake : 0.0f;
}

float load_scale(std::optional<float> weight, float carried, float taken) {
    if (!weight || !std::isfinite(*weight) || *weight <= 0.0f) {
        return 1.0f;
    }
    // Each load is checked by itself, so one bad value does not discard the other. Weight 20000
    // with 3000 carried and 1000 taken gives 1.1.
    const float rest = (std::isfinite(carried) ? carried : 0.0f) - (std::isfinite(taken) ? taken : 0.0f);
    return std::clamp((*weight + rest) / *weight, 0.0f, 10.0f);
}

bool names_hitch_point(std::string_view name) {
    // Static, so the pattern is compiled once. It matches anywhere in the name and in either case,
    // as in "Trailer_Hitch.001".
    static const re2::RE2 pattern(
        "(?i)(hitch|coupling|kingpin|king pin|kupplung|zugöse|zugoese|königszapfen|koenigszapfen)");
    return re2::RE2::PartialMatch(name, pattern);
}

std::optional<glm::vec3> measure_hitch_point(const NodeItem& trailer, const glm::mat4& to_chassis,
                                             const glm::vec3& forward) {
    // The trailer itself comes first, so its own name is tested before those of the nodes below
    // it.
    std::vector<NodeItem> tree{trailer};
    const std::vector<NodeItem> below = Scene::collect_nodes_recursive(trailer.read()->children);
    tree.insert(tree.end(), below.begin(), below.end());
    for (const NodeItem& node : tree) {
        if (!names_hitch_point(node.read()->name)) {
            continue;
        }
        if (std::optional<BoundingBox> box = vehicle_setup::subtree_box(node, to_chassis)) {
            const glm::vec3 middle = (box->min + box->max) * 0.5f;
            if (std::isfinite(middle.x) && std::isfinite(middle.y) && std::isfinite(middle.z)) {
                return middle;
            }
            // A matching node with a box that is not finite ends the search; later nodes and the
            // front tip are not tried.
            return std::nullopt;
        }
        // A matching node without a box, such as an empty marker, counts by its world position,
        // moved into chassis space.
        const glm::vec4 origin = node.read()->world_transform()[3];
        return glm::vec3(to_chassis * origin);
    }
    // The middle of its front tip: the vertices within 3 cm of the foremost.
    return vehicle_setup::top_middle(vehicle_setup::subtree_vertices(trailer, to_chassis), forward, 0.03f);
}

}  // namespace vehicle_hitch
}  // namespace tavik
