// Ball Bearing: a heavy ball dropped behind the car that rolls in the physics world.
#include "weapons/registry.hpp"

namespace tavik_quil::weapons {

namespace {

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::BallBearing, {"Ball Bearing", 1, 0.0f, 192.0f}, {}, {}});

}  // namespace

}  // namespace tavik_quil::weapons
