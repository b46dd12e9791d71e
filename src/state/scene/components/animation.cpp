/*
 * Plays keyframe clips onto the joints, transformations and morph targets of nodes. An update
 * turns the clock into a clip time, samples the channels there, merges those that hit the same
 * component, and delivers the pose: joints collect weighted samples, transformations blend
 * weighted sums with their stored pose. Several animations may reach one component in a frame, so
 * a frame number kept on the target tells the first of them to clear the old pose. Node and sound
 * references given as text must be resolved before they take effect.
 */
#include "state/scene/components/animation.hpp"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "helper/checked.hpp"
#include "helper/console_log.hpp"
#include "state/scene/components/animation_json.hpp"
#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/joint.hpp"
#include "state/scene/components/morph_target.hpp"
#include "state/scene/components/scene_roles.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/node_walk.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::components::animation";

constexpr ComponentKind kind{
    .tag_name = Animation::tag,
    .label = "Animation",
    .icon = "\U0001F39E",
    .type = &typeid(Animation),
    .make = [](std::string name) { return ComponentItem::make_as<Animation>(std::move(name)); },
    .read = &component_json::read_animation,
    .write = &write_as<Component, Animation, &component_json::write_animation>,
    .panel = &inspector::animation_panel,
};
const ComponentKindRegistrar registrar{kind};

// The pose of one animated component, gathered over the channels of a frame.
struct NodePose {
    TrsParts pose;
    ComponentItem component;
    // Decides the delivery at the end of sample_channels: a layer sample for a joint, weighted
    // sums for a transformation.
    bool is_joint = false;
    // Consulted only for joints, whose sample is then held back.
    bool filtered = false;
};

// Translation added, rotation multiplied (stored first), scale multiplied.
void accumulate(TrsParts& into, const TrsParts& part) {
    if (part.translation) into.translation = into.translation ? *into.translation + *part.translation : *part.translation;
    // Quaternion products depend on order: the earlier channel stays on the left, so the later one
    // acts first on a vector.
    if (part.rotation) into.rotation = into.rotation ? *into.rotation * *part.rotation : *part.rotation;
    if (part.scale) into.scale = into.scale ? *into.scale * *part.scale : *part.scale;
}

// A node reference given by uuid or name among `nodes`; none (and logged)
// when nothing answers to it.
void resolve_node(RefOrValue<NodeItem>& ref, const std::vector<NodeItem>& nodes, std::string_view what) {
    const std::string* key = ref.id_text();
    // Without id text there is nothing to look up, and the reference stays as it is.
    if (key == nullptr) return;
    // Two full passes, so a uuid match anywhere beats a name match. With the key "arm", a later
    // node whose uuid is "arm" wins over an earlier node named "arm". Among nodes of equal name
    // the first in the list is taken.
    for (bool by_uuid : {true, false}) {
        for (const NodeItem& node : nodes) {
            auto n = node.read();
            if ((by_uuid ? n->uuid : n->name) == *key) {
                ref = RefOrValue<NodeItem>::value(node);
                return;
            }
        }
    }
    // Logged before the reference is replaced, because `key` points to text held by `ref`.
    log_error(log_target, "Animation: no node '{}' found for {}", *key, what);
    ref = RefOrValue<NodeItem>::none();
}

bool refers_to(const RefOrValue<NodeItem>& ref, std::uint32_t id) {
    const NodeItem node = ref.resolved();
    return node && node.read()->id == id;
}

// Guards the unsigned subtraction: a start later than `now` gives 0 instead of a huge wrapped
// number.
std::uint64_t elapsed_since(std::uint64_t start, std::uint64_t now) { return now > start ? now - start : 0; }

}  // namespace

