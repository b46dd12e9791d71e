// Binding a character controller to its model: node and camera by name, the
// orbit camera, the clips, the blending and Transformation components, the
// capsule from the model's bounds and its registration with the physics world.

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "state/scene/camera_controller/target_rotation_controller.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/animation_blending.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/joint.hpp"
#include "state/scene/components/scene_roles.hpp"
#include "state/scene/node.hpp"
#include "state/scene/node_walk.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/char_controller/character_controller.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::scene_controller::char_controller::character_setup";

// A word start before a joint's name part: the name's start or a separator.
constexpr std::string_view word_start = "(^|[:._ -])";

// The tail is matched at a word start, ignoring case: "head$" accepts "Head" and "rig:Head" but
// not "Forehead".
std::string joint_pattern(std::string_view tail) { return fmt::format("(?i){}{}", word_start, tail); }

// The first node below `root` matching one of the patterns, tried in order.
NodeItem first_named(const NodeItem& root, std::initializer_list<std::string_view> tails) {
    // An empty root is a normal case: a model without an animated node reaches this through
    // find_root_joint and auto_eye_height.
    if (!root) return {};
    auto node = root.read();
    // Each pattern searches the whole subtree before the next one is tried, so list order outranks
    // depth: a "Head" joint wins over a "Neck" that sits closer to the root.
    for (std::string_view tail : tails)
        if (NodeItem found = node->find_node_by_name_pattern(joint_pattern(tail))) return found;
    return {};
}

float world_height(const NodeItem& node) { return node.read()->world_transform()[3].y; }

TargetRotationController* orbit_of(Camera* camera) {
    return camera ? dynamic_cast<TargetRotationController*>(camera->controller.get()) : nullptr;
}

// Recomputes the bounds of the skinned meshes from the current joint matrices. fit_capsule calls
// it before measuring, since the box would otherwise describe an earlier pose.
void refresh_skin_bounds(const NodeItem& root) {
    for (const NodeItem& item : node::collect_nodes_recursive({root})) {
        const std::vector<ComponentItem> meshes = component::find_all<MeshSkinRole>(item.read()->components);
        if (meshes.empty()) continue;
        const auto matrices = node::compute_skin_joint_matrices(item, true);
        if (!matrices) continue;
        for (const ComponentItem& mesh : meshes) {
            auto m = mesh.write();
            component::as<MeshSkinRole>(*m)->update_skin_bounds(*matrices);
        }
    }
}

}  // namespace

// The filter accepts joints and whatever does not hang directly from a joint. It turns down a
// non-joint node whose parent is a joint, such as a sword placed under a hand joint. The joints
// are kept as weak references, so the filter does not keep a removed model alive.
std::shared_ptr<const NodeFilter> joint_bounds_filter(const NodeItem& character) {
    // The joints are taken now, before any bounds walk: the walk holds a node's
    // lock while it asks about its child, so the filter must not read the parent.
    std::vector<WeakShared<Node>> joints;
    for (const NodeItem& node : Scene::collect_nodes_recursive({character}))
        if (component::find_first<Joint>(node.read()->components)) joints.push_back(node.weak());
    return std::make_shared<const NodeFilter>([joints = std::move(joints)](const NodeItem& node) {
        // The inner scope releases the node's lock before the parent is compared with the joints.
        NodeItem parent;
        {
            auto n = node.read();
            if (component::find_first<Joint>(n->components)) return true;
            parent = n->parent_node();
        }
        if (!parent) return true;
        return std::none_of(joints.begin(), joints.end(),
                            [&](const WeakShared<Node>& joint) { return parent.same(joint.lock()); });
    });
}

