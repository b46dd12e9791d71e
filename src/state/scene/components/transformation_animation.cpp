/*
 * Moves, turns and resizes a node's or an instance's Transformation by a fixed step on each
 * update. Both update methods look up the first Transformation in the component list they are
 * given and hand it to apply, which checks the key, takes write access and makes the steps through
 * the Transformation's own methods. The steps stay as they were set, and the movement builds up in
 * the target. The kind record ties the class to its menu entry, JSON functions and panel.
 */
#include "state/scene/components/transformation_animation.hpp"

#include <cmath>

#include "helper/fatal.hpp"
#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/key_gate.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/components/transformation_animation_json.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

constexpr ComponentKind kind{
    .tag_name = TransformationAnimation::tag,
    .label = "Transform. Animation",
    .icon = "\U0001F6A4",
    .type = &typeid(TransformationAnimation),
    .make =
        [](std::string name) {
            // All three vectors start at zero, the scale too, because it is a step to add and not
            // a factor. A component made here therefore leaves its target's values alone until
            // someone edits it.
            return ComponentItem::make_as<TransformationAnimation>(std::move(name), glm::vec3(0.0f), glm::vec3(0.0f),
                                                                   glm::vec3(0.0f));
        },
    .menu = MenuSlot{.label = "Transform Animation", .position = 40, .flag = true},
    .read = &component_json::read_transformation_animation,
    .write = &write_as<Component, TransformationAnimation, &component_json::write_transformation_animation>,
    .panel = &inspector::transformation_animation_panel,
};
const ComponentKindRegistrar registrar{kind};

// Steps are compared with this before the frame factor is applied, so a step of 5e-7 is left out
// even at a factor of 10.
constexpr float step_limit = 1e-6f;

bool any_at_least(const glm::vec3& v) {
    return std::abs(v.x) >= step_limit || std::abs(v.y) >= step_limit || std::abs(v.z) >= step_limit;
}
// The identity passes this test because its w is 1; only a quaternion with all four components
// near zero counts as no turn.
bool any_at_least(const glm::quat& q) {
    return std::abs(q.x) >= step_limit || std::abs(q.y) >= step_limit || std::abs(q.z) >= step_limit ||
           std::abs(q.w) >= step_limit;
}

}  // namespace

TransformationAnimation::TransformationAnimation(std::string name, glm::vec3 translation, glm::vec3 rotation,
                                                 glm::vec3 scale)
    : base_(ComponentBase::create(std::move(name), kind)) {
    base_.info = "The changes are applies on the Transform Component.\nThey are multiplied by frame_scale for each "
                 "frame.\nIf there is no Transform Component: Nothing is happening.";
    data.translation = translation;
    data.rotation = rotation;
    data.scale = scale;
}

void TransformationAnimation::set_enabled(bool enabled) {
    // Setting the flag to the value it already has must not raise `changed`.
    if (base_.is_enabled == enabled) return;
    base_.is_enabled = enabled;
    changed = true;
}

void TransformationAnimation::update(const NodeItem& node, UpdateContext& context) {
    // The handle is copied out first, so the access from node.read() ends with this statement and
    // is not held while apply writes to the component.
    const ComponentItem transformation = component::find_first<Transformation>(node.read()->components);
    apply(transformation, context.input, context.frame_factor);
}

void TransformationAnimation::update_instance(const NodeItem&, const InstanceItem& instance, UpdateContext& context) {
    // The search covers the instance's own components; the node is not consulted.
    const ComponentItem transformation = component::find_first<Transformation>(instance.read()->components);
    apply(transformation, context.input, context.frame_factor);
}

void TransformationAnimation::apply(const ComponentItem& transformation, const input::InputState* input,
                                    float f) const {
    // An empty handle is a normal case, an owner without a Transformation, and ends quietly before
    // any write access is taken.
    if (!key_gate_open(keyboard_key, input) || !transformation) return;
    // Held to the end of the function, so all the steps below happen under one write access.
    auto guard = transformation.write();
    auto* t = component::as<Transformation>(*guard);
    // Unlike a missing target, a component of another type means the caller broke the contract, so
    // this does not return quietly.
    if (t == nullptr) fatal("transformation animation: the component to move is not a Transformation");

    // A vector below the limit stays empty, which tells apply_delta to skip that part. With a
    // translation of (0.5, 0, 0) and f = 2 the target moves by 1.0 along x.
    std::optional<glm::vec3> translation, rotation;
    if (any_at_least(data.translation)) translation = data.translation * f;
    if (any_at_least(data.rotation)) rotation = data.rotation * f;
    t->apply_delta(translation, std::nullopt, rotation);
    // Scale goes through its own call, with multiply off, so the step is added to the present
    // scale: 1.0 with a step of 0.01 and f = 2 becomes 1.02.
    if (any_at_least(data.scale)) t->scale(data.scale * f, false);
    // The quaternion is passed on without f, so this turn depends on the number of calls and not
    // on the frame time.
    if (data.rotation_quat && any_at_least(*data.rotation_quat)) t->rotate(*data.rotation_quat, false);
}

}  // namespace tavik