// How animations leave their pose on a Transformation: every animation of a
// frame adds its parts times its weight to sums, and the animation_* values
// are those sums resolved against the stored pose.
namespace transformation_pose {
namespace {

// The stored pose can hold Euler angles and a quaternion at once. The Euler part stays on the
// left, so the quaternion turns first.
glm::quat stored_rotation(const TransformationData& d) {
    glm::quat q = glm::quat_cast(glm::mat3(math::matrix_from_euler_angles(d.rotation)));
    if (d.rotation_quat) q = q * glm::normalize(*d.rotation_quat);
    return q;
}

// Below a total of 1 the rest of the weight stays with the stored pose.
glm::vec3 resolve(const glm::vec3& sum, const glm::vec3& rest, float total) {
    // For example, a value of 8 at weight 0.25 gives sum 2; with a stored 4 the result is 4 * 0.75
    // + 2 = 5. A sum of 20 at total 2 is averaged to 10 and the stored value plays no part.
    return total >= 1.0f ? sum / total : rest * (1.0f - total) + sum;
}

glm::quat resolve(const glm::quat& sum, glm::quat rest, float total) {
    glm::quat q = sum / total;
    if (total < 1.0f) {
        // q and -q are the same rotation, but blending across opposite signs would cancel out or
        // take the long way round, so the stored rotation is brought to the side of the sum.
        if (glm::dot(rest, sum) < 0.0f) rest = -rest;
        q = rest * (1.0f - total) + sum;
    }
    const float length = glm::length(q);
    // The negated comparison also catches NaN, for which every ordered comparison is false.
    // Opposing rotations can sum to almost nothing, and dividing by that length would spoil the
    // pose.
    if (!(length >= math::small_value_limit) || !std::isfinite(length)) return glm::normalize(rest);
    return q / length;
}

}  // namespace

void clear_animation(TransformationData& d) {
    // Wipes the sums, the total weight and also the frame mark, so a caller that marks the frame
    // has to do it afterwards. Where no override exists, none is created.
    if (d.animation_override) *d.animation_override = AnimationOverride{};
    d.changed = true;
}

// Expects one call per animation and frame, after clear_animation has emptied the sums. The result
// is resolved anew on each call, so the last call leaves the full blend. With a stored x of 0, x =
// 2 at weight 0.5 first shows 1; adding x = 6 at weight 0.5 makes the sum 4 and the total 1, which
// shows 4.
void add_weighted(TransformationData& d, const TrsParts& pose, float weight) {
    AnimationOverride& animated = d.animation_mut();
    TrsParts& sums = animated.sums;
    if (pose.translation) sums.translation = sums.translation.value_or(glm::vec3(0.0f)) + *pose.translation * weight;
    if (pose.scale) sums.scale = sums.scale.value_or(glm::vec3(0.0f)) + *pose.scale * weight;
    if (pose.rotation) {
        glm::quat q = *pose.rotation;
        // Flipped to the side of the running sum, so that two nearly equal rotations with opposite
        // signs add up instead of cancelling.
        if (sums.rotation && glm::dot(*sums.rotation, q) < 0.0f) q = -q;
        // The sum starts from an all-zero quaternion, not from identity, which would count as an
        // extra rotation of weight 1.
        sums.rotation = (sums.rotation ? *sums.rotation : glm::quat(0.0f, 0.0f, 0.0f, 0.0f)) + q * weight;
    }
    animated.weight += weight;
    d.changed = true;

    const float total = animated.weight;
    // The negated comparison treats a NaN total as no weight too. The sums are kept, so a later
    // call can still lift the total over the limit.
    if (!(std::abs(total) >= 1e-6f)) {  // no weight yet: the stored pose shows
        animated.position.reset();
        animated.rotation_quat.reset();
        animated.scale.reset();
        return;
    }
    if (sums.translation) animated.position = resolve(*sums.translation, d.position, total);
    if (sums.scale) animated.scale = resolve(*sums.scale, d.scale, total);
    if (sums.rotation) animated.rotation_quat = resolve(*sums.rotation, stored_rotation(d), total);
}

}  // namespace transformation_pose

Animation::Animation(std::string name) : base_(ComponentBase::create(std::move(name), kind)) {}

// Copies the settings and channels but none of the playback state, so the clock, pause and loop
// members keep their defaults in the copy. A new setting has to be added here, or duplicates
// silently lose it.
Animation::Animation(const Animation& source, ComponentBase base)
    : looped(source.looped), reverse(source.reverse), easing(source.easing), layer_type(source.layer_type),
      from(source.from), to(source.to), duration(source.duration), weight(source.weight), speed(source.speed),
      joint_filter(source.joint_filter), in_place_joint_node(source.in_place_joint_node),
      in_place_axis(source.in_place_axis), in_place_rotation(source.in_place_rotation),
      sound_component(source.sound_component), channels(source.channels), base_(std::move(base)) {}

