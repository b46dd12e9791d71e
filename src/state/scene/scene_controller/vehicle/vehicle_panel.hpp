#pragma once
// The vehicle controller's inspector panel. It is drawn anew each frame from
// the controller's settings and writes every edit straight into them; the
// sections share one frame record of flags and lists, and after the last
// section the panel rebuilds the physics vehicle or applies the settings as
// the flags ask. Each group of sections is drawn in a file of its own.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/scene/components/inspector_ui.hpp"
#include "state/scene/components/record_rows.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik {
class VehicleController;
}

namespace tavik::inspector {

// A node below the vehicle as the node pickers offer it.
struct PanelNode {
    std::string name;
    std::string uuid;
    std::string display;  // the name, or "<name> #<n>" where several share it
};

// The nodes below `vehicle`, depth-first; empty without a node.
std::vector<PanelNode> panel_nodes(const NodeItem& vehicle);

// What the sections of one frame hand to the panel.
struct VehiclePanelFrame {
    std::vector<PanelNode> nodes;
    std::vector<std::size_t> remeasured_wheels;  // their node was changed
    std::optional<std::size_t> removed_wheel;
    std::optional<std::size_t> removed_seat;
    bool rebuild = false;  // the physics vehicle is built again from its nodes
    bool changed = false;  // the settings are applied to the physics vehicle
    bool hitch = false;    // the coupling is evaluated again
};

// The rows the record's field table gives for these keys, in the keys' order.
template <typename R>
bool hinted_rows(InspectorUi& ui, R& record, std::initializer_list<std::string_view> keys) {
    return ui_fields::inspect(record_form(static_cast<const R*>(nullptr)), record, ui, keys);
}

// A combo box over the panel's nodes on a name and uuid pair; answers whether
// either differs after it.
bool node_picker(InspectorUi& ui, std::string_view id, std::string& name, std::string& uuid,
                 std::span<const PanelNode> nodes);

// The collapsing sections, each answering whether it edited anything.
bool wheels_section(InspectorUi& ui, VehicleControllerRecord& record, VehiclePanelFrame& frame);
bool chassis_section(InspectorUi& ui, VehicleChassisSettings& chassis, VehiclePanelFrame& frame);
bool suspension_section(InspectorUi& ui, VehicleSuspensionSettings& suspension, VehiclePanelFrame& frame);
bool tires_section(InspectorUi& ui, VehicleTireSettings& tires);
bool steering_section(InspectorUi& ui, VehicleSteeringSettings& steering, VehiclePanelFrame& frame);
bool brakes_section(InspectorUi& ui, VehicleBrakeSettings& brakes);
bool drift_section(InspectorUi& ui, VehicleDriftSettings& drift);
bool balance_section(InspectorUi& ui, VehicleBalanceSettings& balance);
bool tracks_section(InspectorUi& ui, VehicleTrackSettings& tracks);

bool engine_section(InspectorUi& ui, EngineSettings& engine);
bool camera_section(InspectorUi& ui, VehicleCameraSettings& camera);
// The gear field's text: the pieces between commas that read as numbers
// finite and above 0 once narrowed, in order.
std::vector<float> parse_gear_ratios(std::string_view text);

bool seats_section(InspectorUi& ui, std::vector<VehicleSeat>& seats, VehiclePanelFrame& frame);
// One seat's rows under its header "Seat <index + 1>"; the remove button puts
// the index into `remove_request`, and an edit of its node, clip, position or
// rotation sets `seats_changed`. Answers whether anything was edited.
bool vehicle_seat_editor(InspectorUi& ui, std::size_t index, VehicleSeat& seat,
                         std::optional<std::size_t>& remove_request, bool& seats_changed);

bool recover_section(InspectorUi& ui, VehicleRecoverSettings& recover);
// `trailer_found`: the controller holds the trailer's node.
bool hitch_section(InspectorUi& ui, VehicleHitchSettings& hitch, bool trailer_found, VehiclePanelFrame& frame);
bool controls_section(InspectorUi& ui, VehicleControls& controls);

// The sound slots offer the project's sound resources (none without
// `resources`); a pick takes the Sound component of the vehicle node that
// plays it, or gives the node a looped, spatial one of it.
bool sound_section(InspectorUi& ui, VehicleSoundSettings& sound, const NodeItem& vehicle,
                   const ResourceStores* resources);
bool tire_marks_section(InspectorUi& ui, TireMarkSettings& marks, std::span<const VehicleWheel> wheels);
// "Width" of the tire marks, greyed while their width is automatic.
bool vehicle_tire_mark_width_row(InspectorUi& ui, TireMarkSettings& marks);

// The panel of the kind's slot. It edits the controller's settings as the
// controller's own part: it asks for their rebuild and for the coupling's
// review through the controller's run-time flags.
class VehiclePanel {
public:
    static bool draw(SceneController& controller, const PanelContext& context, InspectorUi& ui);

private:
    // The header rows, from the target name to the status line.
    static bool header(VehicleController& vehicle, Scene* scene, InspectorUi& ui, VehicleType shown_type);
    // The wheel and seat removals the sections asked for.
    static void remove_wheel(VehicleController& vehicle, VehiclePanelFrame& frame);
    static void remove_seat(VehicleController& vehicle, VehiclePanelFrame& frame);
    // After the sections: rebuild, or apply the settings.
    static void finish(VehicleController& vehicle, Scene* scene, const VehiclePanelFrame& frame);
    static void remeasure_wheels(VehicleController& vehicle, std::span<const std::size_t> wheels);
    // The read-outs of the run-time state.
    static void telemetry(const VehicleController& vehicle, Scene* scene, InspectorUi& ui);
};

}  // namespace tavik::inspector
