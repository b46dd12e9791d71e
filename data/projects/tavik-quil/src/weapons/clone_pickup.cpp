// Clone Pickup: a pickup look-alike left behind that blows up the car that takes it.
#include "weapons/registry.hpp"

namespace tavik_quil::weapons {

namespace {

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::ClonePickup, {"Clone Pickup", 1, 160.0f, 224.0f}, {}, {}});

}  // namespace

}  // namespace tavik_quil::weapons
