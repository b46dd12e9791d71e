// The vehicle controller as scene files store it: its record read over the
// record's defaults, and the stored node references resolved when the scene
// that holds it is loaded.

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
    if (const std::string* uuid = record.node.id_text()) {
        NodeItem node = node_with_uuid(context.nodes, *uuid);
        if (!node) {
            log_warning(log_target, "VehicleController: node with id {} not found, falling back to the name", *uuid);
            node = node::find_node_by_name(context.scene.nodes, record.node_name);
        }
        record.node = node ? RefOrValue<NodeItem>::value(node) : RefOrValue<NodeItem>::none();
    }
    if (const std::string* uuid = record.trailer.id_text()) {
        const NodeItem trailer = node_with_uuid(context.nodes, *uuid);
        record.trailer = trailer ? RefOrValue<NodeItem>::value(trailer) : RefOrValue<NodeItem>::none();
    }
}

}  // namespace tavik
