/*
 * Turns the tagged nodes of a scene into records of animated parts and copters, and hands a
 * matching sound entry or wandering object to the shared ObjectSounds for each. The records here
 * and those in ObjectSounds are separate lists: unloading or stopping clears only the lists held
 * here. Train entries carry a copy of the scene's car list, which hear_level_cars can replace only
 * after scene_loaded has made the entries. The pose of a moving part is worked out on request from
 * the keys of the running animations, without changing any node.
 */
#include "objects/animated.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "cars/car_nodes.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/level_scan.hpp"
#include "level/node_extras.hpp"
#include "level/object_type.hpp"
#include "objects/object_sound_rules.hpp"
#include "objects/scene_roots.hpp"
#include "helper/math.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/sound.hpp"

namespace tavik_quil::objects {

namespace {

constexpr std::string_view log_target = "tavik_quil::animated";
constexpr std::string_view sounds_log_target = "tavik_quil::object_sounds";
constexpr float default_scale = 0.01f;
// The rocking creaks as its sine passes this, then as it passes the negative.
constexpr float creak_threshold = 0.9f;

// A missing or unknown type id gives no_object_type, for which part_name has no name, so
// scene_loaded passes over the node.
std::uint8_t object_type_of(const tavik::Node& node) {
    const std::int64_t* id = app::get_i64(node.extras, dravon_extras::object_type);
    if (id == nullptr) return no_object_type;
    const auto type = object_type::from_id(*id);
    return type ? static_cast<std::uint8_t>(*type) : no_object_type;
}

tavik::NodeItem find_descendant_named(const tavik::NodeItem& node, std::string_view name) {
    tavik::NodeItem found;
    // The search starts at the children, so an object that bears the part's name itself is not
    // taken for its own part; with no match the returned item is empty.
    app::walk_nodes(node.read()->children, keep_first_named(std::string(name), found));
    return found;
}

std::optional<Copter> make_copter(const tavik::NodeItem& node, std::uint32_t scene_id) {
    auto locked = node.read();
    Copter copter;
    copter.node = node;
    copter.scene_id = scene_id;
    copter.scale = cars::extra_number(locked->extras, dravon_extras::scale).value_or(default_scale);
    glm::vec3 position{0.0f};
    // Without a transformation the box lies around the origin and saved stays empty, which tells
    // stop that there is nothing to put back.
    if (const tavik::ComponentItem item = tavik::component::find_transformation(locked->components)) {
        auto transformation = item.read();
        const tavik::TransformationData& data = tavik::component::as<tavik::Transformation>(*transformation)->data();
        copter.saved = data;
        position = data.position;
        if (data.rotation_quat) copter.rotation = glm::normalize(*data.rotation_quat);
    }
    constexpr const char* parameter_keys[] = {dravon_extras::param_x_range, dravon_extras::param_y_range,
                                              dravon_extras::param_z_range, dravon_extras::param_y_offset};
    float parameters[4] = {};
    // All four parameters must be present, since a missing range would leave the flight box
    // undefined on that axis; the first one missing drops the copter.
    for (std::size_t k = 0; k < 4; ++k) {
        const auto value = cars::extra_number(locked->extras, parameter_keys[k]);
        if (!value) {
            tavik::log_warning(log_target, "copter '{}': no {} - skipped", locked->name, parameter_keys[k]);
            return std::nullopt;
        }
        parameters[k] = *value;
    }
    // The ranges reach either way from the start, the box raised by the offset.
    const glm::vec3 reach = glm::abs(glm::vec3(parameters[0], parameters[1], parameters[2])) * copter.scale;
    const glm::vec3 centre = position + glm::vec3(0.0f, parameters[3] * copter.scale, 0.0f);
    // With scale 0.01, a start at x = 3 and an x range of -500, the reach is 5 and the box runs
    // from -2 to 8; the absolute value lets a range have either sign. A y offset of 200 raises the
    // centre by 2.
    copter.box = {centre - reach, centre + reach};
    return copter;
}

// Takes a write lock on the node, so the caller must have released its own lock on it. An unknown
// sound name gives an empty item, which the callers can test.
tavik::ComponentItem add_sound(tavik::Engine& engine, const tavik::NodeItem& node, const std::string& node_name,
                               const std::string& name, bool looped) {
    const tavik::SoundSourceItem source = engine.find_sound(name);
    if (!source) {
        tavik::log_warning(sounds_log_target, "{}: sound {} is not in the scene sound list - re-convert the level",
                           node_name, name);
        return {};
    }
    auto sound = tavik::ComponentItem::make_as<tavik::Sound>(name, source, tavik::SoundType::Spatial, looped);
    node.write()->add_component(sound);
    return sound;
}

// The sounds of an object: "dravon_sound_0", "_1", ... each name a sound
// known by that name; the converter names its keys by the moment they sound
// ("dravon_sound_roar", "_creak", ...), known by that moment, and
// "dravon_sound_loop" plays while the scene is active.
void add_sounds(tavik::Engine& engine, ObjectSoundEntry& entry) {
    std::string node_name;
    std::vector<std::pair<std::string, std::string>> named;  // (key in the entry, sound name)
    std::optional<std::string> loop;
    {
        auto locked = entry.node.read();
        node_name = locked->name;
        // The numbering must have no gaps: with keys 0, 1 and 3 the loop ends at the missing 2 and
        // never reads 3.
        for (std::size_t n = 0;; ++n) {
            const std::string* name = app::get_str(locked->extras, dravon_extras::sound_key(std::to_string(n)));
            if (name == nullptr) break;
            named.emplace_back(*name, *name);
        }
        // These follow the numbered sounds in the list, so if a numbered sound's name equals a
        // moment, the numbered one keeps the key.
        for (const std::string_view moment : called_sound_names)
            if (const std::string* name = app::get_str(locked->extras, dravon_extras::sound_key(moment)))
                named.emplace_back(std::string(moment), *name);
        if (const std::string* name = app::get_str(locked->extras, dravon_extras::sound_loop)) loop = *name;
    }
    for (const auto& [key, name] : named) {
        // Tested before add_sound, because a refused insertion afterwards would leave a second
        // Sound component on the node that no entry refers to.
        if (entry.sounds.contains(key)) continue;
        if (tavik::ComponentItem sound = add_sound(engine, entry.node, node_name, name, false))
            entry.sounds.emplace(key, std::move(sound));
    }
    // An unknown loop name leaves loop_sound empty.
    if (loop) entry.loop_sound = add_sound(engine, entry.node, node_name, *loop, true);
}

ObjectSoundEntry make_entry(tavik::Engine& engine, const AnimatedPart& part, const std::vector<tavik::NodeItem>& cars) {
    ObjectSoundEntry entry;
    entry.node = part.object;
    entry.part = part.part;
    entry.scene_id = part.scene_id;
    entry.object_type = part.object_type;
    entry.scale = part.scale;
    entry.phase = part.phase;
    entry.rate = part.ratchet;
    entry.creak_threshold = creak_threshold;
    entry.latch = part.object_type == static_cast<std::uint8_t>(ObjectType::Train);  // no car near yet
    // Only trains get the car list. It is a copy, so cars spawned or removed later show up only
    // through hear_level_cars.
    if (entry.latch) entry.cars = cars;
    add_sounds(engine, entry);
    return entry;
}

WanderingObject make_wanderer(const Copter& copter) {
    WanderingObject wanderer;
    wanderer.scene_id = copter.scene_id;
    wanderer.node = copter.node;
    // A copter without a saved transformation begins at the middle of its box, which includes the
    // y offset; otherwise it begins where the level placed it.
    wanderer.position = copter.saved ? copter.saved->position : (copter.box.min + copter.box.max) * 0.5f;
    wanderer.target = wanderer.position;  // arrived: the first step draws a target
    wanderer.min = copter.box.min;
    wanderer.max = copter.box.max;
    wanderer.scale = copter.scale;
    return wanderer;
}

// The nodes below `from` down to `part`, the part last; false when it is not below.
bool path_to(const tavik::NodeItem& from, const tavik::NodeItem& part, std::vector<tavik::NodeItem>& path) {
    for (const tavik::NodeItem& child : from.read()->children) {
        path.push_back(child);
        if (child == part || path_to(child, part, path)) return true;
        path.pop_back();
    }
    return false;
}

// A running animation's channel that moves a node on the way to the part, with its clip's time now.
struct TimedChannel {
    // Held by value, so it can still be used after the lock on its animation is released.
    tavik::AnimationChannel channel;
    float clip_time;
};

// A key's value; a cubic-spline list holds in-tangent, value and out-tangent per key.
template <typename Value>
const Value& key_value(const std::vector<Value>& values, tavik::Interpolation interpolation, std::size_t key) {
    // In a cubic-spline list key 2 has its value at index 7, between its tangents at 6 and 8; in
    // other lists it is simply at index 2.
    const std::size_t at = interpolation == tavik::Interpolation::CubicSpline ? key * 3 + 1 : key;
    // The list must not be empty, or the size less one would wrap around; key_poses makes sure of
    // this by checking the length first.
    return values[std::min(at, values.size() - 1)];
}

// The two keys of `channel` around its clip time as poses, and the phase between them.
std::optional<std::pair<std::array<PartPose, 2>, float>> key_poses(const TimedChannel& timed, const PartPose& stored) {
    const tavik::AnimationChannel& channel = timed.channel;
    const std::size_t keys = channel.times.size();
    if (keys == 0) return std::nullopt;
    // A single key has no neighbour to search for, so find_keys is called only with two or more.
    const tavik::animation::KeyPosition at =
        keys < 2 ? tavik::animation::KeyPosition{} : tavik::animation::find_keys(channel.times, timed.clip_time);
    // A step channel holds the earlier key until the next one is reached, so the phase stays 0.
    const float phase = channel.interpolation == tavik::Interpolation::Step ? 0.0f : at.factor;
    // Both ends start from the stored pose, so whichever of position and rotation the channel does
    // not carry is the same at both ends and survives the interpolation.
    std::array<PartPose, 2> poses{stored, stored};
    const std::size_t ends[2] = {at.prev, at.next};
    // A cubic-spline channel needs three values per key: 4 keys take 12 values. A list shorter
    // than this is not used.
    const std::size_t needed = channel.interpolation == tavik::Interpolation::CubicSpline ? keys * 3 : keys;
    for (std::size_t end = 0; end < 2; ++end) {
        if (channel.translations.size() >= needed) {
            const auto& v = key_value(channel.translations, channel.interpolation, ends[end]);
            poses[end].position = {v[0], v[1], v[2]};
        } else if (channel.rotations.size() >= needed) {
            poses[end].rotation = tavik::animation::to_quat(key_value(channel.rotations, channel.interpolation, ends[end]));
        } else {
            // A channel with neither enough translations nor enough rotations, such as one that
            // only scales, gives no pose, and part_pose leaves the node as it was.
            return std::nullopt;
        }
    }
    return std::pair{poses, phase};
}

}  // namespace

namespace animated {

// The names must match node names in the models exactly; scene_loaded skips an object that has no
// node of that name below it.
std::optional<std::string_view> part_name(std::uint8_t object_type) {
    switch (static_cast<ObjectType>(object_type)) {
        case ObjectType::Plane: return "plane";
        case ObjectType::Creature: return "head";
        case ObjectType::Horse: return "rock";
        case ObjectType::Train: return "train";
        case ObjectType::Sprinkler: return "head";
        case ObjectType::Slider: return "slide";
        default: return std::nullopt;
    }
}

glm::quat slerp(const glm::quat& from, const glm::quat& to, float t) {
    const float cosine = glm::dot(from, to);
    // Near -1 the sine of the angle goes to zero and the weights below would divide by it.
    if (cosine < -1.0f + 1e-6f) return from;
    // Nearly equal quaternions also have a vanishing sine; over so short an arc a normalised
    // linear blend is close enough to the arc.
    if (cosine > 1.0f - 1e-6f) return glm::normalize(from * (1.0f - t) + to * t);
    const float angle = std::acos(std::min(cosine, 1.0f));
    const float sine = std::sin(angle);
    // With a dot product of 0 the angle is 90 degrees, and at t = 0.5 both weights are sin 45 /
    // sin 90, about 0.707, which keeps the result at unit length.
    return from * (std::sin((1.0f - t) * angle) / sine) + to * (std::sin(t * angle) / sine);
}

}  // namespace animated

PartPose Animated::pose_at(const PartPose& from, const PartPose& to, float phase) {
    // From x = 2 to x = 6 a phase of 0.25 gives x = 3.
    return {from.position + (to.position - from.position) * phase, animated::slerp(from.rotation, to.rotation, phase)};
}

std::optional<PartPose> Animated::part_pose(const tavik::NodeItem& object, const tavik::NodeItem& part) {
    std::vector<tavik::NodeItem> path;
    // An empty item on either side gives none, as does a part that has moved elsewhere; the object
    // itself as the part gives none too, since the path begins below it.
    if (!object || !part || !path_to(object, part, path)) return std::nullopt;
    // The model's animations may sit on the object's node or on any node below it.
    std::vector<TimedChannel> channels;
    app::walk_nodes({object}, [&](const tavik::NodeItem& node) {
        for (const tavik::ComponentItem& item : tavik::component::find_all<tavik::Animation>(node.read()->components)) {
            auto locked = item.read();
            const auto* animation = tavik::component::as<tavik::Animation>(*locked);
            if (!animation->is_running()) continue;
            // The animation's running time is first turned into a time within its clip, with
            // looping, direction and easing applied, because the channel's keys are looked up by
            // clip time.
            const float clip_time = tavik::animation::clip_clock(animation->current_time, animation->from, animation->to,
                                                                 animation->looped, animation->reverse, animation->easing)
                                        .clip_time;
            for (const tavik::AnimationChannel& channel : animation->channels) {
                // Channels for nodes off the path are dropped, as they cannot move the part. The
                // object's own node is not on the path either; its movement enters through its
                // world transform.
                if (std::find(path.begin(), path.end(), channel.target.resolved()) != path.end())
                    channels.push_back({channel, clip_time});
            }
        }
    });
    glm::mat4 world = object.read()->world_transform();
    for (const tavik::NodeItem& node : path) {
        PartPose local;
        glm::vec3 scale(1.0f);
        if (const tavik::ComponentItem item = tavik::component::find_transformation(node.read()->components)) {
            const tavik::TransformationData data = tavik::component::as<tavik::Transformation>(*item.read())->data();
            glm::mat4 rotation = tavik::math::matrix_from_euler_angles(data.rotation);
            // The Euler rotation and the quaternion can both be set; they are multiplied, with the
            // quaternion applied first.
            if (data.rotation_quat) rotation = rotation * glm::mat4_cast(*data.rotation_quat);
            local = {data.position, glm::normalize(glm::quat_cast(rotation))};
            scale = data.scale;
        }
        // Each channel is evaluated against this untouched copy, not against what an earlier
        // channel has already changed.
        const PartPose stored = local;
        for (const TimedChannel& timed : channels) {
            if (timed.channel.target.resolved() != node) continue;
            const auto keys = key_poses(timed, stored);
            if (!keys) continue;
            const PartPose moved = pose_at(keys->first[0], keys->first[1], keys->second);
            // Only the field that the channel carries is written, so a translation channel and a
            // rotation channel on one node add up to a full pose. Where two channels carry the
            // same field, the later one in the list wins.
            if (!timed.channel.translations.empty()) local.position = moved.position;
            if (!timed.channel.rotations.empty()) local.rotation = moved.rotation;
        }
        // Parents multiply from the left, so each node's scale also stretches the offsets below
        // it: under a node with scale 2, a child at local x = 3 lies 6 units away.
        world = world * glm::translate(glm::mat4(1.0f), local.position) * glm::mat4_cast(local.rotation) *
                glm::scale(glm::mat4(1.0f), scale);
    }
    return PartPose{glm::vec3(world[3]), glm::normalize(glm::quat_cast(glm::mat3(world)))};
}

void Animated::scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) {
    const std::optional<SceneRoots> scene = scene_roots(engine, scene_id);
    if (!scene) return;
    const std::string& scene_name = scene->name;
    const std::vector<tavik::NodeItem>& roots = scene->nodes;
    std::vector<tavik::NodeItem> tagged;
    std::vector<tavik::NodeItem> cars;
    // The walk finishes before any entry is made, so a train gets the complete car list even if
    // some cars come after it in the scene. It also keeps new components from being added to nodes
    // during the walk.
    app::walk_nodes(roots, [&](const tavik::NodeItem& node) {
        if (node.read()->tags.contains(dravon_extras::animated)) tagged.push_back(node);
        app::collect_car_nodes(node, cars);
    });

    std::size_t taken = 0;
    for (const tavik::NodeItem& node : tagged) {
        const std::uint8_t type = object_type_of(*node.read());
        // Copters are handled ahead of the name lookup, which has no part name for them and would
        // drop them.
        if (type == static_cast<std::uint8_t>(ObjectType::Copter)) {
            if (auto copter = make_copter(node, scene_id)) {
                // The wanderer is built before the copter is moved into the list on the next line.
                sounds_.wandering.push_back(make_wanderer(*copter));
                copters.push_back(std::move(*copter));
                ++taken;
            }
            continue;
        }
        const auto name = animated::part_name(type);
        if (!name) continue;
        tavik::NodeItem part = find_descendant_named(node, *name);
        if (!part) continue;
        AnimatedPart record{node, part, scene_id, type, default_scale, 0.0f, 0.0f};
        {
            // This lock must end before make_entry runs, because adding sounds locks the same node
            // for writing.
            auto locked = node.read();
            record.scale = cars::extra_number(locked->extras, dravon_extras::scale).value_or(default_scale);
            record.phase = cars::extra_number(locked->extras, dravon_extras::phase).value_or(0.0f);
            record.ratchet = cars::extra_number(locked->extras, dravon_extras::ratchet).value_or(0.0f);
        }
        // The sound entry reads the finished record, so it comes after the parameters are filled
        // in and before the record is moved away.
        sounds_.entries.push_back(make_entry(engine, record, cars));
        parts.push_back(std::move(record));
        ++taken;
    }
    if (taken > 0) tavik::log_info(log_target, "scene '{}': {} animated objects", scene_name, taken);
}

