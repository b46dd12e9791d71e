/*
 * Throws models into a level when a car drives into a trigger box. At load, the boxes are read
 * from the text on a level node and the throwers from tagged marker nodes, and a scene is kept
 * only when it has both. Each update finds the boxes a car has newly entered and fires the
 * throwers whose trigger id matches. Firing starts an asynchronous spawn, whose callback places
 * the object, runs the hook, adds the body and records the object as alive, in that order. A copy
 * therefore counts first in `spawning` and then in `alive`, and the two together are held to the
 * thrower's `reuse`.
 */
#include "objects/throwers.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "helper/json/parse.hpp"
#include "interface/engine.hpp"
#include "level/level_scan.hpp"
#include "level/node_extras.hpp"
#include "state/project/loader.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik_quil::objects {

namespace {

constexpr std::string_view log_target = "tavik_quil::throwers";
constexpr const char* thrower_tag = "object_thrower";
constexpr const char* source_key = dravon_extras::thrown_source;
constexpr const char* id_key = dravon_extras::param_id;
constexpr const char* speed_key = dravon_extras::param_speed;
constexpr const char* reuse_key = dravon_extras::param_reuse;
// More alive at once than any level asks for; a larger count is held here.
constexpr std::uint32_t most_alive = 64;

using tavik::json::Array;
using tavik::json::Object;
using tavik::json::Value;

// Takes a null pointer as well, so the result of a key lookup can be passed straight in. The
// finite test is made on the float, not the double: 1e39 is finite as a double but becomes
// infinite as a float, and is refused.
std::optional<glm::vec3> vector_of(const Value* value) {
    const Array* list = value ? value->as_array() : nullptr;
    if (list == nullptr || list->size() != 3) return std::nullopt;
    glm::vec3 out{0.0f};
    for (glm::length_t k = 0; k < 3; ++k) {
        const std::optional<double> number = (*list)[static_cast<std::size_t>(k)].as_f64();
        if (!number || !std::isfinite(static_cast<float>(*number))) return std::nullopt;
        out[k] = static_cast<float>(*number);
    }
    return out;
}

std::optional<TrackZone> read_box(const Value& element) {
    const Object* object = element.as_object();
    if (object == nullptr) return std::nullopt;
    const Value* id = object->find("id");
    // A missing id and one that is no integer both become 2147483648, one above INT32_MAX, so the
    // range test below refuses them together with ids that are really out of range.
    const std::int64_t id_read = id ? id->as_i64().value_or(std::int64_t{INT32_MAX} + 1) : std::int64_t{INT32_MAX} + 1;
    const std::optional<glm::vec3> center = vector_of(object->find("center"));
    const std::optional<glm::vec3> half_size = vector_of(object->find("half_size"));
    const Value* axes = object->find("axes");
    const Array* rows = axes ? axes->as_array() : nullptr;
    if (id_read < INT32_MIN || id_read > INT32_MAX || !center || !half_size || rows == nullptr ||
        rows->size() != 3)
        return std::nullopt;
    TrackZone box;
    box.id = static_cast<std::int32_t>(id_read);
    box.center = *center;
    // Extents count by size alone: (-2, 1, 3) is kept as (2, 1, 3).
    box.half_size = glm::abs(*half_size);
    for (std::size_t k = 0; k < 3; ++k) {
        const std::optional<glm::vec3> axis = vector_of(&(*rows)[k]);
        if (!axis) return std::nullopt;
        const float length = glm::length(*axis);
        // Written as a negated comparison so that a NaN length is refused too. The second test
        // catches finite components whose squares overflow a float. What passes is scaled to unit
        // length: (0, 0, 2) becomes (0, 0, 1).
        if (!(length > 1e-6f) || !std::isfinite(length)) return std::nullopt;
        box.axes[k] = *axis / length;
    }
    return box;
}

// An extra written as an integer or a float; none when it is neither or not finite.
std::optional<double> number_extra(const tavik::Extras& extras, const std::string& key) {
    // The float form is tried first, and one that is not finite ends the search with none.
    if (const double* value = app::get_f64(extras, key)) return std::isfinite(*value) ? std::optional(*value) : std::nullopt;
    if (const std::int64_t* value = app::get_i64(extras, key)) return static_cast<double>(*value);
    return std::nullopt;
}

// The mat3 drops the marker's translation, and the division drops its scale, so a marker scaled by
// 3 does not throw three times as fast. A matrix that flattens the axis to nothing gives the
// world's -Z instead of a division by zero.
glm::vec3 forward_of(const glm::mat4& world) {
    const glm::vec3 forward = glm::mat3(world) * glm::vec3(0.0f, 0.0f, -1.0f);
    const float length = glm::length(forward);
    return length > 1e-6f && std::isfinite(length) ? forward / length : glm::vec3(0.0f, 0.0f, -1.0f);
}

// The node of a thrown object that moves: a converted body model brings its
// own dynamic body under the spawn's root; any other model moves as a whole.
tavik::NodeItem moving_node(const tavik::NodeItem& root) {
    tavik::NodeItem found;
    // The first dynamic node in walking order wins; later ones are passed over.
    app::walk_nodes({root}, [&](const tavik::NodeItem& node) {
        if (!found && node.read()->settings.physics.body_type == tavik::BodyType::Dynamic) found = node;
    });
    return found ? found : root;
}

// Where a thrown object leaves: at the marker, turned as it is, moving along
// its forward axis. Its moving node, the one that carries its object type.
tavik::NodeItem place_at_marker(const tavik::NodeItem& node, const Thrower& thrower) {
    // Read when the spawn has finished, not when the trigger fired, so a marker that moved in
    // between throws from where it is now.
    const glm::mat4 world = thrower.marker.read()->world_transform();
    const glm::vec3 position(world[3]);
    // A rotation matrix has unit columns, and quat_cast expects one; the marker's scale is divided
    // out of each column first.
    const glm::quat rotation = glm::quat_cast(glm::mat3(glm::normalize(glm::vec3(world[0])),
                                                        glm::normalize(glm::vec3(world[1])),
                                                        glm::normalize(glm::vec3(world[2]))));
    // The pose goes to the root's Transformation, while the velocity below goes to the moving
    // node, which may be a child of it.
    if (const tavik::ComponentItem item = tavik::component::find_transformation(node.read()->components)) {
        auto locked = item.write();
        auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
        auto& data = transformation->data_mut();
        data.position = position;
        data.rotation = glm::vec3(0.0f);
        data.rotation_quat = rotation;
        data.changed = true;
        transformation->update_matrix();
    }
    // Looked up before a write lock is taken, since the search reads the same nodes. The result
    // can be `node` itself, so the lock on `node` is released in its own block before `body` is
    // locked.
    const tavik::NodeItem body = moving_node(node);
    {
        auto locked = node.write();
        locked->settings.visible = true;
        locked->settings.collision = true;
    }
    auto locked = body.write();
    tavik::PhysicsSettings& physics = locked->settings.physics;
    physics.body_type = tavik::BodyType::Dynamic;
    if (physics.shape == tavik::ColliderShape::Auto || physics.shape == tavik::ColliderShape::TriMesh)
        physics.shape = tavik::ColliderShape::ConvexHull;  // a moving body needs a convex shape
    // The direction has unit length, so `speed` alone sets how fast it leaves; a negative speed
    // throws it backwards.
    physics.linear_velocity = forward_of(world) * thrower.spec.speed;
    physics.angular_velocity = glm::vec3(0.0f);
    return body;
}

// Does nothing when the scene is gone or has no physics world.
void add_body(tavik::Engine& engine, std::uint32_t scene_id, const tavik::NodeItem& node) {
    if (auto access = engine.scene(scene_id))
        if ((*access)->physics_world) (*access)->physics_world->add_node_body(node);
}

// Takes the object's bodies out of the physics for good and hides it.
void retire(tavik::Engine& engine, std::uint32_t scene_id, const tavik::NodeItem& node) {
    // The ids of the whole subtree are gathered, because the body may sit on a child rather than
    // on the root. The node itself stays in the scene: callers that want it gone delete it
    // afterwards.
    std::set<std::uint32_t> ids;
    app::walk_nodes({node}, [&](const tavik::NodeItem& part) { ids.insert(part.read()->id); });
    if (auto access = engine.scene(scene_id))
        if ((*access)->physics_world) (*access)->physics_world->exclude_nodes(ids);
    node.write()->settings.visible = false;
}

std::optional<std::string> scene_file(const tavik::Engine& engine, std::uint32_t scene_id) {
    for (const tavik::SceneInfo& info : engine.scenes())
        if (info.id == scene_id) return info.file_path;
    return std::nullopt;
}

}  // namespace

