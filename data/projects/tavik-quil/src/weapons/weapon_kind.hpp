#pragma once
// The weapon kinds, numbered in the order of the weapon table, and one row of
// that table: what the HUD and the slots read of a kind.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavik_quil::weapons {

enum class WeaponKind : std::uint8_t {
    Shockwave = 0,
    Firework = 1,
    FireworkPack = 2,
    PuttyBomb = 3,
    WaterBalloons = 4,
    ElectroPulse = 5,
    OilSlick = 6,
    BallBearing = 7,
    TurboBattery = 8,
    ClonePickup = 9,
    GlobalPulse = 10,
};
inline constexpr std::size_t weapon_kind_count = 11;

struct WeaponInfo {
    std::string_view name;  // shown on the HUD and in the log
    std::uint32_t shots = 1;  // per pickup
    // Top-left corner of the HUD icon's 32 by 32 cell, in texels of a 256 page.
    float icon_u = 0.0f;
    float icon_v = 0.0f;
};

inline constexpr std::size_t index_of(WeaponKind kind) { return static_cast<std::size_t>(kind); }

}  // namespace tavik_quil::weapons