ComponentItem Animation::new_pose(std::string name, const NodeItem& target, std::optional<glm::vec3> translation,
                                  std::optional<glm::quat> rotation, std::optional<glm::vec3> scale) {
    auto item = ComponentItem::make_as<Animation>(std::move(name));
    {
        auto guard = item.write();
        AnimationChannel channel;
        // A single key makes a still pose: sample_channels looks up no key interval for fewer than
        // two times, so the clip time has no influence on it.
        channel.times = {0.0f};
        channel.target = RefOrValue<NodeItem>::value(target);
        if (translation) channel.translations = {{translation->x, translation->y, translation->z}};
        // Rotations are stored as x, y, z, w, whereas glm's quaternion constructor takes w first
        // by default.
        if (rotation) channel.rotations = {{rotation->x, rotation->y, rotation->z, rotation->w}};
        if (scale) channel.scales = {{scale->x, scale->y, scale->z}};
        component::as<Animation>(*guard)->channels.push_back(std::move(channel));
    }
    return item;
}

ComponentItem Animation::duplicate() const {
    return ComponentItem(std::unique_ptr<Component>(new Animation(*this, base_.duplicate())));
}

// Passes no nodes, so only the sound link is resolved here; node references wait for the first
// running update.
void Animation::setup(LoadContext& context) { resolve_references({}, context.components); }

void Animation::resolve_references(const std::vector<NodeItem>& nodes, const std::vector<ComponentItem>& components) {
    // An empty list leaves the node references as text instead of reporting them missing and
    // clearing them.
    if (!nodes.empty()) {
        resolve_node(in_place_joint_node, nodes, "in_place_joint_node");
        for (JointFilter& entry : joint_filter) resolve_node(entry.node, nodes, "joint_filter");
        for (AnimationChannel& channel : channels) resolve_node(channel.target, nodes, "a channel target");
    }
    // An empty component list has no such exemption: a sound still given as text is then dropped
    // and logged. Running updates pass an empty list, so setup has to resolve the sound first.
    if (const std::string* uuid = sound_component.id_text()) {
        for (const ComponentItem& item : components) {
            if (item.read()->base().uuid != *uuid) continue;
            // A scene file may link anything: only a Sound can be played along.
            if (component::as<SoundRole>(*item.read()) == nullptr) {
                log_error(log_target, "Animation: sound_component {} is no Sound - no sound is played", *uuid);
                sound_component = RefOrValue<ComponentItem>::none();  // `uuid` goes with it
                return;
            }
            sound_component = RefOrValue<ComponentItem>::value(item);
            return;
        }
        sound_component = RefOrValue<ComponentItem>::none();
        log_error(log_target, "Animation: no sound_component found");
    }
}

// Answers true only when a channel was dropped; a change to the filters or the in-place joint
// alone gives false.
bool Animation::on_node_removed(const NodeItem& removed) {
    const std::uint32_t id = removed.read()->id;
    // The whole entry goes, not just its node, because sample_channels gives an entry without a
    // node a meaning of its own: it matches the node with id 0.
    std::erase_if(joint_filter, [id](const JointFilter& entry) { return refers_to(entry.node, id); });
    if (refers_to(in_place_joint_node, id)) in_place_joint_node = RefOrValue<NodeItem>::none();
    const std::size_t before = channels.size();
    std::erase_if(channels, [id](const AnimationChannel& channel) { return refers_to(channel.target, id); });
    return channels.size() != before;
}

template <typename Act>
void Animation::with_sound(Act act) {
    const ComponentItem item = sound_component.resolved();
    if (!item) return;
    auto guard = item.write();
    // A link to anything but a Sound is refused where it is resolved; one set in code plays nothing.
    if (auto* sound = component::as<SoundRole>(*guard)) act(*sound);
}

void Animation::play() {
    if (is_running()) return;
    // Zero marks "start at the next update": evaluate replaces it with that update's clock, so the
    // clip begins at its first evaluated frame and not at the time of this call.
    start_time = 0;
    pause_time.reset();
    loop_count = 0;
    with_sound([](SoundRole& s) { s.play(); });
}

void Animation::pause() {
    if (!is_running() || is_paused()) return;
    // No clock is passed in, so the last one seen by evaluate stands in. Clearing start_time below
    // makes evaluate return early, which freezes current_time for resume.
    pause_time = last_update_clock;
    start_time.reset();
    with_sound([](SoundRole& s) { s.pause(); });
}