tavik::Result<ThrowTriggers> read_throw_triggers(std::string_view text) {
    auto parsed = tavik::json::parse(text);
    if (!parsed) return parsed.error();
    const Array* list = parsed->as_array();
    if (list == nullptr) return tavik::Error("not a list");
    ThrowTriggers triggers;
    for (const Value& element : *list) {
        // A bad element costs only itself: three elements of which one has no half_size give two
        // boxes and a `skipped` of 1. An empty list is a success with no boxes.
        if (auto box = read_box(element))
            triggers.boxes.push_back(*box);
        else
            ++triggers.skipped;
    }
    return triggers;
}

tavik::Result<ThrowerSpec> read_thrower_spec(const tavik::Extras& extras) {
    ThrowerSpec spec;
    const std::string* source = app::get_str(extras, source_key);
    if (source == nullptr || source->empty()) return tavik::Error("nothing to throw");
    spec.source = *source;
    const std::optional<double> id = number_extra(extras, id_key);
    const std::optional<double> speed = number_extra(extras, speed_key);
    const std::optional<double> reuse = number_extra(extras, reuse_key);
    // The bounds also keep the casts below in range. The sign is free for both id and speed.
    if (!id || !speed || !reuse || std::abs(*id) > INT32_MAX || std::abs(*speed) > 1e4)
        return tavik::Error("its id, speed or reuse is not a number");
    // A fraction is cut off toward zero, so an id written as 3.0 still matches the integer id of a
    // box.
    spec.trigger_id = static_cast<std::int64_t>(*id);
    spec.speed = static_cast<float>(*speed);
    // Clamped as a double, before the cast, so that no value can overflow the integer: 2.9 gives
    // 2, 0 and -3 give 1, 1000 gives 64. The lower bound of 1 matters to fire, which could
    // otherwise never throw.
    spec.reuse = static_cast<std::uint32_t>(std::clamp(std::floor(*reuse), 1.0, static_cast<double>(most_alive)));
    return spec;
}

