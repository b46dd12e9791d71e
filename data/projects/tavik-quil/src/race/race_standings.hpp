#pragma once
// What the HUD shows of a running race session: its racers in race order, its
// settings, clock and cells, as the HUD's own standings value (the race's
// weapons add their slots to it).

#include "hud/standings.hpp"
#include "race/session.hpp"

namespace tavik_quil {

hud::Standings race_standings(const RaceSession& race);

}  // namespace tavik_quil
