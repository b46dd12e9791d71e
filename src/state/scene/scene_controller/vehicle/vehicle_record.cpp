#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

#include "input/input_binding_json.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/scene_controller/scene_controller_json.hpp"

namespace tavik {

using namespace json;

const RecordForm<VehicleFrame>& record_form(const VehicleFrame*) {
    static const RecordForm<VehicleFrame> form("VehicleFrame", {
        required("forward", &VehicleFrame::forward),
        required("up", &VehicleFrame::up),
    });
    return form;
}

const RecordForm<VehicleWheel>& record_form(const VehicleWheel*) {
    using W = VehicleWheel;
    static const RecordForm<W> form("VehicleWheel", {
        required("node_name", &W::node_name),
        with_default("node_uuid", &W::node_uuid),
        required("center", &W::center),
        required("radius", &W::radius),
        with_default("width", &W::width),
        required("steer", &W::steer),
        required("driven", &W::driven),
        required("handbrake", &W::handbrake),
    });
    return form;
}

const RecordForm<VehicleChassisSettings>& record_form(const VehicleChassisSettings*) {
    using C = VehicleChassisSettings;
    static const RecordForm<C> form("VehicleChassisSettings", {
        required("shape", &C::shape),
        required("mass", &C::mass),
        required("center_of_mass_auto", &C::center_of_mass_auto),
        required("center_of_mass_height", &C::center_of_mass_height),
        required("center_of_mass", &C::center_of_mass),
        with_default("inertia_auto", &C::inertia_auto),
        with_default("inertia", &C::inertia),
        required("friction", &C::friction),
        required("restitution", &C::restitution),
        required("linear_damping", &C::linear_damping),
        required("angular_damping", &C::angular_damping),
        with_default("min_clearance", &C::min_clearance),
        with_default("wheel_bumpers", &C::wheel_bumpers),
        with_default("sloped_ends", &C::sloped_ends),
        with_default("rounding", &C::rounding),
        with_default("wall_slide", &C::wall_slide),
        with_default("center_hits", &C::center_hits),
    },
    // A chassis object without "wheel_bumpers" has none, while a vehicle without
    // a chassis object keeps the default bumpers.
    [] {
        C chassis;
        chassis.wheel_bumpers = false;
        return chassis;
    });
    return form;
}

const RecordForm<VehicleSuspensionSettings>& record_form(const VehicleSuspensionSettings*) {
    using S = VehicleSuspensionSettings;
    static const RecordForm<S> form("VehicleSuspensionSettings", {
        required("rest_length", &S::rest_length),
        required("travel", &S::travel),
        required("stiffness", &S::stiffness),
        required("compression", &S::compression),
        required("relaxation", &S::relaxation),
        required("max_force_factor", &S::max_force_factor),
        required("keep_ride_height", &S::keep_ride_height),
        with_default("ray_headroom", &S::ray_headroom),
    });
    return form;
}

const RecordForm<VehicleTireSettings>& record_form(const VehicleTireSettings*) {
    using T = VehicleTireSettings;
    static const RecordForm<T> form("VehicleTireSettings", {
        required("grip", &T::grip),
        required("side_grip", &T::side_grip),
        required("surface_grip", &T::surface_grip),
    });
    return form;
}

const RecordForm<VehicleSteeringSettings>& record_form(const VehicleSteeringSettings*) {
    using S = VehicleSteeringSettings;
    static const RecordForm<S> form("VehicleSteeringSettings", {
        required("max_angle", &S::max_angle),
        required("speed", &S::speed),
        required("return_speed", &S::return_speed),
        required("high_speed", &S::high_speed),
        required("high_speed_factor", &S::high_speed_factor),
        required("node_name", &S::node_name),
        with_default("node_uuid", &S::node_uuid),
        required("axis", &S::axis),
        required("ratio", &S::ratio),
    });
    return form;
}

const RecordForm<VehicleBrakeSettings>& record_form(const VehicleBrakeSettings*) {
    using B = VehicleBrakeSettings;
    static const RecordForm<B> form("VehicleBrakeSettings", {
        required("brake_force", &B::brake_force),
        required("handbrake_force", &B::handbrake_force),
        required("rolling_resistance", &B::rolling_resistance),
        required("air_drag", &B::air_drag),
    });
    return form;
}

const RecordForm<VehicleDriftSettings>& record_form(const VehicleDriftSettings*) {
    using D = VehicleDriftSettings;
    static const RecordForm<D> form("VehicleDriftSettings", {
        required("handbrake_grip", &D::handbrake_grip),
        required("handbrake_side_grip", &D::handbrake_side_grip),
        required("grip_recovery", &D::grip_recovery),
        required("throttle_hold", &D::throttle_hold),
        required("counter_steer", &D::counter_steer),
    });
    return form;
}

const RecordForm<VehicleBalanceSettings>& record_form(const VehicleBalanceSettings*) {
    using B = VehicleBalanceSettings;
    static const RecordForm<B> form("VehicleBalanceSettings", {
        required("enabled", &B::enabled),
        required("max_lean", &B::max_lean),
        required("stiffness", &B::stiffness),
        required("damping", &B::damping),
        required("lean_factor", &B::lean_factor),
        with_default("roll_rate", &B::roll_rate),
    });
    return form;
}

const RecordForm<VehicleTrackSettings>& record_form(const VehicleTrackSettings*) {
    using T = VehicleTrackSettings;
    static const RecordForm<T> form("VehicleTrackSettings", {
        required("turn_force", &T::turn_force),
        required("turn_rate", &T::turn_rate),
        required("turn_assist", &T::turn_assist),
        required("turn_side_grip", &T::turn_side_grip),
    });
    return form;
}

const RecordForm<EngineSettings>& record_form(const EngineSettings*) {
    using E = EngineSettings;
    static const RecordForm<E> form("EngineSettings", {
        required("engine_type", &E::engine_type),
        required("idle_rpm", &E::idle_rpm),
        required("max_rpm", &E::max_rpm),
        required("max_torque", &E::max_torque),
        required("peak_torque_rpm", &E::peak_torque_rpm),
        required("gear_ratios", &E::gear_ratios),
        required("reverse_ratio", &E::reverse_ratio),
        required("final_drive", &E::final_drive),
        required("efficiency", &E::efficiency),
        required("shift_up_rpm", &E::shift_up_rpm),
        required("shift_down_rpm", &E::shift_down_rpm),
        required("shift_time", &E::shift_time),
        required("engine_braking", &E::engine_braking),
        required("top_speed", &E::top_speed),
        required("max_reverse_speed", &E::max_reverse_speed),
    });
    return form;
}

const RecordForm<VehicleCameraSettings>& record_form(const VehicleCameraSettings*) {
    using C = VehicleCameraSettings;
    static const RecordForm<C> form("VehicleCameraSettings", {
        with_default("enabled", &C::enabled),
        required("mode", &C::mode),
        required("distance_auto", &C::distance_auto),
        required("distance", &C::distance),
        required("height", &C::height),
        with_default("pitch", &C::pitch),
        required("follow", &C::follow),
        required("follow_speed", &C::follow_speed),
        required("follow_delay", &C::follow_delay),
        with_default("slide_follow", &C::slide_follow),
        required("cockpit_auto", &C::cockpit_auto),
        required("cockpit_offset", &C::cockpit_offset),
    });
    return form;
}

const RecordForm<VehicleSeat>& record_form(const VehicleSeat*) {
    using S = VehicleSeat;
    static const RecordForm<S> form("VehicleSeat", {
        with_default("role", &S::role),
        required("node_name", &S::node_name),
        required("animation", &S::animation),
        required("seat_auto", &S::seat_auto),
        required("seat_position", &S::seat_position),
        required("seat_rotation", &S::seat_rotation),
        required("hide_in_cockpit", &S::hide_in_cockpit),
    });
    return form;
}

const RecordForm<VehicleRecoverSettings>& record_form(const VehicleRecoverSettings*) {
    using R = VehicleRecoverSettings;
    static const RecordForm<R> form("VehicleRecoverSettings", {
        required("auto", &R::auto_recover),
        required("delay", &R::delay),
        required("lift", &R::lift),
    });
    return form;
}

const RecordForm<EngineSoundLayer>& record_form(const EngineSoundLayer*) {
    using L = EngineSoundLayer;
    static const RecordForm<L> form("EngineSoundLayer", {
        with_default("sound", &L::sound),
        required("rpm", &L::rpm),
        with_default("load", &L::load),
    });
    return form;
}

const RecordForm<VehicleSoundSettings>& record_form(const VehicleSoundSettings*) {
    using S = VehicleSoundSettings;
    static const RecordForm<S> form("VehicleSoundSettings", {
        required("enabled", &S::enabled),
        required("engine_layers", &S::engine_layers),
        with_default("squeal", &S::squeal),
        with_default("road", &S::road),
        with_default("scrape", &S::scrape),
        required("pitch_variation", &S::pitch_variation),
        with_default("electric_fade", &S::electric_fade),
    });
    return form;
}

const RecordForm<TireMarkSettings>& record_form(const TireMarkSettings*) {
    using T = TireMarkSettings;
    static const RecordForm<T> form("TireMarkSettings", {
        with_default("enabled", &T::enabled),
        required("opacity", &T::opacity),
        with_default("width_auto", &T::width_auto),
        required("width", &T::width),
        required("segment_length", &T::segment_length),
        required("max_pieces", &T::max_pieces),
        required("color", &T::color),
    });
    return form;
}

const RecordForm<VehicleControls>& record_form(const VehicleControls*) {
    using C = VehicleControls;
    static const RecordForm<C> form("VehicleControls", {
        with_default("gamepad", &C::gamepad),
        with_default("throttle", &C::throttle),
        with_default("brake", &C::brake),
        with_default("steer_left", &C::steer_left),
        with_default("steer_right", &C::steer_right),
        with_default("handbrake", &C::handbrake),
        with_default("recover", &C::recover),
        with_default("camera", &C::camera),
        with_default("look_left", &C::look_left),
        with_default("look_right", &C::look_right),
        with_default("look_up", &C::look_up),
        with_default("look_down", &C::look_down),
        with_default("look_speed", &C::look_speed),
        with_default("zoom_in", &C::zoom_in),
        with_default("zoom_out", &C::zoom_out),
        with_default("zoom_speed", &C::zoom_speed),
    });
    return form;
}

const RecordForm<VehicleHitchSettings>& record_form(const VehicleHitchSettings*) {
    using H = VehicleHitchSettings;
    static const RecordForm<H> form("VehicleHitchSettings", {
        with_default("trailer_name", &H::trailer_name),
        with_default("point_auto", &H::point_auto),
        with_default("point", &H::point),
        with_default("yaw_limit", &H::yaw_limit),
        with_default("pitch_limit", &H::pitch_limit),
        with_default("roll_limit", &H::roll_limit),
        with_default("break_roll", &H::break_roll),
        with_default("break_force", &H::break_force),
        with_default("trailer_brakes", &H::trailer_brakes),
    });
    return form;
}

const RecordForm<VehicleControllerRecord>& record_form(const VehicleControllerRecord*) {
    using V = VehicleControllerRecord;
    static const RecordForm<V> form("VehicleController", {
        with_default("base", &V::base),
        with_default("node_name", &V::node_name),
        with_default("cam_name", &V::cam_name),
        with_default("vehicle_type", &V::vehicle_type),
        with_default("forward_axis", &V::forward_axis),
        with_default("drive", &V::drive),
        with_default("frame", &V::frame),
        with_default("wheels", &V::wheels),
        with_default("chassis", &V::chassis),
        with_default("suspension", &V::suspension),
        with_default("tires", &V::tires),
        with_default("steering", &V::steering),
        with_default("brakes", &V::brakes),
        with_default("drift", &V::drift),
        with_default("balance", &V::balance),
        with_default("tracks", &V::tracks),
        with_default("engine", &V::engine),
        with_default("camera", &V::camera),
        with_default("seats", &V::seats),
        read_only("driver", &V::driver),
        with_default("recover", &V::recover),
        with_default("sound", &V::sound),
        with_default("tire_marks", &V::tire_marks),
        with_default("controls", &V::controls),
        with_default("hitch", &V::hitch),
        with_default("node", &V::node),
        with_default("trailer", &V::trailer),
    });
    return form;
}

json::Value vehicle_json::write(const VehicleControllerRecord& record) {
    return record_form(&record).write_tagged(VehicleControllerRecord::tag, record);
}

}  // namespace tavik
