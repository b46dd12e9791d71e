// Putty Bomb: a fuse of 10 s on the own car that goes off there, unless the
// car passes it on by touching another car.
#include "weapons/car_effects.hpp"
#include "weapons/registry.hpp"
#include "weapons/shot_ops.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons {

namespace {

void launch(ShotContext& context, std::size_t car) {
    CarShotState& state = context.shots.cars[car];
    state.fuse = effects::fuse_seconds;
    if (state.bomb) return;
    state.bomb = true;
    if (!state.fuse_sound) state.fuse_sound = shots::attach_loop(context, context.racers[car].node, "fuse");
}

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::PuttyBomb, {"Putty Bomb", 1, 32.0f, 224.0f}, launch, {}});

}  // namespace

}  // namespace tavik_quil::weapons