void Animation::resume() {
    // Places the start so that elapsed time times speed gives current_time again. With the clock
    // at 10,000,000 microseconds, current_time 3 and speed 2, the start is 8,500,000: 1.5 elapsed
    // seconds times 2 is 3.
    const double start = static_cast<double>(last_update_clock) - static_cast<double>(current_time) * 1'000'000.0 /
                                                                     static_cast<double>(speed);
    start_time = checked::saturating_cast<std::uint64_t>(start);
    pause_time.reset();
    with_sound([](SoundRole& s) { s.play(); });
}

void Animation::stop() {
    if (!is_running()) return;
    start_time.reset();
    // Takes the animated pose off the targets as well, which finish does not do.
    reset();
    with_sound([](SoundRole& s) { s.stop(); });
}

// Ends playback without touching the targets, so they keep their last sampled pose until something
// clears it.
void Animation::finish() {
    if (!is_running()) return;
    with_sound([](SoundRole& s) { s.stop(); });
    start_time.reset();
}

// Clears everything animated on the targets, including what other animations have added to the
// same joints and transformations.
void Animation::reset() {
    for (const AnimationChannel& channel : channels) {
        const NodeItem node = channel.target.resolved();
        if (!node) continue;
        auto n = node.write();
        if (ComponentItem item = component::find_first<Joint>(n->components)) {
            auto guard = item.write();
            Joint* joint = component::as<Joint>(*guard);
            joint->samples.clear();
            // Forgetting the frame makes the next sampled animation start this joint afresh, even
            // within the same frame.
            joint->animation_frame.reset();
            joint->changed = true;
        }
        if (ComponentItem item = component::find_first<Transformation>(n->components)) {
            auto guard = item.write();
            Transformation* t = component::as<Transformation>(*guard);
            transformation_pose::clear_animation(t->data_mut());
            t->update_matrix();
        }
    }
    start_time.reset();
    pause_time.reset();
    last_update_clock = 0;
    current_time = 0.0f;
    loop_count = 0;
}

void Animation::set_first_channel_rotation(const glm::quat& rotation) {
    if (channels.empty()) return;
    AnimationChannel& channel = channels.front();
    // sample_channels takes the first non-empty kind of value, translations before rotations, so
    // leftover translations would hide the new rotation.
    channel.translations.clear();
    channel.scales.clear();
    channel.weights.clear();
    channel.rotations = {{rotation.x, rotation.y, rotation.z, rotation.w}};
    channel.times = {0.0f};
    // Linear needs one value per key; a cubic channel with this single rotation would be too short
    // for channel_end_rotations.
    channel.interpolation = Interpolation::Linear;
}

// Gives the average turn of the in-place joint, in radians per unit of key time, as a size without
// direction. Nothing is returned without a resolved joint, a rotation channel for it, a positive
// time span, or a noticeable turn.
std::optional<float> Animation::in_place_turn_rate() const {
    const NodeItem joint = in_place_joint_node.resolved();
    if (!joint) return std::nullopt;
    const std::uint32_t id = joint.read()->id;
    // A joint's translation channel often comes first: its turn is in the rotation channel.
    for (const AnimationChannel& channel : channels) {
        if (channel.rotations.empty() || !refers_to(channel.target, id)) continue;
        if (channel.times.empty()) return std::nullopt;
        const float time_span = channel.times.back() - channel.times.front();
        if (!(time_span > 0.0f)) return std::nullopt;
        const auto ends = animation::channel_end_rotations(channel);
        if (!ends) return std::nullopt;
        const glm::quat d = glm::inverse((*ends)[0]) * (*ends)[1];
        // For unit quaternions the dot product is the cosine of half the angle, and its absolute
        // value picks the shorter way round. A quarter turn gives atan2(0.707, 0.707) = 0.785,
        // doubled to 1.571; over a span of 2 the rate is 0.785.
        const float angle =
            2.0f * std::atan2(glm::length(glm::vec3(d.x, d.y, d.z)), std::abs(glm::dot((*ends)[0], (*ends)[1])));
        // A net turn under 0.2 radians, about 11.5 degrees, counts as not turning.
        if (angle < 0.2f) return std::nullopt;
        return angle / time_span;
    }
    return std::nullopt;
}

void Animation::update(const NodeItem& node, UpdateContext& context) {
    if (is_running()) resolve_references(node::collect_nodes_recursive({node}), {});
    evaluate(context.time_us, context.frame_value);
}

void Animation::update_instance(const NodeItem& node, const InstanceItem&, UpdateContext& context) {
    update(node, context);
}