// Replaces the car list of the scene's train entries as a whole, so cars that are gone drop out
// and the list may become empty. Nothing else in the entries changes, the latch included.
void hear_level_cars(tavik::Engine& engine, std::uint32_t scene_id, ObjectSounds& sounds) {
    const std::optional<SceneRoots> scene = scene_roots(engine, scene_id);
    if (!scene) return;
    std::vector<tavik::NodeItem> cars;
    app::walk_nodes(scene->nodes, [&](const tavik::NodeItem& node) { app::collect_car_nodes(node, cars); });
    for (ObjectSoundEntry& entry : sounds.entries) {
        if (entry.scene_id == scene_id && entry.object_type == static_cast<std::uint8_t>(ObjectType::Train))
            entry.cars = cars;
    }
}

void Animated::scene_unloaded(std::uint32_t scene_id) {
    // Both record types have a scene_id, so one generic test serves both lists. No transformation
    // is written back here, unlike in stop.
    const auto of_scene = [&](const auto& record) { return record.scene_id == scene_id; };
    std::erase_if(parts, of_scene);
    std::erase_if(copters, of_scene);
}

void Animated::stop(tavik::Engine& /*engine*/) {
    // The object's node: the model's animations may sit on it or on any of its parts.
    for (const AnimatedPart& part : parts) part.object.read()->stop_animations();
    parts.clear();
    for (const Copter& copter : copters) {
        if (!copter.saved) continue;
        const tavik::ComponentItem item = tavik::component::find_transformation(copter.node.read()->components);
        // A copter whose node no longer has a transformation is left alone.
        if (!item) continue;
        auto locked = item.write();
        auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
        transformation->data_mut() = *copter.saved;
        // The copy above also overwrites this flag with its saved value, so it has to be set
        // afterwards, and the matrix is rebuilt last from the restored data.
        transformation->data_mut().changed = true;
        transformation->update_matrix();
    }
    copters.clear();
}

}  // namespace tavik_quil::objects
