// Turbo Battery: 8 s of more power and top speed, or, on a zapped car, the
// end of the zap with the immunity that follows one.
#include "weapons/car_effects.hpp"
#include "weapons/registry.hpp"
#include "weapons/shot_ops.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons {

namespace {

void launch(ShotContext& context, std::size_t car) {
    CarShotState& state = context.shots.cars[car];
    if (state.zap > 0.0f) {
        state.zap = 0.0f;
        state.zap_immunity = effects::zap_immunity_seconds;
        context.sounds.push_back({"shock", context.poses[car].position, 1.0f});
        return;
    }
    state.turbo = effects::turbo_seconds;
    if (!state.turbo_sound) state.turbo_sound = shots::attach_loop(context, context.racers[car].node, "turbo");
}

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::TurboBattery, {"Turbo Battery", 1, 32.0f, 192.0f}, launch, {}});

}  // namespace

}  // namespace tavik_quil::weapons
