/*
 * Connects the race to the app's frame: one step refreshes the device records, the other advances
 * the session with them and plays the countdown sounds it answers. The controls have to be read
 * first, or the race acts on the previous frame's presses.
 */
#include "race/race_step_frame.hpp"

#include <vector>

#include "app/app.hpp"
#include "app/frame.hpp"
#include "app/game_focus.hpp"
#include "cars/sound_loader.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "race/race_step.hpp"

namespace tavik_quil::race {

namespace {

constexpr float countdown_volume = 0.4f;

}  // namespace

void read_controls_step(app::App& app, app::FrameContext& frame) {
    // Letter keys drive the race's keys only in game: a race, or a level run from the menus.
    const bool in_game = app::in_game(app.screen);
    pad::read_controls(app.pads, *frame.engine.input(), in_game);
}

void race_step(app::App& app, app::FrameContext& frame) {
    if (!app.race) return;
    RaceSession& session = *app.race;
    const std::vector<pad::MenuControls> players = pad::player_controls(app.pads, session.player_devices);
    std::vector<float> rates;
    {
        auto scene = frame.engine.scene(session.scene_id);
        if (!scene) return;
        // The first player's record also serves the view keys; front() needs the list to hold at
        // least one record.
        rates = update_race(session, **scene, players.front(), players, frame.dt);
    }
    if (rates.empty()) return;
    const tavik::SoundSourceItem countdown =
        sounds::load_sound(frame.engine, app::assets_folder(frame.engine), "countdown");
    if (!countdown) return;
    // One sound per rate, so the go starts two at once.
    for (const float rate : rates) frame.engine.play_sound(countdown, {countdown_volume, rate});
}

}  // namespace tavik_quil::race
