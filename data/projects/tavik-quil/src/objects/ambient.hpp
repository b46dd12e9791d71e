#pragma once
// The 3D-sound objects of the loaded levels: each "Ambient" Sound of a node of
// object type 49 either loops while its scene is active or, when it does not
// loop, plays again at random intervals. Inactive scenes are silent; an
// unloaded scene's entries go, their sounds stopped.

#include <cstdint>
#include <vector>

#include "level/level_contents.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::objects {

struct AmbientSound {
    tavik::ComponentItem component;  // the node's Sound
    std::uint32_t scene_id = 0;
    float timer = 0.0f;  // seconds until the next random start
    bool random = false;  // not looped: replays at random intervals
    bool playing = false;
};

class Ambient final : public LevelContents {
public:
    // Appends the scene's ambient sounds; a component already listed (of any
    // scene) is not added again.
    void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) override;
    // Starts, restarts and stops the sounds; `seconds` is the frame time.
    void update(const tavik::Engine& engine, float seconds);
    // Stops and drops the entries of that scene.
    void scene_unloaded(std::uint32_t scene_id) override;
    // Stops every sound and drops every entry.
    void stop(tavik::Engine& engine) override;

    static void start_sound(AmbientSound& entry);
    static void stop_sound(AmbientSound& entry);

    std::vector<AmbientSound> sounds;
    std::uint32_t rng = 0;  // seeds itself on the first draw
};

// The frame's part: the waits count the frame's own time, paused or not.
void ambient_step(Ambient& ambient, tavik::Engine& engine);

}  // namespace tavik_quil::objects