// Compares the boxes the car is in now with those of the last call. A car that was in box 0 and is
// now in 0 and 2 yields {2}, and {0, 2} is remembered. The sets hold indices, not box ids, so two
// boxes sharing an id are entered separately.
std::vector<std::size_t> TriggerEntries::entered(const std::vector<TrackZone>& boxes, std::uint32_t car_id,
                                                 glm::vec3 position) {
    // A car not met before gets an empty set here, so one that first appears inside a box counts
    // as entering it.
    std::set<std::size_t>& was_inside = inside_[car_id];
    std::set<std::size_t> now_inside;
    std::vector<std::size_t> entries;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!boxes[i].contains(position)) continue;
        now_inside.insert(i);
        if (!was_inside.contains(i)) entries.push_back(i);
    }
    // Replaced rather than merged: a box the car has left drops out, which lets it fire again on
    // the next entry.
    was_inside = std::move(now_inside);
    return entries;
}

void TriggerEntries::keep_only(const std::set<std::uint32_t>& car_ids) {
    // Call this with the ids of the whole frame, after the last car was tested; a car left out
    // counts as new the next time it appears.
    std::erase_if(inside_, [&](const auto& entry) { return !car_ids.contains(entry.first); });
}

void Throwers::scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) {
    std::vector<tavik::NodeItem> roots;
    {
        auto access = engine.scene(scene_id);
        if (!access) return;
        // The root list is copied so that the scene access ends with this block, before the engine
        // is asked for more below.
        roots = (*access)->nodes;
    }
    const tavik::NodeItem level_node = track::find_node(roots, [](const tavik::Node& node) {
        return node.tags.contains(track_keys::level_tag) && app::get_str(node.extras, track_keys::throws) != nullptr;
    });
    if (!level_node) return;
    // The dereference relies on the predicate above, which matches only nodes that have this
    // string.
    const std::string text = *app::get_str(level_node.read()->extras, track_keys::throws);
    auto triggers = read_throw_triggers(text);
    if (!triggers) {
        tavik::log_warning(log_target, "the throw triggers are skipped - {}", triggers.error().to_string());
        return;
    }
    if (triggers->skipped > 0)
        tavik::log_warning(log_target, "{} throw triggers are skipped - not boxes of finite numbers with an id",
                           triggers->skipped);
    Level level;
    level.scene_id = scene_id;
    level.triggers = std::move(triggers->boxes);
    const std::optional<std::string> file = scene_file(engine, scene_id);
    const std::string project = app::project_folder(engine);
    app::walk_nodes(roots, [&](const tavik::NodeItem& node) {
        std::string name;
        tavik::Result<ThrowerSpec> spec = tavik::Error("");
        {
            // Name and spec are copied out under the read lock, which is released before the path
            // is resolved and any warning is written.
            auto locked = node.read();
            if (!locked->tags.contains(thrower_tag)) return;
            name = locked->name;
            spec = read_thrower_spec(locked->extras);
        }
        if (!spec) {
            tavik::log_warning(log_target, "thrower '{}' is skipped - {}", name, spec.error().to_string());
            return;
        }
        if (!file) {
            tavik::log_warning(log_target, "thrower '{}' is skipped - its scene has no file to find '{}' from", name,
                               spec->source);
            return;
        }
        auto path = tavik::project_loader::resolve_source(*file, project, spec->source);
        if (!path) {
            tavik::log_warning(log_target, "thrower '{}' is skipped - {}", name, path.error().to_string());
            return;
        }
        // Shared ownership lets a running spawn hold a weak pointer to the thrower, and keeps its
        // address when the Level is moved into `levels`.
        auto thrower = std::make_shared<Thrower>();
        thrower->marker = node;
        thrower->spec = std::move(*spec);
        thrower->path = std::move(*path);
        level.throwers.push_back(std::move(thrower));
    });
    // With either list empty nothing could ever fire, so the scene is not kept.
    if (level.triggers.empty() || level.throwers.empty()) return;
    tavik::log_info(log_target, "scene {}: {} throwers, {} throw triggers", scene_id, level.throwers.size(),
                    level.triggers.size());
    levels.push_back(std::move(level));
}