void Animation::evaluate(std::uint64_t time_us, std::uint64_t frame) {
    // Recorded before the early return, so pause and resume have a recent clock even while nothing
    // plays.
    last_update_clock = time_us;
    if (!start_time) return;
    if (*start_time == 0) start_time = time_us;
    // The division runs in double and is narrowed only at the end, because float cannot hold large
    // microsecond counts exactly. 1,500,000 microseconds at speed 2 give t = 3.
    const float t = static_cast<float>(static_cast<double>(elapsed_since(*start_time, time_us)) / 1000.0 / 1000.0) *
                    speed;
    current_time = t;

    const animation::ClipClock clock = animation::clip_clock(t, from, to, looped, reverse, easing);
    // Returns without sampling, so the pose of the last sampled frame is the one that remains.
    if (clock.finished) {
        finish();
        return;
    }
    if (clock.loop) {
        // Restarts the sound only when the loop number moves; doing it on each frame of a loop
        // would keep cutting it off.
        if (*clock.loop != loop_count) {
            // Played first: seeking a stopped sound would be undone by the restart.
            with_sound([&](SoundRole& s) {
                s.stop();
                s.play();
                s.seek(clock.loop_offset);
            });
        }
        loop_count = *clock.loop;
    }
    sample_channels(clock.clip_time, frame);
}

