// Water Balloons: thrown ahead, they bounce until they burst on a car or the ground.
#include "weapons/registry.hpp"

namespace tavik_quil::weapons {

namespace {

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::WaterBalloons, {"Water Balloons", 3, 128.0f, 224.0f}, {}, {}});

}  // namespace

}  // namespace tavik_quil::weapons
