#pragma once
// The weapon slot inside the weapon frame: the held weapon's icon with its
// shots left, or, while a new weapon is rolled, the two icons spinning past.

#include "hud/overlay2d.hpp"
#include "hud/standings.hpp"

namespace tavik_quil::hud {

void draw_weapon_slot(Overlay2d& overlay, const WeaponSlotStanding& slot);

}  // namespace tavik_quil::hud
