// Putty Bomb: a fuse on the own car that can be passed on by touching another car.
#include "weapons/registry.hpp"

namespace tavik_quil::weapons {

namespace {

[[maybe_unused]] const bool registered = register_weapon({WeaponKind::PuttyBomb, {"Putty Bomb", 1, 32.0f, 224.0f}, {}, {}});

}  // namespace

}  // namespace tavik_quil::weapons
