/*
 * Turns a joint towards a point by driving the first channel of an animation component on the
 * node, not by writing to the joint itself. Each update resolves the joint if it is still a name
 * or uuid, creates the animation if wanted, then computes a rotation from the joint's current
 * world position and hands it over. The rest rotation captured during setup is the basis of that
 * calculation, so no aiming happens before it exists.
 */
#include "state/scene/components/look_at.hpp"

#include <cmath>

#include "helper/console_log.hpp"
#include "helper/fatal.hpp"
#include "helper/math.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/look_at_json.hpp"
#include "state/scene/node.hpp"
#include "state/scene/node_walk.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::components::look_at";

constexpr ComponentKind kind{
    .tag_name = LookAt::tag,
    .label = "Look at",
    .icon = "\u25CE",
    .type = &typeid(LookAt),
    .make = [](std::string name) { return ComponentItem::make_as<LookAt>(std::move(name)); },
    .menu = MenuSlot{.label = "Look At", .position = 90, .flag = true},
    .read = &component_json::read_look_at,
    .write = &write_as<Component, LookAt, &component_json::write_look_at>,
    .panel = &inspector::look_at_panel,
};
const ComponentKindRegistrar registrar{kind};

// Equals the inverse only for unit quaternions, which is how it is used here.
glm::quat conjugate(const glm::quat& q) { return glm::quat(q.w, -q.x, -q.y, -q.z); }

}  // namespace

LookAt::LookAt(std::string name) : base_(ComponentBase::create(std::move(name), kind)) {}

glm::vec3 LookAt::aim_point() const {
    // The offset is dropped only when all three axes are below 1e-6; one larger axis is enough to
    // apply it whole.
    const bool no_offset = std::abs(offset.x) < 1e-6f && std::abs(offset.y) < 1e-6f && std::abs(offset.z) < 1e-6f;
    return no_offset ? target_pos : target_pos + offset;
}

std::optional<glm::quat> LookAt::aim_rotation(const glm::mat4& joint_world,
                                              const std::optional<glm::mat4>& model_root_world,
                                              const glm::vec3& aim_point, const glm::quat& rest_rotation,
                                              const glm::quat& rest_rotation_inverse) {
    const glm::vec3 joint_position(joint_world[3]);
    const glm::vec3 towards = aim_point - joint_position;
    const float distance = glm::length(towards);
    // The negated comparison also rejects a NaN distance. A zero distance would otherwise divide
    // by zero below.
    if (!(distance > 0.0f) || !std::isfinite(distance)) return std::nullopt;
    const glm::quat look = math::look_rotation(towards / distance, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat reference = model_root_world ? math::rotation_from_matrix(*model_root_world) : math::identity_quat;
    // Applied right to left: rest rotation, look direction, removal of the model root's rotation,
    // then removal of the rest rotation. With an identity rest rotation and no model root the
    // result is simply the look rotation.
    return rest_rotation_inverse * conjugate(reference) * look * rest_rotation;
}

// Needs a target that is still an id. Only nodes below the given one are searched, and a failed
// search leaves the id in place, so the next update tries again.
void LookAt::resolve_joint(const NodeItem& node) {
    const std::string key = *target_joint_item.id_text();
    const std::vector<NodeItem> below = node::collect_nodes_recursive(node.read()->children);
    // Two full passes: a uuid match anywhere below wins over a name match that comes earlier in
    // the list.
    for (bool by_uuid : {true, false}) {
        for (const NodeItem& candidate : below) {
            auto n = candidate.read();
            if ((by_uuid ? n->uuid : n->name) == key) {
                target_joint_item = RefOrValue<NodeItem>::value(candidate);
                return;
            }
        }
    }
}

// Runs until animation_id is set, after which update no longer calls it. It takes the node's write
// lock, so the caller must hold no guard on that node.
void LookAt::auto_setup_animation(const NodeItem& node) {
    if (target_joint_item.is_none()) {
        log_warning(log_target, "LookAt::setup() called but target_joint_item is None");
        return;
    }
    if (!target_joint_item.is_value()) return;
    const NodeItem& joint = target_joint_item.unwrap();
    ComponentItem animation =
        Animation::new_pose("Look At Animation (Auto Setup)", joint, std::nullopt, math::identity_quat, std::nullopt);
    component::as<Animation>(*animation.write())->layer_type = AnimationLayerType::AdditiveComponentAbsolute;
    // The id has to be read before the handle is moved into the node on the next line.
    animation_id = animation.read()->id();
    node.write()->add_component(std::move(animation));
    // Captured once, from the joint's pose at setup; later updates reuse it rather than measuring
    // a joint that the animation has already turned.
    rest_rotation = math::rotation_from_matrix(Node::transform_to_model_root(joint));
    rest_rotation_inverse = conjugate(*rest_rotation);
}

void LookAt::update(const NodeItem& node, UpdateContext&) {
    if (!base_.is_enabled || target_joint_item.is_none()) return;
    if (target_joint_item.is_id()) resolve_joint(node);
    if (!target_joint_item.is_value()) return;  // the joint is not there (yet)
    if (!animation_id && auto_setup) auto_setup_animation(node);
    if (!rest_rotation || !rest_rotation_inverse || !animation_id) return;

    // The animation is looked up by id on every update, so one that has left the node merely ends
    // the update.
    const ComponentItem animation = component::find_by_id(node.read()->components, *animation_id);
    if (!animation) return;
    {
        // This block limits the read guard's life: it must be released before the write guard on
        // the same animation is taken further down.
        auto c = animation.read();
        const auto* role = dynamic_cast<const LookAtAnimationRole*>(c.get());
        if (role == nullptr) fatal("look at: the component of animation_id is not an Animation");
        if (role->animation_layer_type() != AnimationLayerType::AdditiveComponentAbsolute) {
            log_warning(log_target, "look at: animation is not of layer type AdditiveComponentAbsolute - not supported");
            return;
        }
    }

    const NodeItem& joint = target_joint_item.unwrap();
    const glm::mat4 joint_world = joint.read()->world_transform();
    const NodeItem model_root = Node::find_model_root(joint);
    std::optional<glm::mat4> model_root_world;
    // Without a model root the value stays empty, and the aim is then computed against the
    // identity rotation.
    if (model_root) model_root_world = model_root.read()->world_transform();

    const auto rotation = aim_rotation(joint_world, model_root_world, aim_point(), *rest_rotation, *rest_rotation_inverse);
    if (!rotation) return;  // aiming at the joint itself gives no direction
    auto c = animation.write();
    auto* role = dynamic_cast<LookAtAnimationRole*>(c.get());
    role->play();
    role->set_first_channel_rotation(*rotation);
}

bool LookAt::on_node_removed(const NodeItem& removed) {
    if (!target_joint_item.is_value()) return false;  // a name or uuid is never cleared here
    // The id is copied out so that the first guard is gone before the second read, which may be on
    // the very same node.
    const std::uint32_t joint_id = target_joint_item.unwrap().read()->id;
    if (joint_id != removed.read()->id) return false;
    target_joint_item = RefOrValue<NodeItem>::none();
    return true;
}

}  // namespace tavik
