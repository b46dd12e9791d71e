// Oil Slick: drops behind the car that make the wheels that touch them slide.
#include "weapons/registry.hpp"

namespace tavik_quil::weapons {

namespace {

[[maybe_unused]] const bool registered = register_weapon({WeaponKind::OilSlick, {"Oil Slick", 1, 192.0f, 224.0f}, {}, {}});

}  // namespace

}  // namespace tavik_quil::weapons
