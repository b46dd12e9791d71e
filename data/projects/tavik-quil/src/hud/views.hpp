#pragma once
// Where the HUD goes on the window: one full-screen view of the shown racer;
// the split screen, a cell per local player (the full HUD for a player, the
// compact one for a bot); or the split view, in which one player watches
// several cars, each cell with the compact HUD. Whatever the cells, the
// notice, the results, the status line and the countdown go on the whole screen.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "hud/countdown_models.hpp"
#include "hud/overlay2d.hpp"
#include "hud/standings.hpp"

namespace tavik_quil::hud {

class Hud;

// The screen-pixel rectangle of a cell of `screen`.
tavik::overlay::OverlayRect cell_rect(const tavik::overlay::OverlayRect& screen, const CellRect& cell);

// The racer the single view shows: the watched one, else the first player
// racer, else the first racer; none without racers.
std::optional<std::size_t> shown_racer(const Standings& race);

// The overlay must span the whole screen; it does so again afterwards.
void draw_views(Overlay2d& overlay, const Hud& hud, const Standings& race, std::uint32_t fps,
                const CountdownModels& models);

}  // namespace tavik_quil::hud
