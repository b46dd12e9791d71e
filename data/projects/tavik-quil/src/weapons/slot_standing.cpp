/*
 * Turns weapon slots into what the HUD draws, without keeping state of its own.
 * `show_weapon_slots` pairs racers and slots by index, and `slot_standing` shows either the
 * blended icons from `roll_icons` or the held weapon.
 */
#include "weapons/slot_standing.hpp"

#include <cmath>

#include "weapons/registry.hpp"

namespace tavik_quil::weapons {

namespace {

constexpr float roll_slowdown = 0.34375f;

hud::IconCell icon_of(WeaponKind kind) {
    const WeaponInfo& info = weapon_info(kind);
    return {info.icon_u, info.icon_v};
}

// The cast is unchecked, so the row must be below `weapon_kind_count`; `roll_icons` keeps to that.
hud::IconCell icon_of_row(std::size_t row) { return icon_of(static_cast<WeaponKind>(row)); }

}  // namespace

RollIcons roll_icons(std::size_t coming, float roll_timer) {
    constexpr double kinds = static_cast<double>(weapon_kind_count);
    // 22 is two full turns of the 11 kinds, so a timer at 0 lands exactly on `coming`. With
    // `coming` 3 and 2 s left, 25 − 1.375 = 23.625 wraps to 1.625: row 1, with row 2 blended in at
    // 0.625.
    const double spun = static_cast<double>(coming) + 22.0 - roll_slowdown * double(roll_timer) * double(roll_timer);
    double b = spun - kinds * std::floor(spun / kinds);
    if (!(b >= 0.0 && b < kinds)) b = 0.0;  // rounding at the top end, or a timer that is not a number
    const auto row = static_cast<std::size_t>(b);
    return {row, (row + 1) % weapon_kind_count, static_cast<float>(b - std::floor(b))};
}

hud::WeaponSlotStanding slot_standing(const WeaponSlot& slot) {
    hud::WeaponSlotStanding shown;
    // A running roll hides any held weapon.
    if (slot.roll_timer > 0.0f) {
        const RollIcons icons = roll_icons(index_of(slot.coming), slot.roll_timer);
        shown.roll = hud::RollStanding{icon_of_row(icons.row), icon_of_row(icons.next_row), icons.fraction};
        return shown;
    }
    if (!slot.weapon) return shown;
    shown.held = icon_of(*slot.weapon);
    // The three-shot weapons count their shots down.
    if (weapon_info(*slot.weapon).shots > 1) shown.counted_shots = slot.shots;
    return shown;
}

void show_weapon_slots(hud::Standings& standings, const Weapons& weapons) {
    for (std::size_t i = 0; i < standings.racers.size() && i < weapons.slots.size(); ++i)
        standings.racers[i].weapon_slot = slot_standing(weapons.slots[i]);
}

}  // namespace tavik_quil::weapons
