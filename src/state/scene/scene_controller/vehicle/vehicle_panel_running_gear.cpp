// The vehicle panel's running gear: wheels, chassis, suspension, tires,
// steering, brakes, drift, balance and tracks. Wheel nodes and the steering
// node change what the physics vehicle is built from; the chassis and
// suspension rows change how it is built; the rest is read live.

#include <string>

#include "state/scene/components/ui_fields.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_axles.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_panel.hpp"

namespace tavik::inspector {
namespace {

// Draws the editing rows for the mechanical parts of a vehicle record and writes edits straight
// into the settings it is given. Work that reaches past those settings is left as requests in the
// shared VehiclePanelFrame: rebuild, changed, the wheels to measure again and the wheel to remove.
// The returned bool tells that something was edited here, while the frame tells what has to follow
// from it. Rows are joined with |= and not with ||, since a short-circuit would leave the rows
// after an edited one undrawn for that call.
constexpr float radius_drag_speed = 0.005f;
constexpr float steer_drag_speed = 0.01f;

// Steer share, driven and handbrake only report an edit. A new radius also marks the frame
// changed, and a new node asks for a rebuild and for this wheel to be measured again. The index
// serves twice: as the ui id that keeps the equal labels of several wheels apart, and as the key
// handed over in the frame.
bool wheel_row(InspectorUi& ui, std::size_t index, VehicleWheel& wheel, VehiclePanelFrame& frame) {
    IdScope scope(ui, std::to_string(index));
    bool edited = false;
    if (node_picker(ui, "vehicle_wheel_node", wheel.node_name, wheel.node_uuid, frame.nodes)) {
        frame.remeasured_wheels.push_back(index);
        frame.rebuild = true;
        edited = true;
    }
    ui.same_line();
    ui.label("r:");
    ui.same_line();
    if (ui.drag_float("radius", wheel.radius, radius_drag_speed, 0.01f, 5.0f, SliderFormat{.decimals = 3})) {
        frame.changed = true;
        edited = true;
    }
    ui.tooltip("radius in m");
    ui.same_line();
    ui.label("steer:");
    ui.same_line();
    edited |= ui.drag_float("steer", wheel.steer, steer_drag_speed, -1.0f, 1.0f, SliderFormat{.decimals = 2});
    ui.tooltip("share of the steering angle, negative steers the other way");
    ui.same_line();
    edited |= ui.checkbox("driven", wheel.driven);
    ui.same_line();
    edited |= ui.checkbox("handbrake", wheel.handbrake);
    ui.same_line();
    // Only notes the index, because the caller is still looping over record.wheels and erasing
    // here would shift the wheels after it. The returned flag does not cover this request, so it
    // has to be picked up from the frame.
    if (ui.compact_button("\U0001F5D1")) frame.removed_wheel = index;
    ui.tooltip("remove this wheel");
    return edited;
}

}  // namespace

bool wheels_section(InspectorUi& ui, VehicleControllerRecord& record, VehiclePanelFrame& frame) {
    bool edited = false;
    for (std::size_t i = 0; i < record.wheels.size(); ++i) edited |= wheel_row(ui, i, record.wheels[i], frame);
    // Appending waits until the loop is over, because growing the vector can move the wheels and
    // end the references the rows work on. Indices already noted in the frame stay right, as the
    // new wheel goes to the end.
    if (ui.button("Add Wheel")) {
        // It counts once a node is picked for it, which measures it.
        VehicleWheel& added = record.wheels.emplace_back();
        added.radius = 0.35f;
        edited = true;
    }
    ui.tooltip("pick the node, its center and radius are measured");
    ui.same_line();
    if (ui.button("Assign Roles")) {
        vehicle_axles::find_axles(record);
        edited = true;
    }
    ui.tooltip("steering, drive and handbrake by axle, from the vehicle type and the drive");
    return edited;
}

bool chassis_section(InspectorUi& ui, VehicleChassisSettings& chassis, VehiclePanelFrame& frame) {
    bool changed = ui_fields::enum_combo_row(
        ui, "vehicle_chassis_shape", "Shape",
        "the collision shape of the body - the wheels are rays and never collide themselves", chassis.shape);
    changed |= hinted_rows(ui, chassis, {"mass", "center_of_mass_auto"});
    // The flag is read after its own row was drawn, so ticking or clearing it swaps the row shown
    // here within the same call. The inertia row below follows its flag in the same way.
    changed |= chassis.center_of_mass_auto ? hinted_rows(ui, chassis, {"center_of_mass_height"})
                                           : hinted_rows(ui, chassis, {"center_of_mass"});
    changed |= hinted_rows(ui, chassis, {"inertia_auto"});
    if (!chassis.inertia_auto) changed |= hinted_rows(ui, chassis, {"inertia"});
    changed |= hinted_rows(ui, chassis,
                    {"friction", "restitution", "linear_damping", "angular_damping", "min_clearance", "rounding",
                     "sloped_ends", "wall_slide", "center_hits", "wheel_bumpers"});
    frame.changed |= changed;
    return changed;
}

bool suspension_section(InspectorUi& ui, VehicleSuspensionSettings& suspension, VehiclePanelFrame& frame) {
    const bool changed = hinted_rows(ui, suspension,
                              {"rest_length", "travel", "stiffness", "compression", "relaxation", "max_force_factor",
                               "keep_ride_height", "ray_headroom"});
    frame.changed |= changed;
    return changed;
}

bool tires_section(InspectorUi& ui, VehicleTireSettings& tires) {
    return hinted_rows(ui, tires, {"grip", "side_grip", "surface_grip"});
}

bool steering_section(InspectorUi& ui, VehicleSteeringSettings& steering, VehiclePanelFrame& frame) {
    bool edited = hinted_rows(ui, steering, {"max_angle", "speed", "return_speed", "high_speed", "high_speed_factor"});
    ui_fields::row_heading(ui, "Steering Node", "steering wheel or handlebar that turns with the steering");
    bool rebuild = node_picker(ui, "vehicle_steering_node", steering.node_name, steering.node_uuid, frame.nodes);
    // A new axis counts as a rebuild just like a new node, while the angle and speed rows above
    // only count as edits.
    rebuild |= ui_fields::enum_combo_row(ui, "vehicle_steering_axis", "Steering Axis",
                                         "Column: a steering wheel, Handlebar: turns around the vehicle up axis",
                                         steering.axis);
    // The ratio row is shown for the column alone. Switching to the handlebar hides it but leaves
    // the stored ratio as it was.
    if (steering.axis == SteeringAxis::Column) edited |= hinted_rows(ui, steering, {"ratio"});
    frame.rebuild |= rebuild;
    return edited || rebuild;
}

bool brakes_section(InspectorUi& ui, VehicleBrakeSettings& brakes) {
    return hinted_rows(ui, brakes, {"brake_force", "handbrake_force", "rolling_resistance", "air_drag"});
}

bool drift_section(InspectorUi& ui, VehicleDriftSettings& drift) {
    return hinted_rows(ui, drift,
                       {"handbrake_grip", "handbrake_side_grip", "grip_recovery", "throttle_hold", "counter_steer"});
}

bool balance_section(InspectorUi& ui, VehicleBalanceSettings& balance) {
    return hinted_rows(ui, balance, {"enabled", "max_lean", "lean_factor", "stiffness", "damping", "roll_rate"});
}

bool tracks_section(InspectorUi& ui, VehicleTrackSettings& tracks) {
    return hinted_rows(ui, tracks, {"turn_force", "turn_rate", "turn_assist", "turn_side_grip"});
}

}  // namespace tavik::inspector
