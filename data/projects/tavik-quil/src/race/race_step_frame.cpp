#include "race/race_step_frame.hpp"

#include <vector>

#include "cars/sound_loader.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "race/race_step.hpp"

namespace tavik_quil::race {

namespace {

constexpr float countdown_volume = 0.4f;

}  // namespace

void race_step(std::optional<RaceSession>& race, const pad::Pads& pads, tavik::Engine& engine, float dt) {
    if (!race) return;
    RaceSession& session = *race;
    const std::vector<pad::MenuControls> players = pad::player_controls(pads, session.player_devices);
    std::vector<float> rates;
    {
        auto scene = engine.scene(session.scene_id);
        if (!scene) return;
        rates = update_race(session, **scene, players.front(), players, dt);
    }
    if (rates.empty()) return;
    const tavik::SoundSourceItem countdown = sounds::load_sound(engine, app::assets_folder(engine), "countdown");
    if (!countdown) return;
    for (const float rate : rates) engine.play_sound(countdown, {countdown_volume, rate});
}

}  // namespace tavik_quil::race
