/*
 * Moves a linear phase by one step per frame and writes its eased value into a MorphTarget of the
 * same node. update passes the frame to step, which finds the target, lets advance move `weight`,
 * and writes only when the result differs from what the target holds. After loading, setup has to
 * run before the first step, because it discards the id read from the file; step then makes one
 * last attempt to resolve the uuid.
 */
#include "state/scene/components/morph_target_animation.hpp"

#include <cmath>

#include "helper/checked.hpp"
#include "helper/console_log.hpp"
#include "helper/fatal.hpp"
#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/key_gate.hpp"
#include "state/scene/components/morph_target.hpp"
#include "state/scene/components/morph_target_animation_json.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::components::morph_target_animation";

constexpr ComponentKind kind{
    .tag_name = MorphTargetAnimation::tag,
    .label = "Morph T. Animation",
    .icon = "\u263A",
    .type = &typeid(MorphTargetAnimation),
    .make = [](std::string name) { return ComponentItem::make_as<MorphTargetAnimation>(std::move(name)); },
    .menu = MenuSlot{.label = "Morph Target Animation", .position = 50, .flag = false},
    .read = &component_json::read_morph_target_animation,
    .write = &write_as<Component, MorphTargetAnimation, &component_json::write_morph_target_animation>,
    .panel = &inspector::morph_target_animation_panel,
};
// Constructed at namespace scope, so no explicit call is needed; `kind` is constexpr and therefore
// ready before this runs.
const ComponentKindRegistrar registrar{kind};

// Weights closer than a millionth are not written again.
bool same_at_micro(float a, float b) {
    // Both weights are cut to whole millionths: 0.2500002 and 0.2500007 both give 250000 and count
    // as equal. NaN counts as different, so a NaN held by the target is overwritten.
    if (std::isnan(a) || std::isnan(b)) return false;
    return std::trunc(static_cast<double>(a) * 1'000'000.0) == std::trunc(static_cast<double>(b) * 1'000'000.0);
}

}  // namespace

MorphTargetAnimation::MorphTargetAnimation(std::string name)
    : base_(ComponentBase::create(std::move(name), kind)) {
    base_.info = "The changes are applies on the Morph Target Component.\nThey are applied for each frame.\nIf there "
                 "is no Morph Target Component: Nothing is happening.";
}

MorphTargetAnimation::MorphTargetAnimation(const MorphTargetAnimation& s, ComponentBase base)
    : target_id(s.target_id), target_uuid(s.target_uuid), looped(s.looped), ping_pong(s.ping_pong),
      easing(s.easing), from(s.from), to(s.to), speed(s.speed), direction(s.direction), weight(s.weight),
      keyboard_key(s.keyboard_key), base_(std::move(base)) {}

ComponentItem MorphTargetAnimation::duplicate() const {
    // The copying constructor is private, so std::make_unique could not call it. Phase and
    // direction are copied too, and the duplicate continues from the same point.
    return ComponentItem(std::unique_ptr<Component>(new MorphTargetAnimation(*this, base_.duplicate())));
}

// Both are set together because step looks the target up by id alone, while after a load only the
// uuid is left.
void MorphTargetAnimation::set_target(const MorphTarget& target) {
    target_id = target.id();
    target_uuid = target.base().uuid;
}

// Needs `target_uuid` to be set, which both callers check first. On a miss `target_id` keeps its
// value.
bool MorphTargetAnimation::resolve_target(const std::vector<ComponentItem>& components) {
    for (const ComponentItem& item : components) {
        auto c = item.read();
        if (c->base().uuid == *target_uuid && component::as<MorphTarget>(*c) != nullptr) {
            target_id = c->id();
            return true;
        }
    }
    return false;
}

void MorphTargetAnimation::setup(LoadContext& context) {
    // A stored id belongs to the run that wrote the file; only the uuid names the target.
    target_id.reset();
    if (target_uuid) resolve_target(context.components);
}

void MorphTargetAnimation::update(const NodeItem& node, UpdateContext& context) {
    step(node, context.input, context.frame_factor);
}

// Carries the overshoot past a bound along instead of dropping it. With from 0, to 1 and forward
// motion, 1.005 becomes 0.995 and flips `direction` under ping-pong, or becomes 0.005 in a plain
// loop. Without looping the final clamp holds the phase at the end; it also catches an overshoot
// longer than the range itself.
float MorphTargetAnimation::advance(float f) {
    float v = speed * direction * f + checked::nan_max(weight, from);
    if (looped && ping_pong) {
        if (v > to) {
            direction = -1.0f;
            v = to - (v - to);
        } else if (v < from) {
            direction = 1.0f;
            v = 2.0f * from - v;
        }
    } else if (looped) {
        if (v > to) {
            v = direction > 0.0f ? (v - to) + from : to - (v - to);
        } else if (v < from) {
            v = direction > 0.0f ? 2.0f * from - v : to - (from - v);
        }
    }
    return checked::clamp(v, from, to);
}

void MorphTargetAnimation::step(const NodeItem& node, const input::InputState* input, float f) {
    if (!base_.is_enabled) return;
    if (!target_id && target_uuid) {
        if (!resolve_target(node.read()->components)) {
            log_error(log_target, "morph target animation: no morph target with the uuid {}", *target_uuid);
            // Cleared after the message has used it, so the error is logged once and not on every
            // frame.
            target_uuid.reset();
        }
    }
    if (!target_id || !key_gate_open(keyboard_key, input)) return;
    if (from > to) return;  // an empty range: nothing sensible to move

    // The node's read guard ends with this statement, before the target is locked for writing.
    ComponentItem target = component::find_by_id(node.read()->components, *target_id);
    if (!target) return;
    auto guard = target.write();
    auto* morph = component::as<MorphTarget>(*guard);
    if (morph == nullptr) fatal("morph target animation: the target component is not a MorphTarget");

    weight = advance(f);
    const float span = to - from;
    // With from 0.2, to 0.6 and weight 0.3 the phase is 0.25; a curve that maps it to 0.0625 gives
    // 0.225. The result is not stored in `weight`, or the curve would be applied again on the next
    // frame. A span under 1e-6 skips the division.
    const float eased = std::abs(span) >= 1e-6f ? from + span * easing::apply(easing, (weight - from) / span) : weight;
    if (!same_at_micro(eased, morph->data.weight)) morph->set_weight(eased);
}

}  // namespace tavik
