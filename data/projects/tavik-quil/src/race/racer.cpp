/*
 * Ties each racer to the vehicle controller that drives its car, and through it writes controls,
 * places the car and measures its pose. A controller is found either by scanning the scene's list
 * for a node id or through the slot kept with the racer, which is checked again on each use. Both
 * lookups give null when nothing drives the car; the calls built on them then do nothing or report
 * failure.
 */
#include "race/racer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "cars/car_build.hpp"
#include "core/extras_keys.hpp"
#include "level/node_extras.hpp"

namespace tavik_quil {

namespace {

constexpr float default_top_speed = 10.0f;

// Without a frame in the record the car is taken as +Y up and, below, -Z forward, in its local
// space.
glm::vec3 frame_up(const tavik::VehicleController& controller) {
    return controller.record.frame ? controller.record.frame->up : glm::vec3(0.0f, 1.0f, 0.0f);
}

glm::vec3 frame_forward(const tavik::VehicleController& controller) {
    return controller.record.frame ? controller.record.frame->forward : glm::vec3(0.0f, 0.0f, -1.0f);
}

// A zero, infinite or NaN length takes the fallback, so a degenerate vector never spreads NaN into
// a pose.
glm::vec3 unit_or(const glm::vec3& v, const glm::vec3& fallback) {
    const float length = glm::length(v);
    return length > 0.0f && std::isfinite(length) ? v / length : fallback;
}

// Null for an empty entry, a controller of another kind, a car node that no longer resolves, or
// another car's id.
tavik::VehicleController* drives(const std::unique_ptr<tavik::SceneController>& entry, std::uint32_t node_id) {
    auto* vehicle = dynamic_cast<tavik::VehicleController*>(entry.get());
    if (!vehicle) return nullptr;
    const tavik::NodeItem car = vehicle->record.node.resolved();
    return car && car.read()->id == node_id ? vehicle : nullptr;
}

// Accepts null, so callers can hand over a lookup's result unchecked; false then means that
// nothing moved.
bool place_vehicle(tavik::Scene& scene, tavik::VehicleController* vehicle, const glm::vec3& position,
                   const glm::vec3& heading) {
    if (!vehicle) return false;
    const glm::vec3 lifted = position + glm::vec3(0.0f, race::wheel_lift(*vehicle), 0.0f);
    vehicle->place_at(scene, lifted, heading);
    return true;
}

}  // namespace

Racer::Racer(const tavik::NodeItem& car, RacerDriver driver_, std::optional<std::size_t> start_slot_,
             std::size_t start_node)
    : start_slot(start_slot_), driver(std::move(driver_)), node(car), path_node(start_node) {
    // Copied out so that the hold on the car's node ends with the inner block, before the search
    // and the speed lookup read further nodes.
    std::vector<tavik::NodeItem> children;
    {
        auto locked = car.read();
        node_id = locked->id;
        const std::string* display = app::get_str(locked->extras, dravon_extras::name);
        name = display ? *display : locked->name;
        children = locked->children;
    }
    const tavik::NodeItem model = track::find_node(children, [](const tavik::Node& n) { return n.name == "model"; });
    if (model) {
        // The model's own figure is multiplied by the car's scale. A car with no "model" child
        // skips this and keeps the field's initial value.
        if (const auto legacy_top = cars::top_speed(model)) top_speed = *legacy_top * cars::car_scale(model, false);
        else top_speed = default_top_speed;
    }
}

std::optional<std::uint32_t> Racer::player_number() const {
    if (const auto* player = std::get_if<PlayerDriver>(&driver)) return player->player;
    return std::nullopt;
}

namespace race {

tavik::VehicleController* KeptController::find(const ControllerList& controllers, const tavik::NodeItem& car,
                                               std::uint32_t node_id) {
    // The kept pointer may be stale, so it is compared before anything is called. An equal address
    // is not proof either, since a new controller can reuse it; hence the car is compared as well.
    if (entry_ && slot_ < controllers.size() && controllers[slot_].get() == entry_) {
        // The same entry in the same place: alive, so its kind and car can be asked.
        auto* vehicle = dynamic_cast<tavik::VehicleController*>(controllers[slot_].get());
        if (vehicle && vehicle->record.node.is_value() && car && vehicle->record.node.unwrap() == car) return vehicle;
    }
    // Cleared before the search, so a miss leaves nothing kept and the next call scans the list
    // again.
    entry_ = nullptr;
    for (std::size_t slot = 0; slot < controllers.size(); ++slot) {
        if (tavik::VehicleController* vehicle = drives(controllers[slot], node_id)) {
            entry_ = controllers[slot].get();
            slot_ = slot;
            return vehicle;
        }
    }
    return nullptr;
}

tavik::VehicleController* find_car_controller(const ControllerList& controllers, std::uint32_t node_id) {
    for (const auto& controller : controllers) {
        if (tavik::VehicleController* vehicle = drives(controller, node_id)) return vehicle;
    }
    return nullptr;
}

tavik::VehicleController* find_car_controller(const ControllerList& controllers, const Racer& racer) {
    return racer.controller.find(controllers, racer.node, racer.node_id);
}

void set_car_controls(const ControllerList& controllers, std::uint32_t node_id,
                      const std::optional<tavik::VehicleDriveInput>& controls) {
    // No early exit: a car with several controllers gets the same controls on each.
    for (const auto& controller : controllers) {
        if (tavik::VehicleController* vehicle = drives(controller, node_id)) vehicle->set_drive_input(controls);
    }
}

void set_car_controls(const ControllerList& controllers, const Racer& racer,
                      const std::optional<tavik::VehicleDriveInput>& controls) {
    if (tavik::VehicleController* vehicle = find_car_controller(controllers, racer)) vehicle->set_drive_input(controls);
}

float wheel_lift(const tavik::VehicleController& controller) {
    const glm::vec3 up = frame_up(controller);
    // Starting from 0 keeps wheels that end above the origin from lowering the car. A wheel of
    // radius 0.3 centred 0.1 below the origin gives 0.3 + 0.1 = 0.4, so 0.45 is returned; a car
    // without wheels gets 0.05.
    float lowest = 0.0f;
    for (const tavik::VehicleWheel& wheel : controller.record.wheels) {
        lowest = std::max(lowest, wheel.radius - glm::dot(wheel.center, up));
    }
    return lowest + 0.05f;
}

bool place_car(tavik::Scene& scene, std::uint32_t node_id, const glm::vec3& position, const glm::vec3& heading) {
    return place_vehicle(scene, find_car_controller(scene.controllers, node_id), position, heading);
}

bool place_car(tavik::Scene& scene, const Racer& racer, const glm::vec3& position, const glm::vec3& heading) {
    return place_vehicle(scene, find_car_controller(scene.controllers, racer), position, heading);
}

void hold_or_place_car(tavik::Scene& scene, std::uint32_t node_id, const HoldOrPlace& request) {
    // The controls are written whether or not a placing is asked for, so a request with empty
    // controls also releases a held car. A car that is not found is skipped silently.
    set_car_controls(scene.controllers, node_id, request.controls);
    if (request.place) place_car(scene, node_id, request.position, request.heading);
}

std::optional<CarPose> car_geometry(const ControllerList& controllers, const Racer& racer) {
    const tavik::VehicleController* vehicle = find_car_controller(controllers, racer);
    if (!vehicle) return std::nullopt;
    const glm::mat4 world = racer.node.read()->world_transform();
    // The matrix may carry the node's scale, so the axes taken through it are normalised again
    // below.
    const glm::mat3 basis(world);
    const glm::vec3 local_forward = frame_forward(*vehicle);
    const glm::vec3 local_up = frame_up(*vehicle);

    CarPose pose;
    pose.position = glm::vec3(world[3]);
    pose.forward = unit_or(basis * local_forward, {0.0f, 0.0f, -1.0f});
    pose.up = unit_or(basis * local_up, {0.0f, 1.0f, 0.0f});
    // Forward -Z crossed with up +Y gives +X; the order of the operands decides the side.
    pose.right = unit_or(glm::cross(pose.forward, pose.up), {1.0f, 0.0f, 0.0f});
    // From km/h to m/s: 36 becomes 10.
    pose.speed = vehicle->status().speed / 3.6f;
    pose.top_speed = racer.top_speed;
    const auto& wheels = vehicle->record.wheels;
    if (wheels.empty()) {
        pose.wheelbase = 0.5f;
    } else {
        const glm::vec3 along = unit_or(local_forward, {0.0f, 0.0f, -1.0f});
        // The wheelbase is the spread of the wheel centres along the car's forward: centres at 1.2
        // and -1.3 give 2.5. The floor of 0.1 keeps it positive when all wheels sit at one point.
        float low = glm::dot(wheels.front().center, along), high = low;
        for (const auto& wheel : wheels) {
            const float at = glm::dot(wheel.center, along);
            low = std::min(low, at);
            high = std::max(high, at);
        }
        pose.wheelbase = std::max(high - low, 0.1f);
    }
    // From degrees to radians: 30 becomes about 0.52.
    pose.max_steer = vehicle->record.steering.max_angle * std::numbers::pi_v<float> / 180.0f;
    pose.speed_factor = 1.0f;
    return pose;
}

}  // namespace race

}  // namespace tavik_quil
