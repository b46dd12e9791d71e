/*
 * Draws the character controller's settings section by section: targets, movement, animation,
 * camera, collision, then the remaining fields. Most rows come from the record forms, which pick
 * fields by name and write edits straight into the record. Each section reports whether something
 * changed, and the panel joins these answers into its own. Some edits also act at once on the
 * controller or the scene, such as in-place motion and the capsule. Rows that depend on a switch
 * take an `enabled` flag from their caller.
 */
#include "state/scene/scene_controller/char_controller/character_controller_panel.hpp"

#include <array>
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "state/scene/camera_controller/target_rotation_controller.hpp"
#include "state/scene/components/record_rows.hpp"
#include "state/scene/components/ui_fields.hpp"
#include "state/scene/scene.hpp"

namespace tavik::inspector {
namespace {

// The null pointer has no record behind it; its type alone picks the form.
const json::RecordForm<CharacterControllerRecord>& main_form() {
    return record_form(static_cast<const CharacterControllerRecord*>(nullptr));
}
const json::RecordForm<CharCollisionSettings>& collision_form() {
    return record_form(static_cast<const CharCollisionSettings*>(nullptr));
}
const json::RecordForm<CharAnimationSettings>& animation_form() {
    return record_form(static_cast<const CharAnimationSettings*>(nullptr));
}
const json::RecordForm<CharCameraSettings>& camera_form() {
    return record_form(static_cast<const CharCameraSettings*>(nullptr));
}

// Feeds only the help text below; the zoom limit itself is not set from this constant.
constexpr float third_person_min_distance = 1.0f;
constexpr std::array<std::uint8_t, 3> warning_orange = {220, 160, 60};

// A heading with its hover text.
void header_row(InspectorUi& ui, std::string_view label, std::string_view help) {
    ui.label(label);
    ui.same_line();
    ui.label(ui_fields::info_glyph);
    ui.tooltip(help);
}

bool targets(InspectorUi& ui, CharacterController& controller, Scene* scene) {
    bool changed = ui_fields::inspect(main_form(), controller.record, ui, {"node_name", "cam_name"});
    // `|=` always evaluates its right side; with `||` the button would vanish on a frame in which
    // a name was edited.
    if (scene != nullptr) changed |= character_auto_setup_button(ui, controller, *scene);
    return changed;
}

bool movement(InspectorUi& ui, CharacterControllerRecord& record) {
    bool changed = ui_fields::enum_combo_row(
        ui, "char_control_mode", "Control Mode",
        "Camera Relative: W/A/S/D relative to the camera, the character turns into the walking direction (re-run auto "
        "setup for the matching camera)\nTank + Camera Follow: A/D rotate, the camera swings in behind\nTank: A/D "
        "rotate, the camera stays\nFirst person always uses forward + strafe",
        record.control_mode);
    changed |= ui_fields::enum_combo_row(
        ui, "char_perspective", "Perspective",
        fmt::format("FirstAndThirdPerson: zooming in all the way switches to first person\nFirstPersonOnly: no "
                    "zoom\nThirdPersonOnly: zoom stops at {} m",
                    third_person_min_distance),
        record.perspective);
    // Comes after the combo is drawn, so the rows of a newly picked mode show in the same frame.
    switch (record.control_mode) {
        case CharControlMode::CameraRelative:
            changed |= ui_fields::inspect(main_form(), record, ui, {"turn_speed", "idle_turn"});
            // idle_turn is read after its checkbox was drawn, so this row is enabled or disabled
            // at once.
            changed |= character_idle_turn_speed_row(ui, record, record.idle_turn);
            break;
        case CharControlMode::CharacterRelativeChaseCam:
            changed |= ui_fields::inspect(main_form(), record, ui, {"rotation_follow_angle_speed"});
            break;
        case CharControlMode::Tank: break;
    }
    changed |= ui_fields::inspect(main_form(), record, ui,
                                  {"fade_speed", "movement_speed", "movement_speed_fast", "fly_speed", "fly_speed_fast",
                                   "rotation_speed", "rotation_offset", "fall_velocity", "fall_stop_height"});
    return changed;
}

bool animation(InspectorUi& ui, CharacterController& controller) {
    header_row(ui, "Animation", "how the clips interact with the movement the controller applies");
    if (controller.root_joint_name) {
        ui.label("Root Joint: " + *controller.root_joint_name);
    } else {
        ui.coloured_label("Root Joint: none found - in place has no effect", warning_orange);
    }
    CharAnimationSettings& settings = controller.record.animation;
    bool in_place = ui_fields::inspect(animation_form(), settings, ui, {"locomotion_in_place"});
    in_place |= character_cancel_axis_row(ui, settings, settings.locomotion_in_place);
    // Runs only on a frame with an edit to the switch or an axis, after both were written to the
    // settings.
    if (in_place) controller.apply_in_place();
    return in_place;
}

bool camera(InspectorUi& ui, CharacterController& controller, Scene* scene) {
    header_row(ui, "Camera",
               "a character bounding box is rebuilt from the animated pose every frame - aiming the camera at its "
               "center makes the view tremble");
    CharCameraSettings& settings = controller.record.camera;
    bool changed = ui_fields::inspect(camera_form(), settings, ui, {"eye_auto"});
    ui.same_line();
    // Two buttons in this panel read "Recalculate"; the id scope keeps them apart. It lasts to the
    // end of the if statement.
    if (IdScope eye(ui, "eye"); ui.button("Recalculate")) {
        // When the measurement fails the follow height is not copied, but the press still reports
        // a change.
        if (controller.auto_eye_height() && settings.follow_auto) settings.follow_offset = settings.eye_offset;
        changed = true;
    }
    changed |= ui_fields::inspect(camera_form(), settings, ui, {"eye_offset"});
    // The old value is kept to catch the moment the box goes from off to on; the eye height is
    // copied over only then.
    const bool follow_before = settings.follow_auto;
    changed |= ui_fields::inspect(camera_form(), settings, ui, {"follow_auto"});
    if (settings.follow_auto && !follow_before) settings.follow_offset = settings.eye_offset;
    changed |= character_follow_height_row(ui, settings, !settings.follow_auto);
    if (scene != nullptr) {
        Camera* found = scene->find_camera(controller.record.cam_name);
        // A camera without a controller and one with another kind of controller both give null,
        // and the row is left out. The checkbox edits the camera's controller, not the character's
        // record.
        auto* orbit = found != nullptr ? dynamic_cast<TargetRotationController*>(found->controller.get()) : nullptr;
        if (orbit != nullptr) {
            changed |= ui.checkbox("Aim At Bounding Box Center", orbit->use_bbox_center);
            ui.tooltip("off (recommended for characters): follow the node transform, which does not move with the "
                       "animation");
        }
    }
    return changed;
}

bool collision(InspectorUi& ui, CharacterController& controller, Scene* scene) {
    header_row(ui, "Collision Capsule", "ground and wall collision, replaces the old downwards raycast");
    CharCollisionSettings& settings = controller.record.collision;
    bool changed = ui_fields::inspect(collision_form(), settings, ui, {"capsule_auto"});
    ui.same_line();
    // True asks for the wider side of the node's bounds. The result, not the press, decides
    // whether this counts as a change.
    if (IdScope capsule(ui, "capsule"); ui.button("Recalculate")) changed |= controller.fit_capsule(true);
    changed |= ui_fields::inspect(collision_form(), settings, ui,
                                  {"capsule_radius", "capsule_half_height", "capsule_center_offset"});
    // Edits take effect at once: the capsule in force goes to the world every frame the panel shows.
    if (scene != nullptr && controller.record.node.resolved()) controller.register_capsule(*scene);
    // capsule_at reads none of these fields, so they can follow the hand-over of the capsule to
    // the world.
    changed |= ui_fields::inspect(collision_form(), settings, ui,
                                  {"offset", "slide", "snap_to_ground", "autostep_height", "autostep_min_width",
                                   "max_slope_climb_angle", "min_slope_slide_angle", "roll_height_factor",
                                   "crouch_height_factor", "push_bodies"});
    changed |= character_push_mass_row(ui, settings, settings.push_bodies);
    ui.label("The ground plane and the solver settings live on the scene, see Physics Settings there.");
    if (scene != nullptr && scene->physics_world) {
        const PhysicsWorld& world = *scene->physics_world;
        ui.label(fmt::format("Scene Colliders: {}", world.collider_count()));
        ui.same_line();
        ui.label(ui_fields::info_glyph);
        const SceneSyncCounts synced = world.last_sync_counts();
        ui.tooltip(fmt::format("synced last frame: {} / shape rebuilds: {}\n"
                               "both should be 0 while only the character moves",
                               synced.synced_bodies, synced.shape_rebuilds));
        ui.same_line();
        // No setting is edited here, so `changed` stays as it is.
        if (ui.button("Rebuild")) scene->readd_physics_nodes();
    }
    return changed;
}

}  // namespace

bool character_idle_turn_speed_row(InspectorUi& ui, CharacterControllerRecord& record, bool enabled) {
    // The scope lasts to the end of the function: a disabled row is still drawn but takes no
    // edits, so the rows below keep their place.
    DisabledScope scope(ui, !enabled);
    return ui_fields::inspect(main_form(), record, ui, {"idle_turn_speed"});
}

bool character_follow_height_row(InspectorUi& ui, CharCameraSettings& camera, bool enabled) {
    // The camera section passes the opposite of follow_auto: the height is set by hand only while
    // it does not follow the eye.
    DisabledScope scope(ui, !enabled);
    return ui_fields::inspect(camera_form(), camera, ui, {"follow_offset"});
}

bool character_push_mass_row(InspectorUi& ui, CharCollisionSettings& collision, bool enabled) {
    DisabledScope scope(ui, !enabled);
    return ui_fields::inspect(collision_form(), collision, ui, {"push_mass"});
}

bool character_cancel_axis_row(InspectorUi& ui, CharAnimationSettings& animation, bool enabled) {
    // The scope covers the label and the help glyph as well as the three axes.
    DisabledScope scope(ui, !enabled);
    ui.label("Cancel Axis: ");
    ui.same_line();
    const bool changed = ui_fields::inspect(animation_form(), animation, ui, {"in_place_x", "in_place_y", "in_place_z"});
    ui.same_line();
    ui.label(ui_fields::info_glyph);
    ui.tooltip("leave y off to keep the natural up/down bob of the hips");
    return changed;
}

bool character_auto_setup_button(InspectorUi& ui, CharacterController& controller, Scene& scene) {
    if (!ui.button("Run Auto Setup")) return false;
    // Copied because setup takes references: with the record's own strings, a write to the record
    // during set-up would change the arguments midway.
    const std::string node_name = controller.record.node_name;
    const std::string camera_name = controller.record.cam_name;
    // A failed set-up has logged its reason.
    (void)controller.setup(scene, node_name, camera_name);
    // Reports the press itself, whatever the outcome of set-up.
    return true;
}

bool character_controller_panel(SceneController& controller, const PanelContext& context, InspectorUi& ui) {
    // The reference must be to a CharacterController, as static_cast does not check it; the kind
    // table pairs this panel with that class.
    auto& character = static_cast<CharacterController&>(controller);
    CharacterControllerRecord& record = character.record;
    // context.scene may be null; the sections then leave out what needs a scene, such as the auto
    // setup button and the collider count.
    bool changed = targets(ui, character, context.scene);
    changed |= movement(ui, record);
    changed |= animation(ui, character);
    changed |= camera(ui, character, context.scene);
    changed |= collision(ui, character, context.scene);
    changed |= ui_fields::inspect(main_form(), record, ui,
                                  {"gravity", "jump_force", "max_fall_speed", "max_jumps", "fly_mode", "physics",
                                   "strafe", "update_only_on_move"});
    return changed;
}

}  // namespace tavik::inspector
