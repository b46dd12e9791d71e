#pragma once
// ObjectSounds: the sounds of the moving props of the levels, one record in
// the App. Each prop's entry keeps its own clock and plays its named sounds
// by the rule of its kind (a roar on a beat, a creak at each turn, a whistle
// when a car comes near, a ratchet's tick, a door); its loop sound plays
// while its scene is active. The same update moves the wandering objects.
// The animated objects' set-up fills it; an unloaded scene takes its part away.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "level/level_contents.hpp"
#include "level/node_extras.hpp"
#include "objects/wandering_objects.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::objects {

struct ObjectSoundEntry {
    std::vector<tavik::NodeItem> cars;  // the level's cars (tagged dravon_car), for the whistle
    tavik::NodeItem node;               // the prop
    tavik::NodeItem part;               // its moving part, which its sounds follow; empty for none
    std::map<std::string, tavik::ComponentItem> sounds;  // its Sound components by name
    tavik::ComponentItem loop_sound;    // plays while the scene is active; empty for none
    std::uint32_t scene_id = 0;
    float scale = 0.01f;                // the prop's scale: divides the whistle's distances
    float time = 0.0f;                  // seconds of the prop's own clock
    float phase = 0.0f;                 // of the rocking rule
    float rate = 0.0f;                  // angular rate of the ratchet rule
    float creak_threshold = 0.0f;       // signed; flips at each creak
    float tick_peak = 0.0f;             // the ratchet's highest value so far
    bool was_active = false;
    bool latch = false;                 // whistle: no car near; ratchet: armed
    std::uint8_t object_type = 0;       // its dravon_object_type
};

struct ObjectSounds final : LevelContents {
    std::vector<ObjectSoundEntry> entries;
    std::vector<WanderingObject> wandering;
    std::vector<std::pair<std::uint32_t, tavik::NodeItem>> scene_nodes;  // nodes kept for a scene
    std::uint32_t rng = 0;  // xorshift state of the wandering targets; 0 seeds from the clock

    // Once a frame: dt is the engine's frame time, at most 0.1 s. A prop with a
    // moving part sounds from the part's pose (Animated::part_pose), and the
    // whistle measures from there.
    void update(tavik::Engine& engine);
    // The animated objects make the entries as they set up (Animated).
    void scene_loaded(tavik::Engine& /*engine*/, std::uint32_t /*scene_id*/) override {}
    // The scene is gone: its nodes, wandering objects and entries go, the
    // entries' sounds stopped and taken off their props. The rest keep their order.
    void scene_unloaded(std::uint32_t scene_id) override;
    // Every entry's sounds stopped and taken off its prop; the lists emptied.
    void stop(tavik::Engine& engine) override;
    // Stops the entry's sounds and its loop sound, and takes its sounds off the prop.
    static void stop_all(ObjectSoundEntry& entry);
};

// A walk_nodes visitor that keeps in `kept` the first node named `name`.
app::NodeVisitor keep_first_named(std::string name, tavik::NodeItem& kept);

}  // namespace tavik_quil::objects
