// Firework and Firework Pack: a rocket that homes on the car ahead and explodes.
#include "weapons/registry.hpp"

namespace tavik_quil::weapons {

namespace {

[[maybe_unused]] const bool registered = register_weapon({WeaponKind::Firework, {"Firework", 1, 64.0f, 225.0f}, {}, {}});
[[maybe_unused]] const bool pack_registered =
    register_weapon({WeaponKind::FireworkPack, {"Firework Pack", 3, 96.0f, 224.0f}, {}, {}});

}  // namespace

}  // namespace tavik_quil::weapons
