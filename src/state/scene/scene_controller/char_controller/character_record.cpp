#include "state/scene/scene_controller/char_controller/character_record.hpp"

#include "state/scene/components/component_json.hpp"
#include "state/scene/scene_controller/scene_controller_json.hpp"

namespace tavik {

using namespace json;

const RecordForm<CharCollisionSettings>& record_form(const CharCollisionSettings*) {
    using C = CharCollisionSettings;
    static const RecordForm<C> form("CharCollisionSettings", {
        required("capsule_auto", &C::capsule_auto),
        required("capsule_radius", &C::capsule_radius),
        required("capsule_half_height", &C::capsule_half_height),
        required("capsule_center_offset", &C::capsule_center_offset),
        required("offset", &C::offset),
        required("slide", &C::slide),
        required("snap_to_ground", &C::snap_to_ground),
        required("autostep_height", &C::autostep_height),
        required("autostep_min_width", &C::autostep_min_width),
        required("max_slope_climb_angle", &C::max_slope_climb_angle),
        required("min_slope_slide_angle", &C::min_slope_slide_angle),
        with_default("push_bodies", &C::push_bodies),
        with_default("push_mass", &C::push_mass),
        with_default("roll_height_factor", &C::roll_height_factor),
        with_default("crouch_height_factor", &C::crouch_height_factor),
    });
    return form;
}

const RecordForm<CharAnimationSettings>& record_form(const CharAnimationSettings*) {
    using A = CharAnimationSettings;
    static const RecordForm<A> form("CharAnimationSettings", {
        required("locomotion_in_place", &A::locomotion_in_place),
        required("in_place_x", &A::in_place_x),
        required("in_place_y", &A::in_place_y),
        required("in_place_z", &A::in_place_z),
    });
    return form;
}

const RecordForm<CharCameraSettings>& record_form(const CharCameraSettings*) {
    using C = CharCameraSettings;
    static const RecordForm<C> form("CharCameraSettings", {
        required("eye_auto", &C::eye_auto),
        required("eye_offset", &C::eye_offset),
        required("follow_auto", &C::follow_auto),
        required("follow_offset", &C::follow_offset),
    });
    return form;
}

const RecordForm<CharacterControllerRecord>& record_form(const CharacterControllerRecord*) {
    using R = CharacterControllerRecord;
    static const RecordForm<R> form("CharacterController", {
        required("base", &R::base),
        required("node_name", &R::node_name),
        required("cam_name", &R::cam_name),
        required("fade_speed", &R::fade_speed),
        required("movement_speed", &R::movement_speed),
        required("movement_speed_fast", &R::movement_speed_fast),
        required("fly_speed", &R::fly_speed),
        required("fly_speed_fast", &R::fly_speed_fast),
        required("rotation_speed", &R::rotation_speed),
        with_default("control_mode", &R::control_mode),
        with_default("perspective", &R::perspective),
        with_default("turn_speed", &R::turn_speed),
        with_default("idle_turn", &R::idle_turn),
        with_default("idle_turn_speed", &R::idle_turn_speed),
        read_only("rotation_follow", &R::rotation_follow),
        required("rotation_follow_angle_speed", &R::rotation_follow_angle_speed),
        required("direction", &R::direction),
        required("fall_velocity", &R::fall_velocity),
        required("fall_stop_height", &R::fall_stop_height),
        required("rotation_offset", &R::rotation_offset),
        with_default("collision", &R::collision),
        with_default("animation", &R::animation),
        with_default("camera", &R::camera),
        required("gravity", &R::gravity),
        required("jump_force", &R::jump_force),
        required("max_fall_speed", &R::max_fall_speed),
        required("jumps", &R::jumps),
        required("max_jumps", &R::max_jumps),
        required("fly_mode", &R::fly_mode),
        required("physics", &R::physics),
        required("falling", &R::falling),
        required("grounded", &R::grounded),
        required("strafe", &R::strafe),
        required("update_only_on_move", &R::update_only_on_move),
        required("node", &R::node),
    });
    return form;
}

json::Value character_json::write(const CharacterControllerRecord& record) {
    return record_form(&record).write_tagged(CharacterControllerRecord::tag, record);
}

}  // namespace tavik
