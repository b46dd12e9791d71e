/*
 * Shifts animation weights a little per update so that one clip gives way to another. A step works
 * on a copy of the node's component list: it looks up uuids that have no id yet, lowers the
 * outgoing weights and sums what is left, then raises the incoming weight. With `normalized` the
 * incoming weight depends on that sum, so the outgoing side has to go first. The weights live in
 * the animations, which are write-locked one at a time.
 */
#include "state/scene/components/animation_blending.hpp"

#include <algorithm>
#include <cmath>

#include "helper/console_log.hpp"
#include "helper/fatal.hpp"
#include "state/scene/components/animation_blending_json.hpp"
#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::components::animation_blending";

constexpr ComponentKind kind{
    .tag_name = AnimationBlending::tag,
    .label = "Animation Blending",
    .icon = "\u25D1",
    .type = &typeid(AnimationBlending),
    .make = [](std::string name) { return ComponentItem::make_as<AnimationBlending>(std::move(name)); },
    .menu = MenuSlot{.label = "Animation Blending", .position = 60, .flag = false},
    .read = &component_json::read_animation_blending,
    .write = &write_as<Component, AnimationBlending, &component_json::write_animation_blending>,
    .panel = &inspector::animation_blending_panel,
};
const ComponentKindRegistrar registrar{kind};

// Locks one animation component for the duration of a step.
struct LockedAnimation {
    WriteGuard<Component> guard;
    BlendedAnimationRole* role;
};

// `role` points into the component that `guard` keeps locked, so use it only while the
// LockedAnimation lives. A component without the role is fatal.
LockedAnimation lock_animation(const ComponentItem& item) {
    auto guard = item.write();
    auto* role = dynamic_cast<BlendedAnimationRole*>(guard.get());
    if (role == nullptr) fatal("animation blending: the component to fade is not an Animation");
    return {std::move(guard), role};
}

bool reached_end(const BlendedAnimationRole& a) { return !a.is_looped() && a.position() >= a.end_time(); }

// Tests the clock as well as the position, which may lag behind it: started at 1,000,000 and now
// at 3,000,000 with speed 1.5, 3 s of clip have passed, so a clip ending at 2.5 is over. A clock
// before the start counts as 0, since the unsigned difference would wrap.
bool still_plays(const BlendedAnimationRole& a, std::uint64_t now) {
    const auto start = a.start_time_us();
    if (!start) return false;
    if (a.is_looped()) return true;
    const double elapsed = now > *start ? static_cast<double>(now - *start) / 1'000'000.0 : 0.0;
    return a.position() < a.end_time() && elapsed * a.playback_speed() <= a.end_time();
}

// Lowers the weight by `step`, stops the animation once it is gone; answers
// its weight when it still plays, else 0.
float fade_out(BlendedAnimationRole& a, float step, std::uint64_t now) {
    a.set_animation_weight(std::max(a.animation_weight() - step, 0.0f));
    // Finishing clears the start time, so still_plays then fails and the answer is 0.
    if (a.animation_weight() < 1e-6f) a.finish();
    return still_plays(a, now) ? a.animation_weight() : 0.0f;
}

// Running blend-layer animations of the list, except the one with the id.
std::vector<ComponentItem> running_blend_layers(const std::vector<ComponentItem>& components,
                                                std::optional<std::uint32_t> except) {
    // Collects the items first, so that the read guards are gone before the caller takes write
    // guards on the same components.
    std::vector<ComponentItem> found;
    for (const ComponentItem& item : components) {
        auto c = item.read();
        const auto* role = dynamic_cast<const BlendedAnimationRole*>(c.get());
        if (role == nullptr || (except && c->id() == *except)) continue;
        if (role->start_time_us() && role->animation_layer_type() == AnimationLayerType::Blend) found.push_back(item);
    }
    return found;
}

}  // namespace

AnimationBlending::AnimationBlending(std::string name) : base_(ComponentBase::create(std::move(name), kind)) {
    base_.info = "The changes are applies on the Animation Component.\nIf there is no Animation Component: Nothing is "
                 "happening.";
}

