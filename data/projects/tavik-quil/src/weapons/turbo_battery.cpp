// Turbo Battery: more power and top speed for a while, or the end of a zap.
#include "weapons/registry.hpp"

namespace tavik_quil::weapons {

namespace {

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::TurboBattery, {"Turbo Battery", 1, 32.0f, 192.0f}, {}, {}});

}  // namespace

}  // namespace tavik_quil::weapons
