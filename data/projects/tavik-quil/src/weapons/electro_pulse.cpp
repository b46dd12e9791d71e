// Electro Pulse: for 9 s arcs jump from the own car to every car close by
// with a clear line to it and zap those not immune.
#include "interface/engine.hpp"
#include "weapons/car_effects.hpp"
#include "weapons/registry.hpp"
#include "weapons/shot_ops.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons {

namespace {

constexpr glm::vec3 blue_glow{0.3f, 0.5f, 1.4f};

void launch(ShotContext& context, std::size_t car) {
    Shots& shots = context.shots;
    // The first pulse of a level loads the blue arc's model; without it the arcs still zap, unseen.
    if (!shots.electro_arcs_tried) {
        shots.electro_arcs_tried = true;
        if (auto model = shots::spawn_model(context, "lightning_blue", "blue_arcs", std::nullopt))
            shots.electro_arcs.emplace(model->node, blue_glow);
    }
    CarShotState& state = shots.cars[car];
    state.electro = effects::electro_seconds;
    if (!state.electro_sound) state.electro_sound = shots::attach_loop(context, context.racers[car].node, "electro");
}

[[maybe_unused]] const bool registered =
    register_weapon({WeaponKind::ElectroPulse, {"Electro Pulse", 1, 224.0f, 224.0f}, launch, {}});

}  // namespace

}  // namespace tavik_quil::weapons