// Both lookups come first, so a missing node or camera returns an error with the record and scene
// untouched. After that the order matters: the node goes into the record before the capsule fit
// and the id collection, which resolve it from there, and the camera gets its orbit before
// snap_camera looks for it.
Status CharacterController::setup(Scene& scene, const std::string& node_name, const std::string& camera_name) {
    const NodeItem node = node::find_node_by_name(scene.nodes, node_name);
    if (!node) {
        log_error(log_target, "auto setup failed - node not found");
        return Error("auto setup failed - node not found");
    }
    Camera* camera = scene.find_camera(camera_name);
    if (camera == nullptr) {
        log_error(log_target, "auto setup failed - camera not found");
        return Error("auto setup failed - camera not found");
    }
    record.node = RefOrValue<NodeItem>::value(node);
    record.node_name = node.read()->name;
    camera->node = RefOrValue<NodeItem>::value(node);
    // The name of the camera actually found is stored, because apply_perspective and snap_camera
    // look it up again by this name.
    record.cam_name = camera->name;

    auto orbit = std::make_unique<TargetRotationController>();
    orbit->data.radius = 6.0f;
    orbit->data.alpha = 0.0f;
    orbit->data.beta = 0.44879895f;  // π/7
    // A starting value: snap_camera at the end of set-up runs apply_perspective, which replaces it
    // with the eye height when follow_auto is on or the radius is zero.
    orbit->data.offset.y = record.camera.follow_offset;
    orbit->data.dirty = true;
    orbit->lateral_offset = record.control_mode == CharControlMode::CameraRelative ? -0.5f : 0.0f;
    orbit->follow_smoothing = 0.05f;
    orbit->follow_smoothing_vertical = 0.1f;
    orbit->use_bbox_center = false;
    orbit->collision_check = true;
    orbit->bounds_filter = joint_bounds_filter(node);
    // The camera takes ownership and its previous controller is destroyed; later code reaches the
    // orbit through orbit_of.
    camera->controller = std::move(orbit);

    animation_node = Node::find_animated_node(node);
    // Cleared first so that a repeated set-up does not hold on to the blending of an earlier
    // model. A blending component already on the animated node is reused instead of adding a
    // second one.
    blending = {};
    if (animation_node) {
        auto holder = animation_node.write();
        blending = component::find_first<AnimationBlending>(holder->components);
        if (!blending) {
            blending = ComponentItem::make_as<AnimationBlending>("Animation Blending");
            holder->components.insert(holder->components.begin(), blending);
        }
    }
    // Must precede apply_in_place, which walks the locomotion clips found here.
    clips = character_clips::find(node);
    if (blending)
        if (auto* b = component::as<AnimationBlending>(*blending.write())) {
            const NodeItem root = find_root_joint(animation_node);
            b->root_joint = root ? root.weak() : WeakShared<Node>();
        }
    apply_in_place();
    {
        auto n = node.write();
        transformation = component::find_transformation(n->components);
        if (!transformation) {
            transformation = ComponentItem::make_as<Transformation>("Transformation");
            n->add_component(transformation);
        }
    }
    if (record.collision.capsule_auto) fit_capsule(false);
    // The first update measures again on the posed model: the capsule, the eye
    // and the follow height, each as its own automatic setting says.
    movement.pending_setup = true;
    // The ids must be complete before add_character_nodes receives them below.
    collect_own_node_ids();
    if (PhysicsWorld* world = scene.physics_world.get()) {
        if (world->collider_count() == 0)
            log_info(log_target, "character controller: built {} scene colliders", scene.readd_physics_nodes());
        // By now the scene's colliders exist: a world with none had them built just above, inside
        // the arguments of the log call, so that call cannot be dropped as mere logging.
        world->add_character_nodes(own_node_ids);
    }
    register_capsule(scene);
    play_clip(CharClipKind::Idle, 0, ClipPlay{.blend = false, .looped = true, .reversed = false, .restart = false});
    snap_camera(scene);
    return Status{};
}

// Derives an upright capsule from the world box. A box 0.6 wide, 1.8 high and 0.4 deep, standing
// on the node origin, gives radius 0.2, half height 0.9 - 0.2 = 0.7 and centre offset 0.9; with
// use_wider_side the radius is 0.3 and the half height 0.6. On false the three capsule values stay
// as they were.
bool CharacterController::fit_capsule(bool use_wider_side) {
    const NodeItem node = record.node.resolved();
    if (!node) return false;
    refresh_skin_bounds(node);
    std::optional<BoundingBox> box;
    float feet = 0.0f;
    {
        auto n = node.read();
        box = n->world_bounding_box(false, 0, true, nullptr);
        feet = n->world_transform()[3].y;
    }
    if (!box) return false;
    const glm::vec3 size = box->max - box->min;
    const float half = std::max(size.y, 0.02f) * 0.5f;
    // Leaves at least about 0.01 for the cylinder's half. The check below needs this limit to
    // reach 0.01, so a model under roughly 0.04 high is refused. That check is written negated so
    // that a NaN height fails it too.
    const float largest = half - 0.01f;
    const float side = use_wider_side ? std::max(size.x, size.z) : std::min(size.x, size.z);
    // A model too low for any radius, or with bounds that are no numbers, keeps its capsule.
    if (!(largest >= 0.01f) || !std::isfinite(side)) {
        log_warning(log_target, "character controller: the model is too small to fit a capsule, keeping the capsule");
        return false;
    }
    // The check above guarantees the ordered limits std::clamp requires. A model 2 wide, 2 deep
    // and 1 high is cut from radius 1 to 0.49.
    const float radius = std::clamp(side * 0.5f, 0.01f, largest);
    const float half_height = std::max(half - radius, 0.0f);
    if (!(half_height > 0.0f)) {
        log_warning(log_target, "character controller: the model is no taller than it is wide, keeping the capsule");
        return false;
    }
    record.collision.capsule_radius = radius;
    record.collision.capsule_half_height = half_height;
    // Measured from the node origin, not the box bottom, so a model whose origin lies above its
    // soles still gets a centred capsule.
    record.collision.capsule_center_offset = (box->min.y + box->max.y) * 0.5f - feet;
    return true;
}

