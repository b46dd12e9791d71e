#pragma once
// Each car's weapon slot: empty, rolling the weapon that is coming, or
// holding a weapon with its shots left.

#include <cstdint>
#include <optional>
#include <string>

#include "weapons/weapon_kind.hpp"

namespace tavik_quil::weapons {

struct WeaponSlot {
    std::optional<WeaponKind> weapon;  // none: empty
    WeaponKind coming = WeaponKind::Shockwave;
    std::uint32_t shots = 0;
    float roll_timer = 0.0f;  // seconds of the roll left; 0: no roll
    float fire_delay = 0.0f;  // seconds until a bot fires next

    // Empty and not rolling.
    bool can_collect() const { return !weapon && roll_timer <= 0.0f; }
    // One shot of the held weapon (logged under the car's name); the slot
    // empties with its last shot. None from an empty slot.
    std::optional<WeaponKind> take_shot(const std::string& car_name);
};

}  // namespace tavik_quil::weapons
