// Electro Pulse: arcs from the own car zap the cars close by.
#include "weapons/registry.hpp"

namespace tavik_quil::weapons {

namespace {

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::ElectroPulse, {"Electro Pulse", 1, 224.0f, 224.0f}, {}, {}});

}  // namespace

}  // namespace tavik_quil::weapons
