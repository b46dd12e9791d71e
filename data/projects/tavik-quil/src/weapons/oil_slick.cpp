// Oil Slick: three drops behind the car in its next second; a wheel that
// touches one slides for 2.2 s (the slicks and the wheels are the car effects').
#include "weapons/oil_node.hpp"
#include "weapons/registry.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons {

namespace {

void launch(ShotContext& context, std::size_t car) {
    if (!context.shots.oil_node) context.shots.oil_node = oil::make_oil_node();
    CarShotState& state = context.shots.cars[car];
    state.oil_drop = 1.0f;
    state.oil_drops = 0;
    state.last_drop.reset();
    context.sounds.push_back({"oildrop", context.poses[car].position, 1.0f});
}

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::OilSlick, {"Oil Slick", 1, 192.0f, 224.0f}, launch, {}});

}  // namespace

}  // namespace tavik_quil::weapons
