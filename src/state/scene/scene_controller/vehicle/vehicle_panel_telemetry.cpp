// The vehicle panel's read-outs of the run-time state: speed and engine, the
// driver's demands, the sliding, each wheel, what the vehicle touches and hit
// last, the coupling and the load on the springs.

#include <cstdint>
#include <variant>

#include <fmt/format.h>
#include <glm/trigonometric.hpp>

#include "state/scene/node.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_panel.hpp"

namespace tavik::inspector {
namespace {

// Turns the run-time state of one vehicle into lines of text. telemetry reads the controller's
// status, engine and wheel commands and asks the physics world about couplings, while the helpers
// before it turn body ids into names and a coupling into two lines. The scene, the body plan and
// the wheel commands may each be absent, and each case has a fallback. A body whose node cannot be
// found is shown by its number, so id 7 reads "#7".
std::string node_name(Scene* scene, std::uint32_t id) {
    const NodeItem node = scene != nullptr ? node::find_node_by_id(scene->nodes, id) : NodeItem{};
    return node ? node.read()->name : fmt::format("#{}", id);
}

std::string side_name(Scene* scene, const ContactBody& side) {
    // The ground is settled first because it has no node to look up. A side that yields no node id
    // is looked up as id 0.
    if (std::holds_alternative<ContactGround>(side)) return "ground";
    return node_name(scene, node_id_of(side).value_or(0));
}

std::string touching_text(Scene* scene, const std::vector<ContactBody>& sides) {
    if (sides.empty()) return "nothing";
    std::string text;
    for (const ContactBody& side : sides) {
        if (!text.empty()) text += ", ";
        text += side_name(scene, side);
    }
    return text;
}

// The load is divided by 1000 to go from newtons to kilonewtons, so 2500 shows as 2.5. The angles
// are held in radians, in the order yaw, pitch, roll.
void coupling_lines(const CouplingStatus& coupling, std::string_view word, const std::string& other, InspectorUi& ui) {
    ui.label(fmt::format("{} {}, {:.1f} kN at the ball, trailer brake {:.2f}", word, other, coupling.load / 1000.0f,
                         coupling.brake));
    ui.label(fmt::format("trailer angle: yaw {:.0f}\u00b0, pitch {:.0f}\u00b0, roll {:.0f}\u00b0",
                         glm::degrees(coupling.angles[0]), glm::degrees(coupling.angles[1]),
                         glm::degrees(coupling.angles[2])));
}

}  // namespace

void VehiclePanel::telemetry(const VehicleController& vehicle, Scene* scene, InspectorUi& ui) {
    const VehicleStatus& status = vehicle.status();
    ui.label(fmt::format("{:.0f} km/h, {:.0f} rpm, gear {}", status.speed, vehicle.engine.rpm, vehicle.engine.gear));
    ui.label(fmt::format("throttle {:.2f}, brake {:.2f}, steer {:.2f}", status.throttle, status.brake, status.steer));
    const VehicleSliding& sliding = status.sliding;
    ui.label(fmt::format("drift {:.2f}, wheelspin {:.2f}, skid {:.2f}, lean {:.1f}\u00b0", sliding.drift,
                         sliding.wheelspin, sliding.skid, sliding.lean));
    if (status.wheels.empty()) ui.label("the wheels show while the vehicle drives");
    for (std::size_t i = 0; i < status.wheels.size(); ++i) {
        const WheelState& wheel = status.wheels[i];
        // The rest length comes from the body plan when it has this wheel. A rest length of 0.30
        // and a current length of 0.22 show a compression of 0.080 m. Without a plan entry the
        // current length stands in for it, so the compression reads 0.
        const float rest = vehicle.body_plan_ && i < vehicle.body_plan_->wheels.size()
                               ? vehicle.body_plan_->wheels[i].rest_length
                               : wheel.suspension_length;
        // There may be fewer commands than wheel states. The missing ones show a default
        // WheelInput instead of reading past the end.
        const WheelInput command = i < vehicle.wheel_commands_.size() ? vehicle.wheel_commands_[i] : WheelInput{};
        ui.label(fmt::format("wheel {}: {}, compression {:.3f} m, grip {:.2f}, drive {:.0f} N, brake {:.0f} N", i,
                             wheel.in_contact ? "ground" : "air", rest - wheel.suspension_length, command.grip,
                             command.engine_force, command.brake));
    }
    ui.label(fmt::format("touching: {}", touching_text(scene, status.touching)));
    if (status.last_hit) {
        ui.label(fmt::format("last hit: {} at {:.1f} m/s", side_name(scene, status.last_hit->what),
                             status.last_hit->impact_speed));
    }

    const NodeItem node = vehicle.record.node.resolved();
    PhysicsWorld* world = scene != nullptr ? scene->physics_world.get() : nullptr;
    if (node && world) {
        const std::uint32_t own_id = node.read()->id;
        if (const NodeItem trailer = vehicle.record.trailer.resolved()) {
            // A coupling is looked up by the id of the trailer, not of the vehicle that pulls. The
            // trailer named in the record may hang on another vehicle, so the line is shown only
            // if the coupling names this one.
            if (const std::optional<CouplingStatus> towing = world->coupling(trailer.read()->id);
                towing && towing->vehicle_id == own_id)
                coupling_lines(*towing, "towing", trailer.read()->name, ui);
        }
        // Here the vehicle's own id is used as the trailer's. A vehicle in the middle of a chain
        // shows both the towing and the towed lines.
        if (const std::optional<CouplingStatus> towed = world->coupling(own_id))
            coupling_lines(*towed, "towed by", node_name(scene, towed->vehicle_id), ui);
    }
    // The first wheel's scale is shown for the whole vehicle. Without commands it reads 1, the
    // vehicle's plain own weight.
    const float load = vehicle.wheel_commands_.empty() ? 1.0f : vehicle.wheel_commands_.front().load_scale;
    ui.label(fmt::format("springs carry {:.2f}x the own weight", load));
    ui.tooltip("what rests on this vehicle through its couplings, or what its tow vehicle takes off it - the "
               "suspension is scaled by it");
}

}  // namespace tavik::inspector
