#pragma once
// The race's weapon slots as the HUD shows them: each racer's held weapon
// icon and its counted shots, or the roll's icons slowing down until they
// stop on the coming kind.

#include <cstddef>

#include "hud/standings.hpp"
#include "weapons/slots.hpp"
#include "weapons/weapons.hpp"

namespace tavik_quil::weapons {

// The weapon rows shown for a roll with `roll_timer` seconds left that ends on
// row `coming`: the row at b = (coming + 22 − 0.34375 t²) mod 11 and, blended
// in by the fraction of b, the row after it.
struct RollIcons {
    std::size_t row = 0;
    std::size_t next_row = 0;
    float fraction = 0.0f;  // weight of the next row, 0 to 1
};
RollIcons roll_icons(std::size_t coming, float roll_timer);

hud::WeaponSlotStanding slot_standing(const WeaponSlot& slot);

// Gives each racer of the standings the slot of the same index; a racer past
// the slots keeps none.
void show_weapon_slots(hud::Standings& standings, const Weapons& weapons);

}  // namespace tavik_quil::weapons