void Throwers::fire(tavik::Engine& engine, std::uint32_t scene_id, const std::shared_ptr<Thrower>& thrower,
                    const ThrownHook& on_thrown) {
    // Spawns that are done leave the list first; otherwise an object that has arrived would count
    // twice, here and in `alive`.
    std::erase_if(thrower->spawning, [](const tavik::SpawnHandle& handle) { return handle.ready(); });
    // With a reuse of 3, two alive and one spawning, the oldest is removed and a new spawn brings
    // the total back to 3. With none alive and three spawning, this throw is dropped.
    if (thrower->alive.size() + thrower->spawning.size() >= thrower->spec.reuse) {
        if (thrower->alive.empty()) return;  // all of them are still on their way
        // The oldest makes way: a fresh copy leaves with a fresh body.
        const tavik::NodeItem oldest = std::move(thrower->alive.front());
        thrower->alive.pop_front();
        // Retired before it is deleted, while its subtree can still be walked for the ids of its
        // bodies.
        retire(engine, scene_id, oldest);
        const std::uint32_t id = oldest.read()->id;
        if (auto access = engine.scene(scene_id)) (*access)->delete_node(id, false, false, false, false);
    }
    tavik::ModelSpawn spawn{scene_id, thrower->path, "thrown", {}, std::nullopt};
    // The spawn can finish after the scene was unloaded or everything was stopped. The weak
    // pointer then locks to nothing and the callback returns. The hook is captured by copy,
    // because the caller's reference may be gone by then.
    std::weak_ptr<Thrower> weak = thrower;
    thrower->spawning.push_back(engine.spawn_model_async(
        std::move(spawn), [weak, scene_id, on_thrown](tavik::Engine& done_engine, tavik::Result<tavik::NodeItem> root) {
            const std::shared_ptr<Thrower> owner = weak.lock();
            if (!owner || !root) return;  // the spawn's failure is logged by the engine
            // Sets body type, shape and velocity on the node, so it has to come before add_body.
            const tavik::NodeItem body = place_at_marker(*root, *owner);
            // Before its body is built, so that the body reports its contacts.
            if (on_thrown) on_thrown(done_engine, scene_id, body);
            add_body(done_engine, scene_id, *root);
            // The root is recorded, not the moving node, so that retiring and deleting take the
            // whole model.
            owner->alive.push_back(*root);
        }));
}

