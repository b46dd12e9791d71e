/*
 * Animates the wheels and aerials of the cars in the active scenes, whether or not a controller
 * drives them. update_car_details runs once a frame: it visits the scenes, makes a spinner and an
 * aerial for a car on first sight, steps both, then drops the entries of cars it did not meet.
 * CarDetails keeps them by node id between frames. restore_part_matrices undoes the posing and
 * empties both maps.
 */
#include "cars/car_details.hpp"

#include <numbers>

#include "cars/car_nodes.hpp"
#include "core/extras_keys.hpp"
#include "interface/engine.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik_quil::cars {

namespace {

// A car root carries `dravon_car` or `dravon_shown_car` (the tag the front end's
// shown car gets, or an extra), and its "model" carries `dravon_car`.
std::optional<tavik::NodeItem> car_model(const tavik::NodeItem& root) {
    {
        // The block ends the read lock before the search below goes through the car again.
        auto locked = root.read();
        const bool shown =
            locked->tags.contains(dravon_extras::shown_car) || locked->extras.find(dravon_extras::shown_car) != nullptr;
        if (!locked->extras.find(dravon_extras::car) && !shown) return std::nullopt;
    }
    auto model = find_child_by_name(root, "model");
    if (!model || !model->read()->extras.find(dravon_extras::car)) return std::nullopt;
    return model;
}

}  // namespace

// Radians by the car's node id: a maximum of 30 degrees with steer at -0.5 gives about -0.26.
// Controllers of other kinds, or whose node does not resolve, are passed over.
std::unordered_map<std::uint32_t, float> steering_angles(
    const std::vector<std::unique_ptr<tavik::SceneController>>& controllers) {
    std::unordered_map<std::uint32_t, float> angles;
    for (const auto& controller : controllers) {
        const auto* vehicle = dynamic_cast<const tavik::VehicleController*>(controller.get());
        if (!vehicle) continue;
        const tavik::NodeItem car = vehicle->record.node.resolved();
        if (!car) continue;
        angles[car.read()->id] =
            vehicle->record.steering.max_angle * std::numbers::pi_v<float> / 180.0f * vehicle->status().steer;
    }
    return angles;
}

void update_scene_car_details(CarDetails& details, const tavik::Scene& scene, float seconds,
                              std::unordered_set<std::uint32_t>& seen) {
    const auto angles = steering_angles(scene.controllers);
    for (const tavik::NodeItem& root : scene.nodes) {
        const auto model = car_model(root);
        if (!model) continue;
        const std::uint32_t id = root.read()->id;
        seen.insert(id);
        auto spinner = details.spinners.find(id);
        // Looked up before emplace, whose arguments would otherwise build a new spinner every
        // frame.
        if (spinner == details.spinners.end()) spinner = details.spinners.emplace(id, make_spinner(root, *model)).first;
        const auto angle = angles.find(id);
        // A car without a vehicle controller, such as one merely on show, keeps its wheels
        // straight.
        step_spinner(spinner->second, angle != angles.end() ? angle->second : 0.0f, seconds);
        auto aerial = details.aerials.find(id);
        // An aerial without joints is stored too, so the node search is not repeated each frame.
        if (aerial == details.aerials.end()) aerial = details.aerials.emplace(id, make_aerial(*model)).first;
        step_aerial(aerial->second, seconds);
    }
}

void update_car_details(CarDetails& details, tavik::Engine& engine, float seconds) {
    std::unordered_set<std::uint32_t> seen;
    for (const tavik::SceneInfo& info : engine.scenes()) {
        if (!info.active) continue;
        if (auto scene = engine.scene(info.id)) update_scene_car_details(details, **scene, seconds, seen);
    }
    // Only after the last scene, since `seen` is shared by them all; clearing per scene would drop
    // the cars of the others.
    std::erase_if(details.spinners, [&](const auto& entry) { return !seen.contains(entry.first); });
    std::erase_if(details.aerials, [&](const auto& entry) { return !seen.contains(entry.first); });
}

// The parts go back before the maps are cleared, because the entries hold what is needed to
// restore them. A later update starts again with fresh entries, the aerials without any motion
// samples.
void restore_part_matrices(CarDetails& details) {
    for (const auto& [id, spinner] : details.spinners) {
        if (spinner.parts) {
            for (const PartRest& part : *spinner.parts) restore_part(part);
        }
    }
    for (const auto& [id, aerial] : details.aerials) {
        if (aerial.joints) {
            for (const PartRest& joint : *aerial.joints) restore_part(joint);
        }
    }
    details.spinners.clear();
    details.aerials.clear();
}

}  // namespace tavik_quil::cars
