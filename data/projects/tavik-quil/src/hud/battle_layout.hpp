#pragma once
// The full HUD of one racer in battle tag: its own hold time, who holds the
// star and for how long, the pulsing star for the holder or the arrow to it
// for the others, the place and the speed lights.

#include <cstddef>

#include "hud/layout_parts.hpp"

namespace tavik_quil::hud {

// The standings must hold a battle; `racer` must index their racers.
void draw_battle_hud(Overlay2d& overlay, const Standings& standings, std::size_t racer, const ViewOptions& options);

}  // namespace tavik_quil::hud
