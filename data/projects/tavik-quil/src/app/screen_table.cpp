// The table of each screen's enter and leave. An enter makes what its screen
// holds: the setup's run, the front end, the podium, the level's visit; a
// leave drops it. The visit on a level stays from the loading screen through
// the race to the championship's results over it; the screen that goes
// anywhere else leaves the visit (app/level_visit.cpp) and the level's music
// stops.
#include "app/screen.hpp"

#include <memory>
#include <utility>

#include "app/flow.hpp"
#include "app/game_sounds.hpp"
#include "app/level_state.hpp"
#include "app/level_visit.hpp"
#include "cup/podium.hpp"
#include "helper/ascii.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "race/pad.hpp"
#include "setup/convert_info.hpp"
#include "setup/setup_services.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";

// What an enter makes its record of, besides the engine and the flow.
struct Entry {
    // The level scene of the loading screen's visit.
    std::uint32_t level_scene = 0;
    // The podium's start, for the podium screen.
    std::optional<podium::PodiumStart> podium;
};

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
        if (screens.visit) leave_visit(*screens.visit, flow.level, engine);
        screens.visit.reset();
        stop_music(flow.level.music);
    }
}

void enter(Flow flow, tavik::Engine& engine, Screen previous, Screen next, Entry entry) {
    Screens& screens = flow.screens;
    switch (next) {
        case Screen::FirstRunSetup: start_setup(flow, engine); return;
        case Screen::Menus:
            if (holds_level(previous)) show_front_end(flow, engine);
            return;
        case Screen::Loading: screens.visit.emplace(entry.level_scene); return;
        case Screen::Race: start_race_field(flow, engine); return;
        case Screen::Podium:
            if (entry.podium) screens.podium = podium::Podium::start(std::move(*entry.podium));
            return;
        case Screen::None:
        case Screen::LevelRun:
        case Screen::CupResults: return;
    }
}

void change(Flow flow, tavik::Engine& engine, Screen next, Entry entry) {
    const Screen current = flow.screens.current;
    // The key that made the change is not the next screen's too; what is held stays held.
    flow.pads.use_up_presses();
    tavik::log_info(log_target, "screen: leave {}", screen_name(current));
    leave(flow, engine, current, next);
    // Set before the enter, so that an enter that changes the screen again leaves this one.
    flow.screens.current = next;
    tavik::log_info(log_target, "screen: enter {}", screen_name(next));
    enter(flow, engine, current, next, std::move(entry));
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

bool holds_level(Screen screen) {
    return screen == Screen::Loading || screen == Screen::LevelRun || screen == Screen::Race ||
           screen == Screen::CupResults;
}

void change_screen(Flow flow, tavik::Engine& engine, Screen next) {
    const Screen current = flow.screens.current;
    if (current == next) return;
    // A level's screen goes on with the level of the one before; the loading
    // screen's visit stands on the scene enter_level names.
    if (holds_level(next) && !keeps_level(current, next)) {
        tavik::log_warning(log_target, "screen: {} has no level to stand on after {} - it stays", screen_name(next),
                           screen_name(current));
        return;
    }
    change(flow, engine, next, {});
}

void enter_level(Flow flow, tavik::Engine& engine, std::uint32_t scene_id) {
    const Screens& screens = flow.screens;
    const bool fresh_visit = screens.visit && screens.visit->scene_id == scene_id && !screens.visit->race &&
                             !screens.visit->run;
    if (screens.current == Screen::Loading && fresh_visit) return;
    // A loading screen up with another visit leaves it as any other screen would.
    change(flow, engine, Screen::Loading, {scene_id, std::nullopt});
}

void enter_podium(Flow flow, tavik::Engine& engine, podium::PodiumStart start) {
    if (flow.screens.current == Screen::Podium) return;
    change(flow, engine, Screen::Podium, {0, std::move(start)});
}

bool enter_front_end(Flow flow, tavik::Engine& engine, std::uint32_t scene_id) {
    Screens& screens = flow.screens;
    std::optional<Frontend> front = build_front_end(flow, engine, scene_id);
    if (!front) return false;
    release_front_end(screens.frontend, engine);
    screens.frontend = std::move(front);
    tavik::log_info(log_target, "menu: the front end is up on scene {}", scene_id);
    // The clockwork toy car wanders the room while the menus are up.
    screens.frontend->dinky = objects::Dinky::setup(engine, scene_id, screens.frontend->asset_folder);
    change_screen(flow, engine, Screen::Menus);
    return true;
}

}  // namespace tavik_quil::app
