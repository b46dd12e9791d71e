#include "app/app.hpp"

#include "app/frame_plan.hpp"
#include "app/front_end.hpp"
#include "app/screen.hpp"
#include "cars/sounds_stereo.hpp"
#include "helper/console_log.hpp"
#include "interface/app_factory.hpp"
#include "interface/engine.hpp"
#include "race/random.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";

}  // namespace

App::App() : App(frame_plan()) {}

App::App(Frame frame) : frame_steps_(std::move(frame)) {}

std::unique_ptr<tavik::GameHooks> make_app() { return std::make_unique<App>(); }

void App::start(tavik::Engine& engine) {
    // Every generator that seeds itself from here on follows the run's seed, when there is one.
    random::set_run_seed(engine.seed());
    tavik::log_info(log_target, "game started");
}

void App::update(tavik::Engine& engine) { frame_steps_.run(*this, engine, engine.frame_factor()); }

void App::stop(tavik::Engine& engine) {
    // The screen up is left as any change of screen leaves it: the setup, the
    // podium (whose rockets leave their trails to the particles, which go with
    // the level contents below) or the level's visit.
    change_screen(flow(), engine, Screen::None);
    screens.cup_results.reset();
    drop_front_end(screens.frontend, engine);
    cars::restore_part_matrices(level.car_details);
    for (LevelContents* contents : level_contents()) contents->stop(engine);
    if (level.own_car) cars::set_sounds_stereo(level.own_car, false);
    level.own_car = {};
    // What the game set on the engine goes back to the engine's own.
    engine.set_game_paused(false);
    give_back_window(video_settings, engine);
}

}  // namespace tavik_quil::app
