#pragma once
// What the HUD shows of a running race session: its racers in race order, its
// settings, clock and cells, as the HUD's own standings value, with each
// racer's weapon slot when the race has weapons.

#include "hud/standings.hpp"
#include "race/session.hpp"
#include "weapons/weapons.hpp"

namespace tavik_quil::hud {

Standings race_standings(const RaceSession& race, const weapons::Weapons* weapons = nullptr);

}  // namespace tavik_quil::hud
