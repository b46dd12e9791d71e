// Each screen's enter and leave. The level a race or a level run stands on
// stays from the loading screen through the race to the championship's
// results over it; the screen that goes anywhere else leaves it (the race's
// menu, stars and pickups, weapons, shots, throwers, the race's queued changes
// and racers, the level run, the opponents) and its music stops.
#include "app/screen.hpp"

#include <memory>

#include "app/flow.hpp"
#include "app/frame_race_start.hpp"
#include "app/level_state.hpp"
#include "app/screens.hpp"
#include "helper/ascii.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "race/pad.hpp"
#include "setup/convert_info.hpp"
#include "setup/setup_services.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";

// The screens a level of the game stands under.
bool holds_level(Screen screen) {
    return screen == Screen::Loading || screen == Screen::LevelRun || screen == Screen::Race ||
           screen == Screen::CupResults;
}

// The screen `next` goes on with the level of `current`: the loading screen's
// level runs or races, and the race's results show over it.
bool keeps_level(Screen current, Screen next) {
    switch (current) {
        case Screen::Loading: return next == Screen::Race || next == Screen::LevelRun;
        case Screen::Race: return next == Screen::CupResults;
        default: return false;
    }
}

// On the boot scene, or on none (0) when the project has lost it.
void start_setup(Flow flow, tavik::Engine& engine) {
    std::uint32_t boot_scene = 0;
    for (const tavik::SceneInfo& info : engine.scenes()) {
        if (info.active && tavik::ascii::equals_ignoring_case(info.name, "boot")) {
            boot_scene = info.id;
            break;
        }
    }
    flow.screens.setup_run = std::make_unique<setup::SetupRun>(engine, boot_scene, setup::standard_services());
}

// The menus' scene shows again with its music.
void show_front_end(Flow flow, tavik::Engine& engine) {
    Screens& screens = flow.screens;
    if (!screens.frontend) return;
    engine.set_active_scene(screens.frontend->scene_id);
    flow.level.music = objects::Music::level_tracks(engine, screens.frontend->scene_id);
}

void leave(Flow flow, tavik::Engine& engine, Screen current, Screen next) {
    Screens& screens = flow.screens;
    switch (current) {
        case Screen::FirstRunSetup:
            screens.setup_run.reset();
            // The files the setup found or converted.
            assets::check_converted_version(assets_folder(engine));
            return;
        case Screen::Loading:
            if (screens.frontend) screens.frontend->race_request.reset();
            break;
        case Screen::Podium:
            if (screens.podium && engine.scene(screens.podium->scene_id()))
                screens.podium->leave(engine, flow.level.particles);
            screens.podium.reset();
            return;
        case Screen::None:
        case Screen::Menus:
        case Screen::LevelRun:
        case Screen::Race:
        case Screen::CupResults: break;
    }
    if (holds_level(current) && !keeps_level(current, next)) {
        leave_level(flow, engine);
        stop_music(flow.level.music);
    }
}

void enter(Flow flow, tavik::Engine& engine, Screen previous, Screen next) {
    switch (next) {
        case Screen::FirstRunSetup: start_setup(flow, engine); return;
        case Screen::Menus:
            if (holds_level(previous)) show_front_end(flow, engine);
            return;
        case Screen::Race: start_race_field(flow, engine); return;
        case Screen::None:
        case Screen::Loading:
        case Screen::LevelRun:
        case Screen::CupResults:
        case Screen::Podium: return;
    }
}

}  // namespace

std::string_view screen_name(Screen screen) {
    switch (screen) {
        case Screen::None: return "none";
        case Screen::FirstRunSetup: return "first-run setup";
        case Screen::Menus: return "menus";
        case Screen::Loading: return "loading";
        case Screen::LevelRun: return "level run";
        case Screen::Race: return "race";
        case Screen::CupResults: return "championship results";
        case Screen::Podium: return "podium";
    }
    return "none";
}

bool in_game(Screen screen) {
    return screen == Screen::LevelRun || screen == Screen::Race || screen == Screen::CupResults;
}

bool race_field_in(Screen screen) { return screen == Screen::Race || screen == Screen::CupResults; }

void change_screen(Flow flow, tavik::Engine& engine, Screen next) {
    const Screen current = flow.screens.current;
    if (current == next) return;
    // The key that made the change is not the next screen's too; what is held stays held.
    flow.pads.use_up_presses();
    tavik::log_info(log_target, "screen: leave {}", screen_name(current));
    leave(flow, engine, current, next);
    // Set before the enter, so that an enter that changes the screen again leaves this one.
    flow.screens.current = next;
    tavik::log_info(log_target, "screen: enter {}", screen_name(next));
    enter(flow, engine, current, next);
}

}  // namespace tavik_quil::app
