#pragma once
// The weapon slot inside the weapon frame: the held weapon's icon with its
// shots left, or, while a new weapon is rolled, the icons spinning past and
// slowing down until they stop on the coming one.

#include "hud/overlay2d.hpp"
#include "hud/standings.hpp"

namespace tavik_quil::hud {

// The icon rows shown for a roll with `roll_timer` seconds left that ends on
// row `coming`: the row at b = (coming + 22 − 0.34375 t²) mod 11 and, blended
// in by the fraction of b, the row after it.
struct RollIcons {
    std::size_t row = 0;
    std::size_t next_row = 0;
    float fraction = 0.0f;  // weight of the next row, 0 to 1
};
RollIcons roll_icons(std::size_t coming, float roll_timer);

void draw_weapon_slot(Overlay2d& overlay, const WeaponSlotStanding& slot);

}  // namespace tavik_quil::hud
