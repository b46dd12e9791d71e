// Global Pulse: a flash that zaps every other car, immune or not.
#include "weapons/registry.hpp"

namespace tavik_quil::weapons {

namespace {

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::GlobalPulse, {"Global Pulse", 1, 96.0f, 192.0f}, {}, {}});

}  // namespace

}  // namespace tavik_quil::weapons
