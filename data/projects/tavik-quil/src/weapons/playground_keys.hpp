#pragma once
// The weapons playground's keys: 1 to 9, 0 and Minus pick the weapons of the
// table in order for the first player, to keep (endless).

#include <optional>
#include <vector>

#include "input/keyboard.hpp"
#include "race/session.hpp"
#include "weapons/weapons.hpp"

namespace tavik_quil::weapons {

// The weapon of the first of the keys whose press began since they were last
// asked (each press counts once); none when no such press.
std::optional<WeaponKind> playground_key(tavik::input::Keyboard& keyboard);

// The first player's car keeps the weapon endless; the Putty Bomb instead
// empties that car's slot and endless entry and is fired at once.
void choose_playground_weapon(Weapons& weapons, const RaceSession& race, WeaponKind kind,
                              std::vector<FireRequest>& fires);

}  // namespace tavik_quil::weapons
