// The frame of the vehicle panel: the header rows, the sections in their
// order and visibility, and the rebuild or the applying of the settings after
// them.

#include "state/scene/scene_controller/vehicle/vehicle_panel.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "state/scene/components/ui_fields.hpp"
#include "state/scene/node.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_axles.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_setup.hpp"

namespace tavik::inspector {
namespace {

constexpr std::array<std::uint8_t, 3> note_grey = {160, 160, 160};
constexpr std::array<std::uint8_t, 3> warning_orange = {220, 160, 60};
// At or below this length "Preset For Size" stays greyed, so a flat or empty box never becomes a
// scale factor.
constexpr float smallest_measured_length = 0.01f;
constexpr float node_picker_width = 160.0f;

// The chassis box's extent along the frame's forward axis; none before a set-up.
std::optional<float> measured_length(const VehicleControllerRecord& record, const std::optional<BoundingBox>& box) {
    // Both values are needed: the box gives the extents, the frame says which of them is the
    // length.
    if (!record.frame || !box) return std::nullopt;
    // The absolute value keeps the length positive when the vehicle faces down a negative axis:
    // forward (0, 0, -1) and a box of 1.8 x 1.4 x 4.5 give 4.5, not -4.5.
    return glm::dot(glm::abs(record.frame->forward), box->max - box->min);
}

// `edited` is only ever raised here, so one flag can gather the edits of several rows.
void text_row(InspectorUi& ui, std::string_view id, std::string_view label, std::string_view help, std::string& text,
              bool& edited) {
    ui_fields::row_heading(ui, label, help);
    edited |= ui.text_field(id, text);
}

// A section shut at first; its body runs in the scope of its id while it is open.
template <typename Body>
bool section(InspectorUi& ui, std::string_view id, std::string_view title, Body&& body) {
    // A shut section skips its body, so it neither draws rows nor reports an edit. The id scope
    // opens after the header and lasts until the body has returned, which lets different sections
    // use the same row ids.
    if (!ui.collapsing_section(id, title)) return false;
    IdScope scope(ui, id);
    return body();
}

}  // namespace

// Works in two passes, because a node can only be numbered once it is known whether its name
// occurs again. The names "wheel", "door", "wheel" are shown as "wheel #1", "door", "wheel #2".
// Only `display` gets the number; `name` stays as the node has it, since the picker stores that
// one. The vehicle's own node is not in the list.
std::vector<PanelNode> panel_nodes(const NodeItem& vehicle) {
    std::vector<PanelNode> nodes;
    if (!vehicle) return nodes;
    std::map<std::string, std::size_t> count;
    for (const NodeItem& node : Scene::collect_nodes_recursive(vehicle.read()->children)) {
        auto guard = node.read();
        nodes.push_back(PanelNode{guard->name, guard->uuid, guard->name});
        ++count[guard->name];
    }
    std::map<std::string, std::size_t> seen;
    for (PanelNode& node : nodes)
        if (count[node.name] > 1) node.display = fmt::format("{} #{}", node.name, ++seen[node.name]);
    return nodes;
}

// The uuid decides which entry is shown and selected; the name alone selects nothing. A stored
// pair whose node is gone keeps showing its stored name, and "-" stands for an empty one.
bool node_picker(InspectorUi& ui, std::string_view id, std::string& name, std::string& uuid,
                 std::span<const PanelNode> nodes) {
    const std::string name_before = name;
    const std::string uuid_before = uuid;
    std::string face = name.empty() ? std::string("-") : name;
    for (const PanelNode& node : nodes)
        if (!uuid.empty() && node.uuid == uuid) face = node.display;
    ui.next_width(node_picker_width);
    if (ui.begin_combo(id, face)) {
        for (const PanelNode& node : nodes) {
            if (ui.selectable(node.display, !uuid.empty() && node.uuid == uuid)) {
                name = node.name;
                uuid = node.uuid;
            }
        }
        ui.end_combo();
    }
    // Comparing with the values from before means that picking the selected node again is no edit,
    // while picking a node for a pair that had only the name is one, because the uuid is filled
    // in.
    return name != name_before || uuid != uuid_before;
}

// `shown_type` is the type from before this frame's combo box. A change of type writes the record
// at once, but the choice between trailer and vehicle rows stays the same for the whole frame,
// here and in `draw`.
bool VehiclePanel::header(VehicleController& vehicle, Scene* scene, InspectorUi& ui, VehicleType shown_type) {
    VehicleControllerRecord& record = vehicle.record;
    bool edited = false;
    text_row(ui, "node_name", "Vehicle Target Name", {}, record.node_name, edited);
    const bool trailer = shown_type == VehicleType::Trailer;
    if (!trailer)
        text_row(ui, "cam_name", "Camera Target Name", "leave empty for main active camera", record.cam_name, edited);

    edited |= ui_fields::enum_combo_row(ui, "vehicle_type", "Vehicle Type", {}, record.vehicle_type);
    ui.same_line();
    if (ui.button("Apply Preset")) {
        vehicle.apply_preset();
        edited = true;
    }
    ui.tooltip("mass, engine, suspension, tires and brakes for this type - replaces the current values, the sound "
               "settings stay");
    ui.same_line();
    // Read after the Apply Preset button, from the chassis box in the controller's status; without
    // a box or a frame the button below is greyed and the tooltip asks for the auto setup.
    const std::optional<float> length = measured_length(record, vehicle.status_.chassis_box);
    {
        // The braces end the disabled scope right after the button, so the tooltip is issued
        // outside it.
        DisabledScope disabled(ui, !(length && *length > smallest_measured_length));
        if (ui.button("Preset For Size")) {
            vehicle.apply_preset_for_size();
            edited = true;
        }
    }
    if (length) {
        // Takes the type as the combo box has just left it. A vehicle measured at 6 m against a
        // reference of 4 m shows a factor of 1.50.
        const float reference = vehicle_presets::reference_length(record.vehicle_type);
        ui.tooltip(fmt::format("like Apply Preset, with mass, suspension, brakes and engine scaled to the measured "
                               "size: {:.2f} m long, the preset is made for {:.1f} m (factor {:.2f})",
                               *length, reference, *length / reference));
    } else {
        ui.tooltip("run the auto setup first - the size is measured from it");
    }

    edited |= ui_fields::enum_combo_row(
        ui, "vehicle_forward", "Forward",
        "where the vehicle faces as it stands in the editor - Auto reads it from wheel names like 'front left', "
        "otherwise from the axis the wheels spread along (+z of the model). Re-run the auto setup after a change",
        record.forward_axis);
    // A trailer gets a note in place of the Drive row. For the others a new drive has its axles
    // worked out immediately, before the sections further down read the record.
    if (trailer) {
        ui.coloured_label("a trailer has no engine, driver or camera - couple it in the Trailer Hitch section of the "
                          "vehicle that tows it",
                          note_grey);
    } else if (ui_fields::enum_combo_row(
                   ui, "vehicle_drive", "Drive",
                   "which axles are driven - Tracked drives the sides against each other instead of steering",
                   record.drive)) {
        vehicle_axles::find_axles(record);
        edited = true;
    }

    // The button is tested first, so it is drawn without a scene too; a click then does nothing.
    if (ui.button("Run Auto Setup") && scene != nullptr) {
        // Copies, so that neither argument refers to a string inside the record while the
        // controller's own set-up is running.
        const std::string node_name = record.node_name;
        const std::string camera_name = record.cam_name;
        // A failed set-up has logged its reason; the status line below stays.
        (void)vehicle.auto_setup(*scene, node_name, camera_name);
        edited = true;
    }
    ui.tooltip(
        "finds the wheels (by name, otherwise by shape), the chassis, the steering wheel and sets up the camera");
    // Tested after the button, so a set-up that has just filled the frame removes the line in the
    // same frame.
    if (!record.frame) ui.coloured_label("not set up yet - run the auto setup", warning_orange);
    return edited;
}

// Needs `removed_wheel` to be set. `wheel_nodes` runs parallel to the record's wheels by index, so
// both lose the same entry; it may be shorter, hence its own range check.
void VehiclePanel::remove_wheel(VehicleController& vehicle, VehiclePanelFrame& frame) {
    const std::size_t index = *frame.removed_wheel;
    if (index >= vehicle.record.wheels.size()) return;
    if (index < vehicle.wheel_nodes.size()) {
        const SavedTransform& saved = vehicle.wheel_nodes[index];
        // The node gets its saved local transform back before the entry goes, since that entry is
        // what holds the saved pose.
        if (saved.transformation) vehicle_setup::set_local(saved.transformation, saved.local);
        vehicle.wheel_nodes.erase(vehicle.wheel_nodes.begin() + static_cast<std::ptrdiff_t>(index));
    }
    vehicle.record.wheels.erase(vehicle.record.wheels.begin() + static_cast<std::ptrdiff_t>(index));
    frame.rebuild = true;
}

// Needs `removed_seat` to be set. Like the wheels, the seats have a parallel list of nodes that
// must lose the same index, but here the settings are only applied again, without a rebuild.
void VehiclePanel::remove_seat(VehicleController& vehicle, VehiclePanelFrame& frame) {
    const std::size_t index = *frame.removed_seat;
    if (index >= vehicle.record.seats.size()) return;
    // Has to come before the erasing, while the removed seat is still in both lists.
    vehicle.set_seats_hidden(false);
    if (index < vehicle.seat_nodes.size())
        vehicle.seat_nodes.erase(vehicle.seat_nodes.begin() + static_cast<std::ptrdiff_t>(index));
    vehicle.record.seats.erase(vehicle.record.seats.begin() + static_cast<std::ptrdiff_t>(index));
    frame.changed = true;
}

// Reads the node and the frame without checking them; `finish` calls it only when both exist. A
// wheel keeps its old centre, radius and width when its node is not found or has no box.
void VehiclePanel::remeasure_wheels(VehicleController& vehicle, std::span<const std::size_t> wheels) {
    VehicleControllerRecord& record = vehicle.record;
    const NodeItem node = record.node.resolved();
    const vehicle_setup::VehicleSpace space = vehicle_setup::vehicle_space(node.read()->world_transform());
    const glm::vec3 up = glm::normalize(record.frame->up);
    // The cross product may point to either side; the absolute value taken for the width makes
    // that irrelevant.
    const glm::vec3 side = glm::normalize(glm::cross(record.frame->forward, record.frame->up));
    const std::vector<NodeItem> below = Scene::collect_nodes_recursive(node.read()->children);
    for (const std::size_t index : wheels) {
        if (index >= record.wheels.size()) continue;
        VehicleWheel& wheel = record.wheels[index];
        NodeItem found;
        for (const NodeItem& candidate : below) {
            auto guard = candidate.read();
            // A matching uuid ends the search. A matching name is only remembered, the first one
            // found, because a node with the right uuid may still follow.
            if (!wheel.node_uuid.empty() && guard->uuid == wheel.node_uuid) {
                found = candidate;
                break;
            }
            if (!found && guard->name == wheel.node_name) found = candidate;
        }
        if (!found) continue;
        const std::optional<BoundingBox> box = vehicle_setup::subtree_box(found, space.to_vehicle);
        if (!box) continue;
        const glm::vec3 extent = box->max - box->min;
        wheel.center = (box->min + box->max) * 0.5f;
        // The wheel's height is its diameter and its extent sideways the width. With up (0, 1, 0),
        // forward (0, 0, 1) and a box of 0.2 x 0.7 x 0.7 the radius is 0.35 and the width 0.2. The
        // lower bound keeps a flat box from giving a radius of 0.
        wheel.radius = std::max(0.5f * glm::dot(glm::abs(up), extent), 0.01f);
        wheel.width = glm::dot(glm::abs(side), extent);
    }
}

// A rebuild takes precedence over applying the settings. It also needs a scene, a node and a
// frame; the request lives in the frame record, so one that comes without them is not carried into
// the next frame.
void VehiclePanel::finish(VehicleController& vehicle, Scene* scene, const VehiclePanelFrame& frame) {
    const NodeItem node = vehicle.record.node.resolved();
    const bool ready = scene != nullptr && node && vehicle.record.frame;
    if (frame.rebuild && ready) {
        // The order matters: the wheels are restored before they are measured, and the rebuild
        // comes last so that it works with the new measurements and with emptied chassis lists.
        vehicle.restore_wheels();
        remeasure_wheels(vehicle, frame.remeasured_wheels);
        vehicle.chassis_points.clear();
        vehicle.chassis_parts.clear();
        vehicle.rebuild_vehicle(*scene);
    } else if (frame.changed) {
        vehicle.settings_changed = true;
    }
    // Tested apart from the branches above because the flag belongs to the controller. A change
    // made while scene, node or frame is missing leaves it set, and a later frame that has all
    // three picks it up.
    if (vehicle.settings_changed && ready) vehicle.build_physics(*scene);
}

// The order is header, sections, `finish`: the header may run the auto setup that the sections
// then show, and the sections fill the flags that `finish` acts on. The controller must be a
// VehicleController, as the cast does not check it.
bool VehiclePanel::draw(SceneController& controller, const PanelContext& context, InspectorUi& ui) {
    auto& vehicle = static_cast<VehicleController&>(controller);
    VehicleControllerRecord& record = vehicle.record;
    Scene* scene = context.scene;
    const VehicleType shown_type = record.vehicle_type;
    const bool trailer = shown_type == VehicleType::Trailer;
    // A vehicle whose node went gives the ids it kept from the physics world back.
    if (!record.node.resolved() && !vehicle.excluded_ids_.empty() && scene != nullptr)
        vehicle.readmit_excluded_nodes(*scene);
    bool edited = header(vehicle, scene, ui, shown_type);

    VehiclePanelFrame frame;
    // Collected after the header, because the auto setup there can change which node the record
    // holds.
    frame.nodes = panel_nodes(record.node.resolved());
    // `|=` evaluates its right side even when `edited` is already true. With a short-circuiting
    // `||`, the sections after the first edit would not be drawn in that frame.
    edited |= section(ui, "vehicle_wheels", fmt::format("Wheels ({})", record.wheels.size()),
                      [&] { return wheels_section(ui, record, frame); });
    // The section only notes the index. The wheel is erased once the section has returned, so the
    // list does not shrink while its rows are drawn, and the sections below see the shorter list.
    if (frame.removed_wheel) {
        remove_wheel(vehicle, frame);
        edited = true;
    }
    edited |= section(ui, "vehicle_chassis", "Chassis", [&] { return chassis_section(ui, record.chassis, frame); });
    edited |= section(ui, "vehicle_suspension", "Suspension",
                      [&] { return suspension_section(ui, record.suspension, frame); });
    edited |= section(ui, "vehicle_tires", "Tires", [&] { return tires_section(ui, record.tires); });
    if (!trailer)
        edited |= section(ui, "vehicle_steering", "Steering",
                          [&] { return steering_section(ui, record.steering, frame); });
    edited |= section(ui, "vehicle_brakes", "Brakes & Drag", [&] { return brakes_section(ui, record.brakes); });
    if (!trailer) {
        edited |= section(ui, "vehicle_drift", "Drift", [&] { return drift_section(ui, record.drift); });
        edited |= section(ui, "vehicle_balance", "Balance (Two Wheelers)",
                          [&] { return balance_section(ui, record.balance); });
    }
    // Read after the Drive row, so a change shows at once.
    if (record.drive == VehicleDrive::Tracked)
        edited |= section(ui, "vehicle_tracks", "Tracks", [&] { return tracks_section(ui, record.tracks); });
    if (!trailer) {
        edited |= section(ui, "vehicle_engine", "Engine & Gearbox", [&] { return engine_section(ui, record.engine); });
        edited |= section(ui, "vehicle_camera", "Camera", [&] { return camera_section(ui, record.camera); });
        edited |= section(ui, "vehicle_seats", fmt::format("Seats ({})", record.seats.size()),
                          [&] { return seats_section(ui, record.seats, frame); });
        // Handled like a removed wheel: after the section, and before `finish` reads the flag that
        // the removal sets.
        if (frame.removed_seat) {
            remove_seat(vehicle, frame);
            edited = true;
        }
    }
    edited |= section(ui, "vehicle_recover", "Recover", [&] { return recover_section(ui, record.recover); });
    edited |= section(ui, "vehicle_hitch", "Trailer Hitch", [&] {
        return hitch_section(ui, record.hitch, static_cast<bool>(record.trailer.resolved()), frame);
    });
    // The request passes from the frame record to the controller, where it outlives this frame. It
    // is only raised here, and on its own it causes no rebuild.
    if (frame.hitch) vehicle.coupling_pending = true;
    if (!trailer) {
        edited |= section(ui, "vehicle_controls", "Controls", [&] { return controls_section(ui, record.controls); });
        edited |= section(ui, "vehicle_sound", "Sound",
                          [&] { return sound_section(ui, record.sound, record.node.resolved(), context.resources); });
    }
    edited |= section(ui, "vehicle_tire_marks", "Tire Marks",
                      [&] { return tire_marks_section(ui, record.tire_marks, record.wheels); });
    // Read-outs are no edits: the body answers false and the section's result is dropped.
    section(ui, "vehicle_telemetry", "Telemetry", [&] {
        telemetry(vehicle, scene, ui);
        return false;
    });

    if (scene != nullptr && scene->physics_world) {
        ui.label(fmt::format("Scene Colliders: {}", scene->physics_world->collider_count()));
        ui.same_line();
        ui.label(ui_fields::info_glyph);
        ui.tooltip("the ground and the solver settings live on the scene, see Physics Settings there");
        ui.same_line();
        // Acts on the physics nodes of the whole scene, not just this vehicle, and does not count
        // as an edit of the settings.
        if (ui.button("Rebuild")) scene->readd_physics_nodes();
    }
    finish(vehicle, scene, frame);
    return edited;
}

}  // namespace tavik::inspector
