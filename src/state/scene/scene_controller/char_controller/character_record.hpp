#pragma once
// The stored record of a character controller: its speeds, control and
// perspective modes, jump and fall settings, and its capsule, in-place
// animation and camera height settings, with the values of a new controller.
// Every record is written with all its keys in order; "type" comes first on
// the controller.

#include <array>
#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>

#include "helper/json/record.hpp"
#include "helper/option_or_id.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/scene_controller/scene_controller.hpp"

namespace tavik {

// How the movement keys are read.
enum class CharControlMode : std::uint8_t {
    CameraRelative,             // relative to the camera; the character turns into its walking direction
    CharacterRelativeChaseCam,  // the turn keys turn the character and the camera swings in behind it
    Tank,                       // the turn keys turn the character and the camera stays
};
// Which camera distances are allowed.
enum class CharPerspective : std::uint8_t { FirstAndThirdPerson, FirstPersonOnly, ThirdPersonOnly };

struct CharCollisionSettings {
    bool capsule_auto = true;            // set-up sizes the capsule from the model's bounds
    float capsule_radius = 0.3f;         // metres
    float capsule_half_height = 0.5f;    // the cylinder's half, without the caps
    float capsule_center_offset = 0.8f;  // above the node origin (the feet)
    float offset = 0.001f;               // gap kept between capsule and geometry
    bool slide = true;                   // slide along walls instead of stopping
    float snap_to_ground = 0.03f;        // 0: off
    float autostep_height = 0.3f;        // 0: no stepping
    float autostep_min_width = 0.15f;
    float max_slope_climb_angle = 0.7853982f;  // radians
    float min_slope_slide_angle = 0.7853982f;  // radians
    bool push_bodies = true;
    float push_mass = 70.0f;  // kg
    float roll_height_factor = 0.5f;
    float crouch_height_factor = 0.65f;
};

struct CharAnimationSettings {
    bool locomotion_in_place = true;  // strip the root motion of the locomotion clips
    bool in_place_x = true;
    bool in_place_y = false;
    bool in_place_z = true;
};

struct CharCameraSettings {
    float eye_offset = 1.6f;     // first-person height above the node origin
    float follow_offset = 1.0f;  // third-person pivot height
    bool eye_auto = true;        // the eye height comes from the skeleton
    bool follow_auto = true;     // the pivot stays at the eye height
};

struct CharacterControllerRecord {
    static constexpr std::string_view tag = "CharacterController";
    SceneControllerBase base{"Character Controller", true, ControllerPhase::Pre};
    std::string node_name;
    std::string cam_name;  // empty: the scene's first camera that is not internal
    float fade_speed = 0.1f;            // seconds of crossfade between clips
    float movement_speed = 0.03f;       // metres per frame at 60 fps
    float movement_speed_fast = 0.12f;
    float fly_speed = 0.09f;
    float fly_speed_fast = 0.24f;
    float rotation_speed = 0.06f;  // radians per frame at 60 fps, tank turns
    CharControlMode control_mode = CharControlMode::CameraRelative;
    CharPerspective perspective = CharPerspective::FirstAndThirdPerson;
    float turn_speed = 12.0f;  // 1/s
    bool idle_turn = true;
    float idle_turn_speed = 2.0f;  // 1/s
    // Read from older files, never written: true stands for the chase-camera mode.
    bool rotation_follow = false;
    float rotation_follow_angle_speed = 0.075f;  // share per frame at 60 fps
    glm::vec3 direction{0.0f, 0.0f, -1.0f};
    float fall_velocity = 6.0f;      // m/s from which the fall clip plays
    float fall_stop_height = 0.1f;   // metres
    float rotation_offset = 0.0f;    // radians added to the model's heading
    CharCollisionSettings collision;
    CharAnimationSettings animation;
    CharCameraSettings camera;
    float gravity = 9.81f;        // m/s²
    float jump_force = 5.0f;      // m/s
    float max_fall_speed = 30.0f;  // m/s
    std::uint32_t jumps = 0;      // since the character last stood on the ground
    std::uint32_t max_jumps = 2;
    bool fly_mode = false;
    bool physics = true;
    bool falling = true;
    bool grounded = false;
    bool strafe = true;
    bool update_only_on_move = false;
    RefOrValue<NodeItem> node;
};

template <>
struct json::EnumNames<CharControlMode> {
    static constexpr std::string_view type = "CharControlMode";
    static constexpr std::array<std::string_view, 3> names{"CameraRelative", "CharacterRelativeChaseCam", "Tank"};
};
template <>
struct json::EnumNames<CharPerspective> {
    static constexpr std::string_view type = "CharPerspective";
    static constexpr std::array<std::string_view, 3> names{"FirstAndThirdPerson", "FirstPersonOnly",
                                                           "ThirdPersonOnly"};
};

// The stored fields of each record, in their order. A present settings object
// must hold its required keys; a left-out settings record takes its default.
const json::RecordForm<CharCollisionSettings>& record_form(const CharCollisionSettings*);
const json::RecordForm<CharAnimationSettings>& record_form(const CharAnimationSettings*);
const json::RecordForm<CharCameraSettings>& record_form(const CharCameraSettings*);
const json::RecordForm<CharacterControllerRecord>& record_form(const CharacterControllerRecord*);

namespace character_json {
// The controller as scene files store it: "type" (CharacterControllerRecord::tag) first.
json::Value write(const CharacterControllerRecord& record);
}  // namespace character_json

}  // namespace tavik
