/*
 * Ties a character controller's stored record to a live scene and plays its clips. Attaching
 * resolves the node, runs set-up by name, puts the stored capsule and camera values back and only
 * then registers the capsule and places the camera. The node reference is resolved again at each
 * use, so work on the node is skipped once it is gone. play_clip drives the clip slots and the
 * fade component, which scene_cleared stops and empties, also on destruction.
 */
#include "state/scene/scene_controller/char_controller/character_controller.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "helper/console_log.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/animation_blending.hpp"
#include "state/scene/node.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/char_controller/character_controller_json.hpp"
#include "state/scene/scene_controller/char_controller/character_controller_panel.hpp"
#include "state/scene/scene_controller/scene_controller_registry.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::scene_controller::char_controller::character_controller";

constexpr SceneControllerKind kind{
    .tag_name = CharacterController::tag,
    .icon = CharacterController::icon,
    .make = [] { return std::unique_ptr<SceneController>(std::make_unique<CharacterController>()); },
    .menu = MenuSlot{.label = "Character Controller", .position = 10},
    .read = &character_json::read,
    .write = &write_as<SceneController, CharacterController, &character_json::write_controller>,
    .panel = &inspector::character_controller_panel,
};
const SceneControllerKindRegistrar registrar{kind};

NodeItem node_with_uuid(const std::vector<NodeItem>& nodes, const std::string& uuid) {
    for (const NodeItem& node : nodes)
        if (node.read()->uuid == uuid) return node;
    return {};
}

}  // namespace

CapsuleDimensions capsule_at(const CharCollisionSettings& collision, std::optional<float> factor) {
    const float r = collision.capsule_radius;
    const float h = collision.capsule_half_height;
    const float c = collision.capsule_center_offset;
    const float f = factor.value_or(1.0f);
    // No factor, NaN and anything from 1 up mean the full capsule.
    if (f >= 1.0f || std::isnan(f)) return {c, h, r};
    // Half the shortened length; the bottom stays where it was.
    const float t = std::max(f, 0.1f) * (h + r);
    // The radius is capped at the half length, so the straight part never goes negative. With c
    // 0.9, h 0.6, r 0.3 and f 0.5, t is 0.45: centre 0.45, half height 0.15, radius 0.3. With f
    // 0.2, t is 0.18 and a sphere of that radius is left.
    const float radius = std::isnan(t) ? r : std::min(r, t);
    return {c - h - r + t, t - radius, radius};
}

void CharacterController::attach(ControllerAttachContext& context) {
    if (record.rotation_follow) {
        record.control_mode = CharControlMode::CharacterRelativeChaseCam;
        // Cleared once translated, so a later attach does not override a mode chosen since.
        record.rotation_follow = false;
    }
    if (const std::string* uuid = record.node.id_text()) {
        const NodeItem node = node_with_uuid(context.nodes, *uuid);
        if (!node) log_warning(log_target, "CharacterController: node with id {} not found, falling back to the name", *uuid);
        // An id without a node leaves the reference empty; set-up by name below then has to bind
        // it.
        record.node = node ? RefOrValue<NodeItem>::value(node) : RefOrValue<NodeItem>::none();
    }
    if (record.node_name.empty()) return;
    // What the file holds wins over what set-up measures.
    const CharCollisionSettings collision = record.collision;
    const CharCameraSettings camera = record.camera;
    (void)setup(context.scene, std::string(record.node_name), std::string(record.cam_name));
    // Put back before the capsule is registered, since capsule() sizes it from the record. This
    // happens whether or not set-up succeeded.
    record.collision = collision;
    record.camera = camera;
    movement.pending_setup = false;
    register_capsule(context.scene);
    snap_camera(context.scene);
}

void CharacterController::register_capsule(Scene& scene) const {
    const NodeItem node = record.node.resolved();
    if (!node || !scene.physics_world) return;
    const CapsuleDimensions c = capsule();
    scene.physics_world->set_character_capsule(node, c.center, c.half_height, c.radius);
}