// Takes the eye height as the joint's height above the node origin: a joint at 1.7 over a node at
// 0.1 gives 1.6. Eye joints are preferred, then head, then neck. Without a joint, or with one not
// above the origin, eye_offset is kept.
bool CharacterController::auto_eye_height() {
    const NodeItem node = record.node.resolved();
    const NodeItem joint = first_named(animation_node, {"(left)?eye(_?l)?$", "head$", "head[0-9]+$", "headtop", "neck"});
    if (!node || !joint) return false;
    const float h = world_height(joint) - world_height(node);
    if (!(h > 0.0f)) return false;
    record.camera.eye_offset = h;
    return true;
}

NodeItem CharacterController::find_root_joint(const NodeItem& animation_node) {
    // From the most to the least specific root: "Bip01" and "Bip001 Pelvis" match the second
    // pattern, and a spine joint is the last resort.
    return first_named(animation_node,
                       {"root$", "bip0*1([:._ -]?pelvis)?$", "(hips?|pelvis)$", "(torso|abdomen)$", "spine"});
}

void CharacterController::apply_in_place() {
    const NodeItem root = find_root_joint(animation_node);
    root_joint_name = root ? std::optional(root.read()->name) : std::nullopt;
    const CharAnimationSettings& settings = record.animation;
    for (const ComponentItem& clip : clips.locomotion()) {
        auto c = clip.write();
        auto* animation = component::as<Animation>(*c);
        if (!animation) continue;
        if (root && settings.locomotion_in_place) {
            animation->in_place_joint_node = RefOrValue<NodeItem>::value(root);
            animation->in_place_axis = {settings.in_place_x, settings.in_place_y, settings.in_place_z};
        } else {
            // Clears the joint an earlier call may have set, so switching the setting off and
            // calling again takes effect.
            animation->in_place_joint_node = RefOrValue<NodeItem>::none();
        }
    }
}

// Rebuilt from scratch; the set stays empty when the node no longer resolves.
void CharacterController::collect_own_node_ids() {
    own_node_ids.clear();
    const NodeItem node = record.node.resolved();
    if (!node) return;
    for (std::uint32_t id : node::collect_node_ids_recursive({node})) own_node_ids.insert(id);
}

void CharacterController::apply_perspective(Scene& scene) {
    if (TargetRotationController* orbit = orbit_of(scene.find_camera(record.cam_name))) apply_perspective(*orbit);
}

// A radius of zero means first person. The mode sets the distance limits and moves a radius that
// contradicts it, then the pivot height follows from the resulting radius. The orbit is marked
// dirty just when a value changes.
void CharacterController::apply_perspective(TargetRotationController& orbit) const {
    switch (record.perspective) {
        case CharPerspective::FirstAndThirdPerson: orbit.min_radius = 0.0f; break;
        case CharPerspective::FirstPersonOnly:
            orbit.min_radius = 0.0f;
            orbit.max_radius = 0.0f;
            if (std::abs(orbit.data.radius) >= 1e-6f) {
                orbit.data.radius = 0.0f;
                orbit.data.dirty = true;
            }
            break;
        case CharPerspective::ThirdPersonOnly:
            orbit.min_radius = 1.0f;
            // Coming from first person, the camera backs out to the same distance set-up starts
            // with.
            if (std::abs(orbit.data.radius) < 1e-6f) {
                orbit.data.radius = 6.0f;
                orbit.data.dirty = true;
            }
            break;
    }
    // A maximum of zero is what FirstPersonOnly leaves behind; without reopening it, the camera
    // could not zoom out after a mode change.
    if (record.perspective != CharPerspective::FirstPersonOnly && std::abs(orbit.max_radius) < 1e-6f)
        orbit.max_radius = 1000.0f;
    const bool eye = std::abs(orbit.data.radius) < 1e-6f || record.camera.follow_auto;
    const float height = eye ? record.camera.eye_offset : record.camera.follow_offset;
    // Compared in whole millionths, so smaller differences within one step do not mark the orbit
    // dirty.
    if (std::trunc(height * 1e6f) != std::trunc(orbit.data.offset.y * 1e6f)) {
        orbit.data.offset.y = height;
        orbit.data.dirty = true;
    }
}

// Puts the camera at its final place at once. The perspective is applied first because it sets the
// height the pivot is computed from.
void CharacterController::snap_camera(Scene& scene) {
    apply_perspective(scene);
    Camera* camera = scene.find_camera(record.cam_name);
    TargetRotationController* orbit = orbit_of(camera);
    const NodeItem target = camera ? camera->node.resolved() : NodeItem{};
    if (!orbit || !target) return;
    // One step without time: the pivot is where it will be, unsmoothed.
    orbit->first_update = false;
    orbit->smoothed_pivot = orbit->pivot(target);
    orbit->data.dirty = true;
    UpdateContext context;
    orbit->update_camera(target, &scene, context, camera->data, 0.0f);
    camera->update_projection();
}

}  // namespace tavik
