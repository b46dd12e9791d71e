/*
 * Describes the character controller's settings as tables that tie a JSON key to a struct member
 * and, for many fields, to the label, help text, range and decimals of an editable row. There is
 * one form for the controller record and one for each of its collision, animation and camera
 * parts, all reached through overloads of record_form. character_json::write picks the
 * controller's form and has it turn a record into tagged JSON. The forms are constant and hold no
 * record data, so one form serves every controller.
 */
#include "state/scene/scene_controller/char_controller/character_record.hpp"

#include "state/scene/components/component_json.hpp"
#include "state/scene/scene_controller/scene_controller_json.hpp"

namespace tavik {

using namespace json;

// The pointer parameter has no name and is never read: its type alone selects the overload, so a
// null pointer of the right type does as well. The same holds for the other record_form functions
// here. Each returns a reference to a function-local static, which is built on the first call,
// with initialization guarded by the language against concurrent callers, and stays valid until
// the program ends.
const RecordForm<CharCollisionSettings>& record_form(const CharCollisionSettings*) {
    using C = CharCollisionSettings;
    // The capsule is measured from the feet. A radius of 0.3 and a half height of 0.6 make it 2 *
    // (0.6 + 0.3) = 1.8 m tall, and a center offset of 0.9 puts its lower end exactly at the node
    // origin. Angles are in radians, with 1.5707964 as a quarter turn. A zero in snap_to_ground or
    // autostep_height switches that feature off in the character's update. The two height factors
    // scale the standing capsule, so 1.0 means no change.
    static const RecordForm<C> form(
        "CharCollisionSettings",
        {
            required("capsule_auto", &C::capsule_auto).shown({.label = "Auto Size"}),
            required("capsule_radius", &C::capsule_radius)
                .shown({.label = "Capsule Radius", .help = "m", .range = std::pair(0.01, 2.0), .decimals = 3}),
            required("capsule_half_height", &C::capsule_half_height)
                .shown({.label = "Capsule Half Height",
                        .help = "m - cylindrical part only, without the two caps",
                        .range = std::pair(0.0, 2.0),
                        .decimals = 3}),
            required("capsule_center_offset", &C::capsule_center_offset)
                .shown({.label = "Capsule Center Offset",
                        .help = "m - from the node origin (feet) up to the capsule center",
                        .range = std::pair(0.0, 4.0),
                        .decimals = 3}),
            required("offset", &C::offset)
                .shown({.label = "Collision Offset",
                        .help = "m - gap the controller keeps between capsule and geometry",
                        .range = std::pair(0.001, 0.2),
                        .decimals = 3}),
            required("slide", &C::slide).shown({.label = "Slide Along Walls"}),
            required("snap_to_ground", &C::snap_to_ground)
                .shown({.label = "Snap To Ground",
                        .help = "m - keeps the character glued to the floor over small bumps - too large a value does "
                                "the opposite "
                                "and buries the capsule in the floor while walking, 0 disables it",
                        .range = std::pair(0.0, 0.1),
                        .decimals = 3}),
            required("autostep_height", &C::autostep_height)
                .shown({.label = "Autostep Height",
                        .help = "m - max stair height, 0 disables stair stepping",
                        .range = std::pair(0.0, 1.0),
                        .decimals = 2}),
            required("autostep_min_width", &C::autostep_min_width)
                .shown({.label = "Autostep Min Width",
                        .help = "m of free floor a step needs on top, so the character does not climb onto thin edges",
                        .range = std::pair(0.0, 1.0),
                        .decimals = 2}),
            required("max_slope_climb_angle", &C::max_slope_climb_angle)
                .shown({.label = "Max Slope Climb Angle",
                        .help = "rad - steeper slopes cannot be walked up",
                        .range = std::pair(0.0, 1.5707964),
                        .decimals = 2}),
            required("min_slope_slide_angle", &C::min_slope_slide_angle)
                .shown({.label = "Min Slope Slide Angle",
                        .help = "rad - from this slope on the character slides down",
                        .range = std::pair(0.0, 1.5707964),
                        .decimals = 2}),
            with_default("push_bodies", &C::push_bodies)
                .shown({.label = "Push Dynamic Objects",
                        .help = "turns the collisions the character already reports into impulses, so it can shove "
                                "things out of the "
                                "way instead of just being stopped by them"}),
            with_default("push_mass", &C::push_mass)
                .shown({.label = "Push Mass",
                        .help = "the character is a shape cast, not a rigid body, so it has no mass of its own - this "
                                "is only how hard "
                                "it shoves. Nothing pushes back, so a heavy object gives way too, just slower",
                        .range = std::pair(1.0, 500.0),
                        .decimals = 0,
                        .suffix = " kg"}),
            with_default("roll_height_factor", &C::roll_height_factor)
                .shown({.label = "Roll Height",
                        .help = "capsule height while rolling, relative to standing - it only grows back once there is "
                                "room to "
                                "stand up",
                        .range = std::pair(0.1, 1.0),
                        .decimals = 2}),
            with_default("crouch_height_factor", &C::crouch_height_factor)
                .shown({.label = "Crouch Height",
                        .help = "capsule height while crouching, relative to standing - it only grows back once there "
                                "is room to "
                                "stand up",
                        .range = std::pair(0.1, 1.0),
                        .decimals = 2}),
        });
    return form;
}

// Holds the switch for stripping root motion from the locomotion clips, plus one flag per axis.
// The keys are plain strings while the members are checked by the compiler, so renaming a member
// leaves the JSON key as it was, and the key has to be changed by hand if that is wanted.
const RecordForm<CharAnimationSettings>& record_form(const CharAnimationSettings*) {
    using A = CharAnimationSettings;
    // The three axis flags form one line: y and z carry same_row and continue the row that x
    // begins. Their order in this list therefore matters, and a field put between them would break
    // up the line.
    static const RecordForm<A> form(
        "CharAnimationSettings",
        {
            required("locomotion_in_place", &A::locomotion_in_place)
                .shown({.label = "Locomotion In Place",
                        .help = "strip the root motion out of walk/run/strafe - without this the clip motion adds to "
                                "the controller "
                                "movement and the character surges forward with every footstep"}),
            required("in_place_x", &A::in_place_x).shown({.label = "x"}),
            required("in_place_y", &A::in_place_y).shown({.label = "y", .same_row = true}),
            required("in_place_z", &A::in_place_z).shown({.label = "z", .same_row = true}),
        });
    return form;
}

// Two heights above the node origin, each with a flag for setting it automatically. When both
// flags are on, the character's set-up measures the eye height and then copies it into
// follow_offset, so the third person pivot and the first person eye are the same point.
const RecordForm<CharCameraSettings>& record_form(const CharCameraSettings*) {
    using C = CharCameraSettings;
    // With follow_auto off, follow_offset keeps its own value, for example 1.0 beside an eye
    // height of 1.6, and zooming into first person then moves the pivot by 0.6 m. The options
    // inside shown are designated initializers, which C++ accepts only in the order the members
    // are declared, so a new option has to go in its proper place.
    static const RecordForm<C> form("CharCameraSettings",
                                    {
                                        required("eye_auto", &C::eye_auto).shown({.label = "Auto Eye Height"}),
                                        required("eye_offset", &C::eye_offset)
                                            .shown({.label = "Eye Height",
                                                    .help = "first person camera height, taken from the head joint",
                                                    .range = std::pair(0.0, 3.0),
                                                    .decimals = 3}),
                                        required("follow_auto", &C::follow_auto)
                                            .shown({.label = "Orbit Around Eye Height",
                                                    .help = "keeps the third person pivot on the eye point, so "
                                                            "scrolling into first person does not jump"}),
                                        required("follow_offset", &C::follow_offset)
                                            .shown({.label = "Follow Height",
                                                    .help = "third person: what the camera orbits around",
                                                    .range = std::pair(0.0, 3.0),
                                                    .decimals = 3}),
                                    });
    return form;
}

// Mixes settings with the state a running character leaves behind. direction, jumps, falling and
// grounded are rewritten by the character's update, so they carry no shown options, and values put
// there by hand last until the next frame at most for direction. The collision, animation and
// camera members are whole records of their own, whose fields are described by the three forms
// above.
const RecordForm<CharacterControllerRecord>& record_form(const CharacterControllerRecord*) {
    using R = CharacterControllerRecord;
    // Units differ between the speeds. Movement and fly speeds are metres per frame at 60 frames a
    // second, so one step of 0.01 is 0.6 m/s and the upper end of 0.5 is 30 m/s. turn_speed and
    // idle_turn_speed are rates per second, while gravity, jump_force and fall_velocity are in
    // metres and seconds. A jump_force of 5 under a gravity of 9.81 rises about 25 / 19.62 = 1.27
    // m. fall_velocity is entered as a positive number, although the downward speed it is compared
    // with is negative.
    static const RecordForm<R> form(
        "CharacterController",
        {
            required("base", &R::base),
            required("node_name", &R::node_name).shown({.label = "Character Target Name"}),
            required("cam_name", &R::cam_name)
                .shown({.label = "Camera Target Name", .help = "leave empty for main active camera"}),
            required("fade_speed", &R::fade_speed)
                .shown({.label = "Animation Fade Speed",
                        .help = "s - crossfade time between two clips",
                        .range = std::pair(0.0, 1.0),
                        .decimals = 2}),
            required("movement_speed", &R::movement_speed)
                .shown({.label = "Movement Speed",
                        .help = "m per frame at 60 fps - 0.05 is 3 m/s",
                        .range = std::pair(0.0, 0.5),
                        .decimals = 2}),
            required("movement_speed_fast", &R::movement_speed_fast)
                .shown({.label = "Movement Speed Fast",
                        .help = "m per frame at 60 fps while sprinting",
                        .range = std::pair(0.0, 0.5),
                        .decimals = 2}),
            required("fly_speed", &R::fly_speed)
                .shown({.label = "Fly Speed",
                        .help = "fly mode, m per frame at 60 fps",
                        .range = std::pair(0.0, 0.5),
                        .decimals = 2}),
            required("fly_speed_fast", &R::fly_speed_fast)
                .shown({.label = "Fly Speed Fast",
                        .help = "fly mode, m per frame at 60 fps while sprinting",
                        .range = std::pair(0.0, 0.5),
                        .decimals = 2}),
            required("rotation_speed", &R::rotation_speed)
                .shown({.label = "Rotation Speed",
                        .help = "tank controls: rad per frame at 60 fps that A/D turn the character",
                        .range = std::pair(0.0, 0.5),
                        .decimals = 2}),
            with_default("control_mode", &R::control_mode),
            with_default("perspective", &R::perspective),
            with_default("turn_speed", &R::turn_speed)
                .shown({.label = "Turn Speed",
                        .help = "1/s - how fast the character turns into the walking direction",
                        .range = std::pair(1.0, 30.0),
                        .decimals = 1}),
            with_default("idle_turn", &R::idle_turn).shown({.label = "Turn Into View While Standing"}),
            with_default("idle_turn_speed", &R::idle_turn_speed)
                .shown({.label = "Idle Turn Speed",
                        .help = "1/s - how fast a standing character turns into the view direction",
                        .range = std::pair(0.1, 10.0),
                        .decimals = 1}),
            read_only("rotation_follow", &R::rotation_follow),
            required("rotation_follow_angle_speed", &R::rotation_follow_angle_speed)
                .shown({.label = "Rotation Follow Angle Speed",
                        .help = "share of the angle the camera swings in behind the character per frame at 60 fps",
                        .range = std::pair(0.0, 1.0),
                        .decimals = 3}),
            required("direction", &R::direction),
            required("fall_velocity", &R::fall_velocity)
                .shown({.label = "Fall Velocity",
                        .help = "m/s downwards from which the fall clip plays",
                        .range = std::pair(0.0, 20.0),
                        .decimals = 2}),
            required("fall_stop_height", &R::fall_stop_height)
                .shown({.label = "Fall Stop Height",
                        .help = "not used at the moment",
                        .range = std::pair(0.001, 1.0),
                        .decimals = 3}),
            required("rotation_offset", &R::rotation_offset)
                .shown({.label = "Rotation Offset",
                        .help = "rad - added to the model's heading, for a model whose front is not where the "
                                "controller expects "
                                "it",
                        .range = std::pair(0.0, 6.2831855),
                        .decimals = 2}),
            with_default("collision", &R::collision),
            with_default("animation", &R::animation),
            with_default("camera", &R::camera),
            required("gravity", &R::gravity)
                .shown({.label = "Gravity", .help = "m/s\u00B2", .range = std::pair(0.0, 20.0), .decimals = 2}),
            required("jump_force", &R::jump_force)
                .shown({.label = "Jump Force",
                        .help = "m/s upwards when the jump starts",
                        .range = std::pair(0.0, 10.0),
                        .decimals = 2}),
            required("max_fall_speed", &R::max_fall_speed)
                .shown({.label = "Max Fall Speed", .help = "m/s", .range = std::pair(0.0, 100.0), .decimals = 1}),
            required("jumps", &R::jumps),
            required("max_jumps", &R::max_jumps)
                .shown({.label = "Max Jumps",
                        .help = "jumps before touching the ground again - 2 is a double jump",
                        .range = std::pair(1.0, 10.0)}),
            required("fly_mode", &R::fly_mode).shown({.label = "Fly Mode"}),
            required("physics", &R::physics).shown({.label = "Physics (Collide with objects)"}),
            required("falling", &R::falling),
            required("grounded", &R::grounded),
            required("strafe", &R::strafe).shown({.label = "Strafe (Left/Right)"}),
            required("update_only_on_move", &R::update_only_on_move).shown({.label = "Update only on movement"}),
            required("node", &R::node),
        });
    // The reference points to the one shared form, so callers should not copy it just to keep it.
    return form;
}

// The address of the record serves to select the controller's overload, and the record itself is
// then passed for its values. The tag comes from the record type, not from the form's name, so the
// two strings are set in different places.
json::Value character_json::write(const CharacterControllerRecord& record) {
    return record_form(&record).write_tagged(CharacterControllerRecord::tag, record);
}

}  // namespace tavik