void CharacterController::run_mode_changed(Scene& scene, std::uint8_t old_mode, std::uint8_t new_mode) {
    (void)scene;
    if (old_mode != 3 || new_mode == 3) return;
    // Without a blend, play_clip first stops the node's other animations, so idle starts from time
    // zero with nothing left over.
    play_clip(CharClipKind::Idle, 0, ClipPlay{.blend = false, .looped = true, .reversed = false, .restart = true});
    movement.run_toggle = false;
    movement.vertical_speed = 0.0f;
    crouch_scale.reset();
    if (const NodeItem node = record.node.resolved()) node.write()->settings.visible = true;
}

void CharacterController::node_removed(const NodeItem& node) {
    const NodeItem own = record.node.resolved();
    if (own && own.read()->has_id_in_ancestry(node)) record.node = RefOrValue<NodeItem>::none();
}

// After a cleared scene the slots are already empty, so this second pass finds nothing to stop.
CharacterController::~CharacterController() { scene_cleared(); }

void CharacterController::scene_cleared() {
    auto stop = [](const ComponentItem& clip) {
        if (!clip) return;
        auto c = clip.write();
        if (auto* animation = component::as<Animation>(*c)) {
            animation->stop();
            animation->weight = 0.0f;
        }
    };
    // Relies on Idle being the first kind after None and Land the last. Action is left out because
    // slot() would give only its first entry; the list is walked below.
    for (CharClipKind k = CharClipKind::Idle; k <= CharClipKind::Land; k = CharClipKind(std::uint8_t(k) + 1))
        if (k != CharClipKind::Action) stop(clips.slot(k));
    for (const ComponentItem& clip : clips.actions) stop(clip);
    // The fade would start its clip again.
    if (blending) {
        auto b = blending.write();
        if (auto* fade = component::as<AnimationBlending>(*b)) {
            fade->set_from(nullptr);
            fade->set_to(nullptr);
        }
    }
    clips = CharacterClips{};
    blending = {};
    transformation = {};
}

void CharacterController::detach(Scene& scene) {
    const NodeItem node = record.node.resolved();
    if (node && scene.physics_world) scene.physics_world->remove_character(node.read()->id);
}

// --- The clip player.

void CharacterController::play_clip(CharClipKind kind, std::size_t action, const ClipPlay& play) {
    const NodeItem node = record.node.resolved();
    if (!node) return;
    // Happens before the slot is looked up, so a cut to an empty slot still stops what plays.
    if (!play.blend) node.read()->stop_animations();
    const ComponentItem clip = clips.slot(kind, action);
    // Blending into no clip fades out whatever plays.
    if (play.blend && blending && (clip || kind == CharClipKind::None)) {
        auto b = blending.write();
        if (auto* fade = component::as<AnimationBlending>(*b)) {
            fade->speed = record.fade_speed;
            fade->set_from(nullptr);
            fade->set_to(clip ? &*clip.read() : nullptr);
        }
    }
    if (!clip) return;
    auto c = clip.write();
    auto* animation = component::as<Animation>(*c);
    if (!animation) return;
    animation->looped = play.looped;
    animation->reverse = play.reversed;
    character_clips::set_speed(*animation, play.speed);
    if (play.restart) {
        animation->current_time = 0.0f;
        // set_speed takes a start of zero as not running and does not shift it; a clip without a
        // start gets none here.
        if (animation->start_time) animation->start_time = 0;
    }
    // A cut takes full weight at once; with a blend the weight is left to the fade.
    if (!play.blend) animation->weight = 1.0f;
    animation->play();
}

bool CharacterController::clip_running_before_end(CharClipKind kind, float margin) const {
    // The action index stays 0, so for Action this asks about the first entry only; action_running
    // covers the whole list.
    return character_clips::running_before_end(clips.slot(kind), margin);
}

bool CharacterController::action_running() const {
    return std::any_of(clips.actions.begin(), clips.actions.end(), [&](const ComponentItem& clip) {
        // fade_speed doubles as the margin: with 0.3, a 2 s action stops counting as running at
        // 1.7 s.
        return character_clips::running_before_end(clip, record.fade_speed);
    });
}

void CharacterController::adopt_node(const NodeItem& node) {
    record.node = RefOrValue<NodeItem>::value(node);
    // attach sets up by the name and returns early when it is empty, so the name must follow the
    // node.
    record.node_name = node.read()->name;
}

}  // namespace tavik
