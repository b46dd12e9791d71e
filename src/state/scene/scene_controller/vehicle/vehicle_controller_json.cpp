// The vehicle controller as scene files store it: its record read over the
// record's defaults, and, when the scene that holds it is loaded, the stored
// node and sound references resolved and the physics vehicle built.

#include "state/scene/scene_controller/vehicle/vehicle_controller_json.hpp"

#include <algorithm>

#include "helper/console_log.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::scene_controller::vehicle::vehicle_controller_json";

NodeItem node_with_uuid(const std::vector<NodeItem>& nodes, const std::string& uuid) {
    auto found = std::find_if(nodes.begin(), nodes.end(), [&](const NodeItem& n) { return n.read()->uuid == uuid; });
    return found == nodes.end() ? NodeItem{} : *found;
}

}  // namespace

namespace vehicle_json {

Result<std::unique_ptr<SceneController>> read(const json::Cursor& at) {
    auto controller = std::make_unique<VehicleController>();
    controller->record = VehicleControllerRecord{};
    if (auto s = record_form(&controller->record).read_into(at, controller->record); !s) return s.error();
    return std::unique_ptr<SceneController>(std::move(controller));
}

json::Value write_controller(const VehicleController& controller) { return write(controller.record); }

}  // namespace vehicle_json

void VehicleController::attach(ControllerAttachContext& context) {
    // An older file's single driver seat becomes the first seat, unless a driver is already seated.
    if (record.driver) {
        const bool has_driver = std::any_of(record.seats.begin(), record.seats.end(),
                                            [](const VehicleSeat& seat) { return seat.role == SeatRole::Driver; });
        if (!record.driver->node_name.empty() && !has_driver) {
            record.seats.insert(record.seats.begin(), *record.driver);
        }
        record.driver.reset();
    }

    if (const std::string* uuid = record.node.id_text()) {
        NodeItem node = node_with_uuid(context.nodes, *uuid);
        if (!node) {
            log_warning(log_target, "VehicleController: node with id {} not found, falling back to the name", *uuid);
        }
        record.node = node ? RefOrValue<NodeItem>::value(node) : RefOrValue<NodeItem>::none();
    }
    if (record.node.is_none() && !record.node_name.empty()) {
        if (const NodeItem node = node::find_node_by_name(context.scene.nodes, record.node_name)) {
            record.node = RefOrValue<NodeItem>::value(node);
        }
    }

    if (const std::string* uuid = record.trailer.id_text()) {
        const NodeItem trailer = node_with_uuid(context.nodes, *uuid);
        record.trailer = trailer ? RefOrValue<NodeItem>::value(trailer) : RefOrValue<NodeItem>::none();
    }
    if (record.trailer.is_none() && !record.hitch.trailer_name.empty()) {
        if (const NodeItem trailer = node::find_node_by_name(context.scene.nodes, record.hitch.trailer_name)) {
            record.trailer = RefOrValue<NodeItem>::value(trailer);
        }
    }

    const NodeItem vehicle = record.node.resolved();
    if (!vehicle) {
        return;
    }
    // The stored sound references name Sound components of the vehicle node.
    const std::vector<ComponentItem> components = vehicle.read()->components;
    engine_sound::resolve_sounds(record.sound, components);
    if (record.frame) {
        rebuild_vehicle(context.scene);
    }
}

}  // namespace tavik
