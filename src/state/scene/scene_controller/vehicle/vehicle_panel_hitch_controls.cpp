// The vehicle panel's recovery, trailer hitch and controls. A hitch edit asks
// for the coupling to be evaluated again; the rest is read live.

#include <array>
#include <cstdint>
#include <utility>

#include <fmt/format.h>

#include "input/input_binding_panel.hpp"
#include "state/scene/components/ui_fields.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_panel.hpp"

namespace tavik::inspector {
namespace {

constexpr std::array<std::uint8_t, 3> warning_orange = {220, 160, 60};

using Binding = VehicleControls::Binding;
// The actions in their order, each with its label and stored key.
constexpr std::array<std::pair<std::string_view, Binding VehicleControls::*>, 13> actions = {{
    {"Throttle", &VehicleControls::throttle},
    {"Brake / Reverse", &VehicleControls::brake},
    {"Steer Left", &VehicleControls::steer_left},
    {"Steer Right", &VehicleControls::steer_right},
    {"Handbrake", &VehicleControls::handbrake},
    {"Recover", &VehicleControls::recover},
    {"Camera", &VehicleControls::camera},
    {"Look Left", &VehicleControls::look_left},
    {"Look Right", &VehicleControls::look_right},
    {"Look Up", &VehicleControls::look_up},
    {"Look Down", &VehicleControls::look_down},
    {"Zoom In", &VehicleControls::zoom_in},
    {"Zoom Out", &VehicleControls::zoom_out},
}};

}  // namespace

bool recover_section(InspectorUi& ui, VehicleRecoverSettings& recover) {
    ui.label("the recover control puts the vehicle back on its wheels");
    return hinted_rows(ui, recover, {"auto", "delay", "lift"});
}

// Every edit here also sets `frame.hitch`, which `draw` turns into the controller's pending
// coupling. `trailer_found` was determined before these rows, so a name typed in this frame is
// still judged by the trailer held until then.
bool hitch_section(InspectorUi& ui, VehicleHitchSettings& hitch, bool trailer_found, VehiclePanelFrame& frame) {
    ui.label("the trailer is a scene node outside this vehicle with its own vehicle controller of the type Trailer - "
             "it is coupled where it stands when the run starts, and a recover puts it back behind the vehicle");
    bool changed = hinted_rows(ui, hitch, {"trailer_name"});
    if (!hitch.trailer_name.empty() && !trailer_found) ui.coloured_label("trailer node not found", warning_orange);
    changed |= hinted_rows(ui, hitch, {"point_auto"});
    // Tested after its own row, so a switch takes effect in the same frame: an automatic point is
    // only shown, a manual one can be edited.
    if (hitch.point_auto) {
        ui.label(fmt::format("hitch point: {:.2f} / {:.2f} / {:.2f}", hitch.point.x, hitch.point.y, hitch.point.z));
    } else {
        changed |= hinted_rows(ui, hitch, {"point"});
    }
    changed |= hinted_rows(ui, hitch,
                           {"yaw_limit", "pitch_limit", "roll_limit", "break_roll", "break_force", "trailer_brakes"});
    // Raised, not assigned, so a request already in the frame record is kept.
    frame.hitch |= changed;
    return changed;
}

// The binding rows report no result that is used here; edits are found by comparing the values
// before and after.
bool controls_section(InspectorUi& ui, VehicleControls& controls) {
    // One choice of gamepads serves every action of the vehicle.
    const input::GamepadSelect gamepad_before = controls.gamepad;
    gamepad_select_row(ui, "vehicle", controls.gamepad);
    bool edited = controls.gamepad != gamepad_before;
    for (const auto& [label, member] : actions) {
        // A reference into `controls`, reached through the table's member pointer. The row works
        // on a copy of it, and the copy is moved back only when it differs, so an untouched action
        // is never written.
        Binding& sources = controls.*member;
        input::InputBinding binding{sources};
        binding_section(ui, "vehicle", label, binding);
        if (binding.sources != sources) {
            sources = std::move(binding.sources);
            edited = true;
        }
    }
    edited |= hinted_rows(ui, controls, {"look_speed", "zoom_speed"});
    // Comes after all rows, so it overrides edits from the same frame. It replaces the whole
    // record, including the gamepad choice and both speeds, and counts as an edit even when
    // everything was at its default.
    if (ui.button("Reset to Default")) {
        controls = VehicleControls{};
        edited = true;
    }
    return edited;
}

}  // namespace tavik::inspector
