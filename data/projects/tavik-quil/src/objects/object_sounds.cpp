/*
 * Advances each prop's clock once a frame, asks the sound rules what that step calls for, and
 * restarts the matching components. Wandering objects move first, and only in active scenes, while
 * the prop clocks run in inactive scenes as well. Teardown stops the sounds before taking them off
 * their nodes, so entries must go through stop_all before they are erased.
 */
#include "objects/object_sounds.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "helper/frame_seconds.hpp"
#include "interface/engine.hpp"
#include "level/object_type.hpp"
#include "objects/animated.hpp"
#include "objects/object_sound_rules.hpp"
#include "state/scene/components/sound.hpp"

namespace tavik_quil::objects {

namespace {

constexpr float longest_step = 0.1f;  // seconds

// The fourth column of the world matrix holds the translation.
glm::vec3 world_position(const tavik::NodeItem& node) { return glm::vec3(node.read()->world_transform()[3]); }

// The speed is set before playback starts, and the stop comes first so that a sound still running
// begins anew.
void restart(const tavik::ComponentItem& item, float speed) {
    auto locked = item.write();
    auto* sound = dynamic_cast<tavik::Sound*>(&*locked);
    if (!sound) return;
    sound->data.speed = speed;
    sound->settings_changed = true;
    sound->stop();
    sound->play();
}

void play_or_stop(const tavik::ComponentItem& item, bool play) {
    auto locked = item.write();
    auto* sound = dynamic_cast<tavik::Sound*>(&*locked);
    if (!sound) return;
    if (play)
        sound->play();
    else
        sound->stop();
}

// Puts a spatial sound where the game says rather than at its node; none gives it back to its node.
void place(const tavik::ComponentItem& item, std::optional<glm::vec3> position) {
    if (!item) return;
    auto locked = item.write();
    if (auto* sound = dynamic_cast<tavik::Sound*>(&*locked)) sound->fixed_position = position;
}

void step_entry(ObjectSoundEntry& entry, bool active, float dt) {
    // Acts only when the active state changes, so a running loop is not started again each frame.
    if (entry.loop_sound && active != entry.was_active) {
        play_or_stop(entry.loop_sound, active);
        entry.was_active = active;
    }
    const float t0 = entry.time;
    entry.time += dt;
    // The sounds sit on the prop's node, but sound from where its moving part is now.
    std::optional<glm::vec3> part;
    // Without a pose the position stays empty, which hands the sounds back to the prop's node for
    // this frame.
    if (entry.part) {
        if (const std::optional<PartPose> pose = Animated::part_pose(entry.node, entry.part)) part = pose->position;
        for (const auto& [name, item] : entry.sounds) place(item, part);
        place(entry.loop_sound, part);
    }
    glm::vec3 prop(0.0f);
    std::vector<glm::vec3> cars;
    // Other kinds ignore these positions, so the nodes are read for the train alone.
    if (object_type::from_id(entry.object_type) == ObjectType::Train) {
        prop = part.value_or(world_position(entry.node));
        for (const tavik::NodeItem& car : entry.cars) cars.push_back(world_position(car));
    }
    // The rules run even for an inactive scene, so their latches and thresholds keep up with the
    // clock. A roar due at 2 s that falls in an inactive step is dropped, not played late.
    const std::vector<CalledSound> called = called_sounds(entry, t0, entry.time, prop, cars);
    if (!active) return;
    for (const CalledSound& sound : called)
        if (auto found = entry.sounds.find(std::string(sound.name)); found != entry.sounds.end())
            restart(found->second, sound.speed);
}

}  // namespace

void ObjectSounds::update(tavik::Engine& engine) {
    const float dt = tavik::frame_seconds(engine.frame_factor(), longest_step);
    std::unordered_map<std::uint32_t, bool> active;
    for (const tavik::SceneInfo& info : engine.scenes()) active[info.id] = info.active;
    // A scene the engine does not list counts as inactive.
    auto is_active = [&](std::uint32_t scene_id) {
        const auto found = active.find(scene_id);
        return found != active.end() && found->second;
    };
    for (WanderingObject& object : wandering)
        if (is_active(object.scene_id)) step_wandering_object(object, dt, rng);
    for (ObjectSoundEntry& entry : entries) step_entry(entry, is_active(entry.scene_id), dt);
}

void ObjectSounds::scene_unloaded(std::uint32_t scene_id) {
    std::erase_if(scene_nodes, [&](const auto& kept) { return kept.first == scene_id; });
    std::erase_if(wandering, [&](const WanderingObject& object) { return object.scene_id == scene_id; });
    std::erase_if(entries, [&](ObjectSoundEntry& entry) {
        if (entry.scene_id != scene_id) return false;
        stop_all(entry);
        return true;
    });
}

void ObjectSounds::stop(tavik::Engine& /*engine*/) {
    scene_nodes.clear();
    wandering.clear();
    for (ObjectSoundEntry& entry : entries) stop_all(entry);
    entries.clear();
}

// The ids are collected first, so each component's lock is released before the node is locked to
// remove them. Clearing the map means a second call finds no named sounds to remove.
void ObjectSounds::stop_all(ObjectSoundEntry& entry) {
    std::vector<std::uint32_t> ids;
    for (const auto& [name, item] : entry.sounds) {
        auto locked = item.write();
        if (auto* sound = dynamic_cast<tavik::Sound*>(&*locked)) sound->stop();
        ids.push_back(locked->id());
    }
    if (entry.node) {
        auto node = entry.node.write();
        for (std::uint32_t id : ids) node->remove_component(id);
    }
    entry.sounds.clear();
    // The loop sound stays on the prop, silent.
    if (entry.loop_sound) play_or_stop(entry.loop_sound, false);
}

// The visitor holds a reference to kept, which must outlive it. A handle that is already filled is
// never replaced, so pass an empty one.
app::NodeVisitor keep_first_named(std::string name, tavik::NodeItem& kept) {
    return [name = std::move(name), &kept](const tavik::NodeItem& node) {
        if (!kept && node.read()->name == name) kept = node;
    };
}

}  // namespace tavik_quil::objects