void Throwers::update(tavik::Engine& engine, const ThrownHook& on_thrown) {
    for (Level& level : levels) {
        std::vector<tavik::NodeItem> cars;
        {
            // The access ends with this block, before fire opens the scene again. An inactive
            // scene is skipped together with its keep_only, so a car that sits in a box through a
            // pause does not enter it anew.
            auto access = engine.scene(level.scene_id);
            if (!access || !(*access)->active) continue;
            app::walk_nodes((*access)->nodes, [&](const tavik::NodeItem& node) { app::collect_car_nodes(node, cars); });
        }
        std::set<std::uint32_t> seen;
        for (const tavik::NodeItem& car : cars) {
            std::uint32_t id = 0;
            glm::vec3 position{0.0f};
            {
                auto locked = car.read();
                id = locked->id;
                position = glm::vec3(locked->world_transform()[3]);
            }
            seen.insert(id);
            // One entry fires every thrower of the matching id. Entering two overlapping boxes of
            // id 4 in the same update fires a thrower of id 4 twice, within its reuse.
            for (const std::size_t trigger : level.entries.entered(level.triggers, id, position))
                for (const std::shared_ptr<Thrower>& thrower : level.throwers)
                    if (thrower->spec.trigger_id == level.triggers[trigger].id)
                        fire(engine, level.scene_id, thrower, on_thrown);
        }
        level.entries.keep_only(seen);
    }
}

void Throwers::scene_unloaded(std::uint32_t scene_id) {
    std::erase_if(levels, [&](Level& level) {
        if (level.scene_id != scene_id) return false;
        // The predicate also cancels the spawns, since the handles go with the erased Level.
        // Objects already alive are not touched: they went with the scene.
        for (const auto& thrower : level.throwers)
            for (tavik::SpawnHandle& handle : thrower->spawning) handle.cancel();
        return true;
    });
}

void Throwers::stop(tavik::Engine& engine) {
    for (Level& level : levels)
        for (const auto& thrower : level.throwers) {
            for (tavik::SpawnHandle& handle : thrower->spawning) handle.cancel();
            // The objects are hidden and leave the physics but are not deleted, unlike in
            // clear_thrown.
            for (const tavik::NodeItem& node : thrower->alive) retire(engine, level.scene_id, node);
        }
    levels.clear();
}

void Throwers::clear_thrown(tavik::Engine& engine, std::uint32_t scene_id) {
    for (Level& level : levels) {
        if (level.scene_id != scene_id) continue;
        for (const auto& thrower : level.throwers) {
            for (tavik::SpawnHandle& handle : thrower->spawning) handle.cancel();
            // Emptied at once so that the cancelled spawns take up none of the reuse at the next
            // throw.
            thrower->spawning.clear();
            for (const tavik::NodeItem& node : thrower->alive) {
                retire(engine, scene_id, node);
                const std::uint32_t id = node.read()->id;
                if (auto access = engine.scene(scene_id)) (*access)->delete_node(id, false, false, false, false);
            }
            // Cleared after the loop, which is still walking this deque while it deletes the
            // nodes.
            thrower->alive.clear();
        }
    }
}

}  // namespace tavik_quil::objects
