/*
 * Pauses the playing sounds of the active scenes once when a pause begins, and plays the same ones
 * again when it ends. follow_pause compares the engine's state with the kept list on each call, so
 * only a change between paused and running does any work. Each kept sound carries its scene and
 * node ids, which are looked up again before it is resumed.
 */
#include "app/pause.hpp"

#include <algorithm>

#include "app/frame.hpp"
#include "level/node_extras.hpp"
#include "helper/fatal.hpp"
#include "interface/engine.hpp"
#include "state/scene/components/sound.hpp"

namespace tavik_quil::app {

namespace {

std::vector<std::uint32_t> active_scene_ids(const tavik::Engine& engine) {
    std::vector<std::uint32_t> ids;
    for (const tavik::SceneInfo& info : engine.scenes())
        if (info.active && info.load_state == tavik::Scene::Loaded) ids.push_back(info.id);
    return ids;
}

// The kept component as a Sound; anything else breaks what the pause relies on.
tavik::Sound& as_sound(tavik::Component& component) {
    auto* sound = tavik::component::as<tavik::Sound>(component);
    if (!sound) tavik::fatal("a paused sound is no longer a Sound component");
    return *sound;
}

// The scene must still be there and active, the node must still be in it, and the node must still
// list this very component. A node that remains but has lost the sound also fails.
bool still_held(tavik::Engine& engine, const PausedSound& kept) {
    auto access = engine.scene(kept.scene_id);
    if (!access || !(*access)->active) return false;
    const tavik::NodeItem node = (*access)->find_node_by_id(kept.node_id);
    if (!node) return false;
    const auto& components = node.read()->components;
    return std::find(components.begin(), components.end(), kept.sound) != components.end();
}

}  // namespace

std::vector<PausedSound> pause_playing_sounds(tavik::Engine& engine) {
    std::vector<PausedSound> paused;
    for (const std::uint32_t scene_id : active_scene_ids(engine)) {
        std::vector<tavik::NodeItem> roots;
        // The root list is copied and the scene access ends with this statement, before the walk
        // starts.
        if (auto access = engine.scene(scene_id)) roots = (*access)->nodes;
        walk_nodes(roots, [&](const tavik::NodeItem& node) {
            std::uint32_t node_id = 0;
            std::vector<tavik::ComponentItem> components;
            {
                // Id and components are copied so that the node's lock is released before any
                // component is locked for writing.
                auto locked = node.read();
                node_id = locked->id;
                components = locked->components;
            }
            for (const tavik::ComponentItem& component : components) {
                auto locked = component.write();
                auto* sound = tavik::component::as<tavik::Sound>(*locked);
                // A sound that was not playing is not recorded, so the resume does not start it.
                if (!sound || !sound->is_playing()) continue;
                sound->pause();
                paused.push_back({scene_id, node_id, component});
            }
        });
    }
    return paused;
}

void resume_paused_sounds(tavik::Engine& engine, const std::vector<PausedSound>& sounds) {
    for (const PausedSound& kept : sounds) {
        if (!still_held(engine, kept)) continue;
        auto locked = kept.sound.write();
        as_sound(*locked).play();
    }
}

void sound_pause_step(std::optional<std::vector<PausedSound>>& paused_sounds, FrameContext& frame) {
    follow_pause(paused_sounds, frame.engine);
}

// The optional itself marks a pause as handled. An empty list inside it means that nothing was
// playing, and it still keeps later paused frames from collecting again.
void follow_pause(std::optional<std::vector<PausedSound>>& paused_sounds, tavik::Engine& engine) {
    const bool paused = engine.paused();
    if (paused && !paused_sounds) {
        paused_sounds = pause_playing_sounds(engine);
    } else if (!paused && paused_sounds) {
        const std::vector<PausedSound> kept = std::move(*paused_sounds);
        // A moved-from optional still holds a value, so without this reset the next frame would
        // resume again and the next pause would collect nothing.
        paused_sounds.reset();
        resume_paused_sounds(engine, kept);
    }
}

}  // namespace tavik_quil::app
