#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

#include <fmt/format.h>

#include "helper/fatal.hpp"
#include "input/input_binding_json.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/scene_controller/scene_controller_json.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_keys.hpp"

namespace tavik::vehicle_json {

namespace {

using component_json::reference_value;
using json::to_value;

// One record: its key list beside the values in the same order.
template <std::size_t N>
json::Value keyed(const std::array<std::string_view, N>& keys, std::initializer_list<json::Value> values,
                  std::string_view record = "") {
    if (values.size() != N) fatal(fmt::format("vehicle json: {} values for the {} keys of {}", values.size(), N, record));
    json::Object object;
    auto value = values.begin();
    for (std::string_view key : keys) object.append(std::string(key), *value++);
    return json::Value(std::move(object));
}

template <typename T, typename Write>
json::Value list(const std::vector<T>& items, Write write) {
    json::Array array;
    for (const T& item : items) array.push_back(write(item));
    return json::Value(std::move(array));
}

json::Value write_frame(const VehicleFrame& f) { return keyed(vehicle_keys::frame, {to_value(f.forward), to_value(f.up)}); }

json::Value write_wheel(const VehicleWheel& w) {
    return keyed(vehicle_keys::wheel, {w.node_name, w.node_uuid, to_value(w.center), w.radius, w.width, w.steer,
                                       w.driven, w.handbrake});
}

json::Value write_chassis(const VehicleChassisSettings& c) {
    return keyed(vehicle_keys::chassis,
                 {to_value(c.shape), c.mass, c.center_of_mass_auto, c.center_of_mass_height, to_value(c.center_of_mass),
                  c.inertia_auto, to_value(c.inertia), c.friction, c.restitution, c.linear_damping, c.angular_damping,
                  c.min_clearance, c.wheel_bumpers, c.sloped_ends, c.rounding, c.wall_slide, c.center_hits},
                 "VehicleChassisSettings");
}

json::Value write_suspension(const VehicleSuspensionSettings& s) {
    return keyed(vehicle_keys::suspension, {s.rest_length, s.travel, s.stiffness, s.compression, s.relaxation,
                                            s.max_force_factor, s.keep_ride_height, s.ray_headroom});
}

json::Value write_steering(const VehicleSteeringSettings& s) {
    return keyed(vehicle_keys::steering, {s.max_angle, s.speed, s.return_speed, s.high_speed, s.high_speed_factor,
                                          s.node_name, s.node_uuid, to_value(s.axis), s.ratio});
}

json::Value write_camera(const VehicleCameraSettings& c) {
    return keyed(vehicle_keys::camera, {c.enabled, to_value(c.mode), c.distance_auto, c.distance, c.height, c.pitch,
                                        c.follow, c.follow_speed, c.follow_delay, c.slide_follow, c.cockpit_auto,
                                        to_value(c.cockpit_offset)});
}

json::Value write_seat(const VehicleSeat& s) {
    return keyed(vehicle_keys::seat, {to_value(s.role), s.node_name, s.animation, s.seat_auto, to_value(s.seat_position),
                                      s.seat_rotation, s.hide_in_cockpit});
}

json::Value write_controls(const VehicleControls& c) {
    return keyed(vehicle_keys::controls,
                 {to_value(c.gamepad), to_value(c.throttle), to_value(c.brake), to_value(c.steer_left),
                  to_value(c.steer_right), to_value(c.handbrake), to_value(c.recover), to_value(c.camera),
                  to_value(c.look_left), to_value(c.look_right), to_value(c.look_up), to_value(c.look_down),
                  c.look_speed, to_value(c.zoom_in), to_value(c.zoom_out), c.zoom_speed},
                 "VehicleControls");
}

json::Value write_hitch(const VehicleHitchSettings& h) {
    return keyed(vehicle_keys::hitch, {h.trailer_name, h.point_auto, to_value(h.point), h.yaw_limit, h.pitch_limit,
                                       h.roll_limit, h.break_roll, h.break_force, h.trailer_brakes});
}

json::Value write_layer(const EngineSoundLayer& l) {
    return keyed(vehicle_keys::engine_sound_layer, {reference_value(l.sound), l.rpm, l.load});
}

}  // namespace

json::Value write(const EngineSettings& e) {
    return keyed(vehicle_keys::engine,
                 {to_value(e.engine_type), e.idle_rpm, e.max_rpm, e.max_torque, e.peak_torque_rpm,
                  to_value(e.gear_ratios), e.reverse_ratio, e.final_drive, e.efficiency, e.shift_up_rpm,
                  e.shift_down_rpm, e.shift_time, e.engine_braking, e.top_speed, e.max_reverse_speed},
                 "EngineSettings");
}

json::Value write(const VehicleSoundSettings& s) {
    return keyed(vehicle_keys::sound, {s.enabled, list(s.engine_layers, write_layer), reference_value(s.squeal),
                                       reference_value(s.road), reference_value(s.scrape), s.pitch_variation,
                                       s.electric_fade});
}

json::Value write(const TireMarkSettings& t) {
    return keyed(vehicle_keys::tire_marks,
                 {t.enabled, t.opacity, t.width_auto, t.width, t.segment_length, t.max_pieces, to_value(t.color)});
}

json::Value write(const VehicleControllerRecord& v) {
    json::Value record = keyed(
        vehicle_keys::controller,
        {to_value(v.base), v.node_name, v.cam_name, to_value(v.vehicle_type), to_value(v.forward_axis),
         to_value(v.drive), v.frame ? write_frame(*v.frame) : json::Value(), list(v.wheels, write_wheel),
         write_chassis(v.chassis), write_suspension(v.suspension),
         keyed(vehicle_keys::tires, {v.tires.grip, v.tires.side_grip, v.tires.surface_grip}), write_steering(v.steering),
         keyed(vehicle_keys::brakes,
               {v.brakes.brake_force, v.brakes.handbrake_force, v.brakes.rolling_resistance, v.brakes.air_drag}),
         keyed(vehicle_keys::drift, {v.drift.handbrake_grip, v.drift.handbrake_side_grip, v.drift.grip_recovery,
                                     v.drift.throttle_hold, v.drift.counter_steer}),
         keyed(vehicle_keys::balance, {v.balance.enabled, v.balance.max_lean, v.balance.stiffness, v.balance.damping,
                                       v.balance.lean_factor, v.balance.roll_rate}),
         keyed(vehicle_keys::tracks,
               {v.tracks.turn_force, v.tracks.turn_rate, v.tracks.turn_assist, v.tracks.turn_side_grip}),
         write(v.engine), write_camera(v.camera), list(v.seats, write_seat),
         keyed(vehicle_keys::recover, {v.recover.auto_recover, v.recover.delay, v.recover.lift}), write(v.sound),
         write(v.tire_marks), write_controls(v.controls), write_hitch(v.hitch), reference_value(v.node),
         reference_value(v.trailer)},
        "VehicleController");
    json::Object tagged;
    tagged.append("type", json::Value(VehicleControllerRecord::tag));
    for (auto& member : *record.as_object()) tagged.append(std::move(member.key), std::move(member.value));
    return json::Value(std::move(tagged));
}

}  // namespace tavik::vehicle_json
