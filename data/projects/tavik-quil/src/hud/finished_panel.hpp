#pragma once
// The "Finished" panel of a player who is through while another player still drives.

#include <cstddef>

#include "hud/overlay2d.hpp"
#include "hud/standings.hpp"

namespace tavik_quil::hud {

// Draws nothing unless the racer has finished, the race is not over and some
// player racer has not finished yet.
void draw_finished_panel(Overlay2d& overlay, const Standings& standings, std::size_t racer);

}  // namespace tavik_quil::hud
