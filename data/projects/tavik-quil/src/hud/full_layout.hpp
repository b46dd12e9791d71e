#pragma once
// The full HUD of one racer: in a race the lap, the lap times, the warning or
// the track sign, the place, the direction marker, the speed lights, the gaps
// and the "Finished" panel; in battle tag its own layout (battle_layout).

#include <cstddef>

#include "hud/layout_parts.hpp"

namespace tavik_quil::hud {

// `racer` must index the standings' racers.
void draw_full_hud(Overlay2d& overlay, const Standings& standings, std::size_t racer, const ViewOptions& options);

}  // namespace tavik_quil::hud