void AnimationBlending::set_from(const Component* animation) {
    from = animation ? std::optional(animation->id()) : std::nullopt;
    from_uuid = animation ? std::optional(animation->base().uuid) : std::nullopt;
}

void AnimationBlending::set_to(const Component* animation) {
    to = animation ? std::optional(animation->id()) : std::nullopt;
    to_uuid = animation ? std::optional(animation->base().uuid) : std::nullopt;
}

void AnimationBlending::resolve(const std::vector<ComponentItem>& components, bool report) {
    auto resolve_one = [&](std::optional<std::uint32_t>& id, std::optional<std::string>& uuid) {
        if (id || !uuid) return;
        for (const ComponentItem& item : components) {
            auto c = item.read();
            if (c->base().uuid == *uuid && dynamic_cast<const BlendedAnimationRole*>(c.get()) != nullptr) {
                id = c->id();
                return;
            }
        }
        if (!report) return;
        log_error(log_target, "animation blending: no animation with the uuid {}", *uuid);
        // Forgetting the uuid stops the search and the error from repeating on later frames; the
        // side then counts as not named.
        uuid.reset();
    };
    resolve_one(from, from_uuid);
    resolve_one(to, to_uuid);
}

void AnimationBlending::setup(LoadContext& context) {
    // Stored ids belong to the run that wrote the file; only the uuids name the animations.
    from.reset();
    to.reset();
    // An animation may come later in the file, so a miss is not reported here and the uuid is kept
    // for step.
    resolve(context.components, false);
}

void AnimationBlending::update(const NodeItem& node, UpdateContext& context) {
    step(node, context.time_us, context.frame_factor);
}

void AnimationBlending::step(const NodeItem& node, std::uint64_t now, float f) {
    // The negated test also turns away a NaN speed, and the division below never sees a speed near
    // 0.
    if (!base_.is_enabled || !(std::abs(speed) >= 1e-6f)) return;
    // The node's read guard ends with this statement, so the node is not locked while its
    // animations are changed.
    const std::vector<ComponentItem> components = node.read()->components;
    if ((!from && from_uuid) || (!to && to_uuid)) resolve(components, true);
    if (from && to && *from == *to) {
        log_warning(log_target, "animation blending are equal");
        return;
    }
    // A frame factor of 1 counts as a sixtieth of a second: at speed 0.5 the step is 1/30, a whole
    // fade in 30 such frames.
    const float step = (f / 60.0f) / speed;

    float sum = 0.0f;
    if (from) {
        if (const ComponentItem item = component::find_by_id(components, *from)) {
            LockedAnimation a = lock_animation(item);
            sum = fade_out(*a.role, step, now);
        }
    } else {
        for (const ComponentItem& item : running_blend_layers(components, to)) {
            LockedAnimation a = lock_animation(item);
            sum += fade_out(*a.role, step, now);
        }
    }

    if (to) {
        if (const ComponentItem item = component::find_by_id(components, *to)) {
            LockedAnimation a = lock_animation(item);
            BlendedAnimationRole& in = *a.role;
            const bool running = in.start_time_us().has_value();
            // A running clip that has reached its end is left as it is, neither reweighted nor
            // restarted.
            if (!(running && reached_end(in))) {
                // An idle clip that has yet to play fades in from 0, whatever weight an earlier
                // run or the default of 1 left on it.
                const float held = running || reached_end(in) ? in.animation_weight() : 0.0f;
                // With 0.25 held and a step of 0.05 this gives 0.3; if the outgoing side still has
                // 0.4, normalizing lifts it to 0.6. With nothing fading out, it goes straight to
                // 1.
                float w = std::min(held + step, 1.0f);
                // Make up what the fading animations leave below a total of 1, never beyond 1.
                if (normalized && sum + w < 1.0f) w = std::max(w, 1.0f - sum);
                in.set_animation_weight(std::clamp(w, 0.0f, 1.0f));
                if (!reached_end(in)) in.play();
            }
        }
    } else {
        // `from` is left out because this step has already lowered it.
        for (const ComponentItem& item : running_blend_layers(components, from)) {
            LockedAnimation a = lock_animation(item);
            fade_out(*a.role, step, now);
        }
    }
}

}  // namespace tavik
