#pragma once
// Edit mode, the shell's own: a key switches it on and off in every program on
// the engine. While it is on the scenes are held (no scene controller runs, the
// physics stands still), the hook objects' updates do not run (the overlay they
// drew last stays up), so a game's keys and menus do not act, a click picks a
// node for the node window, and the renderer's debugging keys are served.
// Leaving it lets the game go on where it was.

#include "input/input_names.hpp"

namespace tavik {

struct State;

inline constexpr input::Key edit_mode_key = input::Key::F9;
// The debugging keys of edit mode (see the README): F1 steps the debug volumes
// through off, node boxes with light and camera gizmos, those with the physics
// colliders, and all of them with the engine's own lights and cameras; F2 steps the polygon mode through fill, line and point;
// F3 writes the depth textures, F4 the first drawn material's textures and F5
// every level of each camera's hierarchical depth as pictures into "data/".
inline constexpr input::Key debug_volumes_key = input::Key::F1;
inline constexpr input::Key polygon_mode_key = input::Key::F2;
inline constexpr input::Key depth_dump_key = input::Key::F3;
inline constexpr input::Key material_dump_key = input::Key::F4;
inline constexpr input::Key hzb_dump_key = input::Key::F5;

// Switches edit mode (logged) on this frame's press of its key.
void serve_edit_mode_key(State& state);
// Switches it on as the key does (--edit-mode, after the game's first frame).
void switch_edit_mode_on(State& state);
// Turns this frame's presses of the debugging keys into the state's
// debugging settings; only in edit mode.
void serve_debug_keys(State& state);

}  // namespace tavik
