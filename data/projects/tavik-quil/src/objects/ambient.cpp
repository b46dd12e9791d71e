/*
 * Keeps a list of ambient sounds taken from loaded scenes and decides each frame which of them
 * play. Loading a scene appends entries to the list, and the frame step walks it and compares each
 * entry's scene with the scenes now active. Looped entries play for as long as their scene is
 * active, while the others count a timer down and draw a new wait each time they finish. The
 * playing flag is the list's own record of what was started, so starts and stops go through the
 * two helpers that keep flag and sound in step.
 */
#include "objects/ambient.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "helper/frame_seconds.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "level/object_type.hpp"
#include "objects/scene_roots.hpp"
#include "race/random.hpp"
#include "state/scene/components/sound.hpp"

namespace tavik_quil::objects {

namespace {

constexpr std::string_view log_target = "tavik_quil::ambient";
constexpr std::string_view component_name = "Ambient";

bool is_sound_object(const tavik::Node& node) {
    const std::int64_t* type = app::get_i64(node.extras, dravon_extras::object_type);
    return type != nullptr && object_type::from_id(*type) == ObjectType::Sound3d;
}

}  // namespace

void Ambient::scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) {
    const std::optional<SceneRoots> scene = scene_roots(engine, scene_id);
    if (!scene) return;
    const std::string& scene_name = scene->name;
    const std::vector<tavik::NodeItem>& roots = scene->nodes;
    std::vector<tavik::NodeItem> nodes;
    // The nodes are gathered first, so the walk is over before any node or component is locked
    // below.
    app::walk_nodes(roots, [&](const tavik::NodeItem& node) { nodes.push_back(node); });

    std::uint32_t loops = 0;
    std::uint32_t randoms = 0;
    for (const tavik::NodeItem& node : nodes) {
        std::vector<tavik::ComponentItem> components;
        std::string node_name;
        {
            // The components and the name are copied out under the lock, which is released before
            // the components are locked in turn.
            auto locked = node.read();
            if (!is_sound_object(*locked)) continue;
            components = locked->components;
            node_name = locked->name;
        }
        for (const tavik::ComponentItem& component : components) {
            if (component.read()->name() != component_name) continue;
            // A component reachable from two scenes stays with the scene that listed it first, and
            // its scene_id decides when it plays.
            const bool listed = std::any_of(sounds.begin(), sounds.end(),
                                            [&](const AmbientSound& entry) { return entry.component == component; });
            if (listed) continue;
            std::optional<bool> looped;
            {
                auto locked = component.read();
                // The cast gives null for a component of another type, which leaves looped empty
                // and sends the entry to the warning.
                if (const auto* sound = tavik::component::as<tavik::Sound>(*locked)) looped = sound->data.looped;
            }
            if (!looped) {
                tavik::log_warning(log_target, "'{}': the component named Ambient is no Sound - skipped", node_name);
                continue;
            }
            AmbientSound entry{component, scene_id, 0.0f, !*looped, false};
            if (entry.random) {
                // The first wait is 20 seconds times the draw, so sounds loaded together do not
                // all start at once: a draw of 0.5 waits 10 seconds.
                entry.timer = 20.0f * random::next_unit(rng);
                ++randoms;
            } else {
                ++loops;
            }
            sounds.push_back(std::move(entry));
        }
    }
    if (loops + randoms > 0)
        tavik::log_info(log_target, "scene '{}': {} ambient loops, {} random ambient sounds", scene_name, loops,
                        randoms);
}

void Ambient::update(const tavik::Engine& engine, float seconds) {
    std::unordered_set<std::uint32_t> active;
    for (const tavik::SceneInfo& scene : engine.scenes())
        if (scene.active) active.insert(scene.id);

    for (AmbientSound& entry : sounds) {
        if (!active.contains(entry.scene_id)) {
            // A random sound cut off here keeps its run-down timer, so it starts again on the
            // first update after its scene is active again.
            if (entry.playing) stop_sound(entry);
            continue;
        }
        if (!entry.random) {
            if (!entry.playing) start_sound(entry);
            continue;
        }
        // One draw every frame, whatever follows: the sequence of waits depends on it.
        const float draw = random::next_unit(rng);
        if (entry.playing) {
            bool finished = false;
            {
                auto locked = entry.component.read();
                // The cast needs no null test, since scene_loaded lists a component only after the
                // same cast has succeeded.
                finished = tavik::component::as<tavik::Sound>(*locked)->is_finished();
            }
            if (finished) {
                entry.playing = false;
                // The wait counts from the end of the sound, not its start: a draw of 0.25 gives
                // 10 + 5 = 15 seconds of silence.
                entry.timer = 10.0f + 20.0f * draw;
            }
            continue;
        }
        entry.timer -= seconds;
        if (entry.timer <= 0.0f) start_sound(entry);
    }
}

void Ambient::scene_unloaded(std::uint32_t scene_id) {
    // The sounds are stopped while their entries still exist, because the entry holds the
    // component that stop_sound needs.
    for (AmbientSound& entry : sounds)
        if (entry.scene_id == scene_id) stop_sound(entry);
    std::erase_if(sounds, [&](const AmbientSound& entry) { return entry.scene_id == scene_id; });
}

void Ambient::stop(tavik::Engine& /*engine*/) {
    for (AmbientSound& entry : sounds) stop_sound(entry);
    // The generator's state is kept, so sounds loaded later go on with the same sequence of draws.
    sounds.clear();
}

void Ambient::start_sound(AmbientSound& entry) {
    {
        auto locked = entry.component.write();
        tavik::component::as<tavik::Sound>(*locked)->play();
    }
    entry.playing = true;
}

void Ambient::stop_sound(AmbientSound& entry) {
    {
        auto locked = entry.component.write();
        tavik::component::as<tavik::Sound>(*locked)->stop();
    }
    entry.playing = false;
}

void ambient_step(Ambient& ambient, tavik::Engine& engine) {
    ambient.update(engine, tavik::frame_seconds(engine.frame_factor()));
}

}  // namespace tavik_quil::objects