// Runs in three passes: clear the targets that are new to this frame, sample the channels into one
// pose per component, then deliver each pose once.
void Animation::sample_channels(float clip_time, std::uint64_t frame) {
    // Frame marking: the first animation to reach a component this frame starts it afresh.
    for (const AnimationChannel& channel : channels) {
        const NodeItem node = channel.target.resolved();
        if (!node) continue;
        auto n = node.read();
        if (ComponentItem item = component::find_first<Joint>(n->components)) {
            auto guard = item.write();
            Joint* joint = component::as<Joint>(*guard);
            joint->changed = true;
            // Only the first channel to arrive in a frame clears the list, so samples pushed by
            // earlier animations of the same frame survive.
            if (joint->animation_frame != frame) {
                joint->animation_frame = frame;
                joint->samples.clear();
            }
        } else if (ComponentItem item = component::find_first<Transformation>(n->components)) {
            auto guard = item.write();
            Transformation* t = component::as<Transformation>(*guard);
            TransformationData& d = t->data_mut();
            d.changed = true;
            // An Override layer also discards what earlier animations of this frame have added.
            // Joints keep those samples here, since each one carries its layer type along.
            if (d.animation().update_frame != frame || layer_type == AnimationLayerType::Override) {
                transformation_pose::clear_animation(d);
                // Has to follow clear_animation, which resets the frame mark with the rest.
                d.animation_mut().update_frame = frame;
            }
        }
    }

    // Merging by component id makes an animation count its weight once. A node with separate
    // translation, rotation and scale channels at weight 1 would otherwise reach a total of 3, and
    // its translation would come out at a third.
    std::unordered_map<std::uint32_t, NodePose> poses;
    for (const AnimationChannel& channel : channels) {
        const NodeItem node = channel.target.resolved();
        if (!node) {
            log_warning(log_target, "empty animation target is not supported");
            continue;
        }
        std::vector<animation::FilterMatch> matches;
        matches.reserve(joint_filter.size());
        for (const JointFilter& entry : joint_filter) {
            const NodeItem filter_node = entry.node.resolved();
            // An entry without a resolved node applies only to the node with id 0; otherwise it
            // covers the filter node's descendants through the ancestry check.
            const bool match = filter_node ? node.read()->has_id_in_ancestry(filter_node) : node.read()->id == 0;
            matches.push_back({match, entry.include});
        }
        const bool filtered = animation::filtered(matches);

        ComponentItem joint_item;
        ComponentItem transformation_item;
        std::uint32_t node_id = 0;
        std::vector<ComponentItem> morph_targets;
        {
            // Takes what is needed out of the node and releases its read guard at the closing
            // brace, before the components are locked.
            auto n = node.read();
            node_id = n->id;
            joint_item = component::find_first<Joint>(n->components);
            transformation_item = component::find_first<Transformation>(n->components);
            if (!channel.weights.empty()) morph_targets = component::find_all<MorphTarget>(n->components);
        }
        if (!joint_item && !transformation_item) {
            log_warning(log_target, "empty joint and transform is not supported for now");
            continue;
        }
        // The joint wins when a node has both, the same precedence as in the clearing pass above.
        const ComponentItem& target = joint_item ? joint_item : transformation_item;
        const std::uint32_t key = target.read()->id();

        // Without any times the channel still counts as one key, so a bare value can be sampled.
        const std::size_t key_count = std::max<std::size_t>(channel.times.size(), 1);
        const animation::KeyPosition at =
            channel.times.size() < 2 ? animation::KeyPosition{} : animation::find_keys(channel.times, clip_time);

        TrsParts sample;
        if (!channel.translations.empty()) {
            sample.translation = animation::sample_vector(channel.translations, key_count, channel.interpolation, at);
            if (!sample.translation) continue;  // fewer values than keys: a broken clip
        } else if (!channel.rotations.empty()) {
            sample.rotation = animation::sample_rotation(channel.rotations, key_count, channel.interpolation, at);
            if (!sample.rotation) continue;
        } else if (!channel.scales.empty()) {
            sample.scale = animation::sample_vector(channel.scales, key_count, channel.interpolation, at);
            if (!sample.scale) continue;
        } else if (!channel.weights.empty()) {
            const auto weights = animation::sample_weights(channel.weights, key_count, channel.interpolation, at);
            if (!weights) continue;
            for (const ComponentItem& item : morph_targets) {
                auto guard = item.write();
                MorphTarget* morph = component::as<MorphTarget>(*guard);
                if (morph->data.target_id >= weights->size()) continue;
                // Written directly instead of blended, so the last animation to reach a morph
                // target in a frame decides its weight. Targets whose id lies beyond the sampled
                // weights are left alone.
                morph->data.weight = (*weights)[morph->data.target_id] * weight;
                morph->changed = true;
            }
            continue;
        } else {
            continue;
        }

        // In place: the joint keeps its rest position on the chosen axes, and
        // its turn about the clip's net rotation.
        if (refers_to(in_place_joint_node, node_id) && joint_item) {
            if (sample.translation) {
                // Uses the joint's own rest position rather than zero, so a locked axis holds the
                // joint where the skeleton places it.
                const glm::vec3 rest = component::as<Joint>(*joint_item.read())->rest_translation();
                for (int axis = 0; axis < 3; ++axis)
                    if (in_place_axis[axis]) (*sample.translation)[axis] = rest[axis];
            }
            if (sample.rotation && in_place_rotation) {
                if (const auto ends = animation::channel_end_rotations(channel))
                    sample.rotation = animation::remove_twist(*sample.rotation, (*ends)[0], (*ends)[1]);
            }
        }

        auto [entry, added] = poses.try_emplace(key);
        if (added) {
            entry->second = NodePose{sample, target, static_cast<bool>(joint_item), filtered};
        } else {
            accumulate(entry->second.pose, sample);
            entry->second.filtered = filtered;
        }
    }

    // The map's order is unspecified, which does no harm because each entry writes to its own
    // component.
    for (auto& [key, entry] : poses) {
        auto guard = entry.component.write();
        if (entry.is_joint) {
            if (entry.filtered) continue;
            Joint* joint = component::as<Joint>(*guard);
            joint->changed = true;
            joint->samples.push_back(LayerSample{entry.pose, weight, layer_type});
        } else {
            Transformation* t = component::as<Transformation>(*guard);
            // The weighted sums build on the clearing done in the first pass; without it the
            // previous frame's pose would be added in again.
            transformation_pose::add_weighted(t->data_mut(), entry.pose, weight);
            t->update_matrix();
        }
    }
}

namespace animation {

// Cubic channels store three entries per key with the value in the middle, so the ends lie one
// entry inside: two keys make 6 entries, and indices 1 and 4 are used. A linear channel with a
// single rotation returns it as both ends.
std::optional<std::array<glm::quat, 2>> channel_end_rotations(const AnimationChannel& channel) {
    const std::size_t count = channel.rotations.size();
    const bool cubic = channel.interpolation == Interpolation::CubicSpline;
    if (count == 0 || (cubic && count < 3)) return std::nullopt;
    const std::size_t first = cubic ? 1 : 0;
    const std::size_t last = cubic ? count - 2 : count - 1;
    return std::array<glm::quat, 2>{to_quat(channel.rotations[first]), to_quat(channel.rotations[last])};
}

}  // namespace animation
}  // namespace tavik
