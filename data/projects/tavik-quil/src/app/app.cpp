#include "app/app.hpp"

#include "helper/console_log.hpp"
#include "interface/app_factory.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";

}  // namespace

std::unique_ptr<tavik::GameHooks> make_app() { return std::make_unique<App>(); }

void App::start(tavik::Engine& /*engine*/) { tavik::log_info(log_target, "game started"); }

void App::stop(tavik::Engine& engine) {
    // What the game set on the engine goes back to the engine's own.
    engine.set_game_paused(false);
}

}  // namespace tavik_quil::app
