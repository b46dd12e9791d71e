#pragma once
// The one registry of weapon kinds. Each weapon's own file registers its kind
// once, from a static initialiser, with its table row, its launch and (for a
// shot that flies) its flight:
//
//   const bool registered = weapons::register_weapon(
//       {WeaponKind::Shockwave, {"Shockwave", 1, 0.0f, 224.0f}, launch, fly});
//
// The slots, the pickups, the shots and the HUD read the kinds only here.

#include <cstddef>
#include <functional>
#include <optional>

#include "weapons/weapon_kind.hpp"

namespace tavik_quil::weapons {

struct ShotContext;
// Launches one shot of the kind from the car.
using LaunchStep = std::function<void(ShotContext&, std::size_t car)>;
// Flies every shot of the kind's list one frame on.
using FlightStep = std::function<void(ShotContext&)>;

struct WeaponEntry {
    WeaponKind kind = WeaponKind::Shockwave;
    WeaponInfo info;
    LaunchStep launch;
    FlightStep flight;  // empty: the kind leaves no shot of its own in flight
};

// Answers true; a kind registered twice is a broken invariant.
bool register_weapon(WeaponEntry entry);
// A kind outside the table, or one no file registered, stops the program.
const WeaponEntry& weapon_entry(WeaponKind kind);
const WeaponInfo& weapon_info(WeaponKind kind);
// The kind of that number; none past the table.
std::optional<WeaponKind> kind_from_index(std::size_t index);

}  // namespace tavik_quil::weapons
