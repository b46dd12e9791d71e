// Global Pulse: a flash that zaps every other car, immune or not.
#include "weapons/car_effects.hpp"
#include "weapons/registry.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons {

namespace {

void launch(ShotContext& context, std::size_t car) {
    Shots& shots = context.shots;
    shots.global_flash = 0.3f;
    for (std::size_t other = 0; other < shots.cars.size() && other < context.poses.size(); ++other) {
        if (other == car) continue;
        shots.cars[other].zap = effects::zap_seconds;
        context.sounds.push_back({"electrozap", context.poses[other].position, 1.0f});
    }
}

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::GlobalPulse, {"Global Pulse", 1, 96.0f, 192.0f}, launch, {}});

}  // namespace

}  // namespace tavik_quil::weapons
