#pragma once
// The compact HUD of a racer in a split-view cell or of a bot in a split-screen
// cell: its place, its name, and its lap, finish time or hold time.

#include <cstddef>

#include "hud/overlay2d.hpp"
#include "hud/standings.hpp"

namespace tavik_quil::hud {

// `racer` must index the standings' racers.
void draw_compact_hud(Overlay2d& overlay, const Standings& standings, std::size_t racer);

}  // namespace tavik_quil::hud
