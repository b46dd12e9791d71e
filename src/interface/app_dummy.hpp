#pragma once
// The built-in demo app: what runs when no game registers a factory. It loads
// two sounds and a picture and hangs a traffic cone on an animated character's
// head when both are in the scene. The shell's own scene, built in code, gets
// the default lights and camera from it; everything else it leaves to the engine.

#include "input/input_names.hpp"
#include "interface/game_hooks.hpp"
#include "state/state.hpp"
#include "state/resources/sound_source.hpp"

namespace tavik {

// The demo's keys for the renderer's debugging aids (see the README): F1 steps
// the debug volumes through off, node boxes with light and camera gizmos, and
// those with the physics colliders; F2 steps the polygon mode through fill,
// line and point; F3 writes the depth textures, F4 the first drawn
// material's textures and F5 every level of each camera's hierarchical depth
// as pictures into "data/".
inline constexpr input::Key debug_volumes_key = input::Key::F1;
inline constexpr input::Key polygon_mode_key = input::Key::F2;
inline constexpr input::Key depth_dump_key = input::Key::F3;
inline constexpr input::Key material_dump_key = input::Key::F4;
inline constexpr input::Key hzb_dump_key = input::Key::F5;
// Turns this frame's presses of those keys into the state's debugging settings.
void serve_debug_keys(State& state);

class DemoApp : public GameHooks {
public:
    void start(Engine& engine) override;
    void update(Engine& engine) override;

    SoundSourceItem bump;
    SoundSourceItem hit;
};

}  // namespace tavik
