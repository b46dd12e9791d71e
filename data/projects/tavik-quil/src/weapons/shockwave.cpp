// Shockwave: a ring that runs along the ground and lifts the cars it passes.
#include "weapons/registry.hpp"

namespace tavik_quil::weapons {

namespace {

[[maybe_unused]] const bool registered = register_weapon({WeaponKind::Shockwave, {"Shockwave", 1, 0.0f, 224.0f}, {}, {}});

}  // namespace

}  // namespace tavik_quil::weapons
