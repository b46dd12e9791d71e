#pragma once
// The race step's views: the filler cells of a split screen that has cells
// to spare, the split-view key (V) and the watch key (B).

#include "race/pad.hpp"
#include "race/session.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::race {

// Shows a bot in each split-screen cell no player uses, once.
void add_filler_cells(RaceSession& session, tavik::Scene& scene);
// The V and B keys of the first player's record; only without a player split screen.
void serve_view_keys(RaceSession& session, tavik::Scene& scene, const pad::MenuControls& first);

}  // namespace tavik_quil::race
