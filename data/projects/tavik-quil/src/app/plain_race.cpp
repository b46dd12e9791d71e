/*
 * Starts a race on a scene without a menu request: it derives the settings from the scene's name
 * and the saved options, makes the session, then enters the level and hands session and HUD to the
 * visit. If the scene or the session is missing, it returns before entering, so the current screen
 * stays.
 */
#include "app/plain_race.hpp"

#include "app/flow.hpp"
#include "app/screen.hpp"
#include "helper/ascii.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "menu/level_list.hpp"
#include "menu/live_settings.hpp"
#include "race/race_start.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";
constexpr float playground_notice_seconds = 10.0f;

}  // namespace

// The saved settings go into a separate object and only kmh is taken from it, so other saved race
// options have no effect here.
race::RaceSettings plain_race_settings(std::string_view scene_name, const std::optional<save::Settings>& saved) {
    race::RaceSettings from_save;
    save::apply_settings(saved, from_save);
    const bool playground = tavik::ascii::equals_ignoring_case(scene_name, powerup_test_scene);
    race::RaceSettings settings;
    settings.cars = playground ? 6 : 8;
    settings.kmh = from_save.kmh;
    settings.battle = menu::is_battle_arena(scene_name);
    settings.playground = playground;
    return settings;
}

void start_plain_race(Flow flow, tavik::Engine& engine, std::uint32_t scene_id) {
    std::string name;
    std::optional<std::string> file;
    race::RaceSettings settings;
    std::optional<RaceSession> session;
    {
        // The access lasts only for this block. Name and file are copied out because the HUD needs
        // them after the scene reference is gone.
        auto access = engine.scene(scene_id);
        if (!access) return;
        const tavik::Scene& scene = **access;
        name = scene.name;
        if (scene.file) file = scene.file->path;
        settings = plain_race_settings(scene.name, flow.save.settings);
        session = race::start_race(scene, {}, settings, engine.seed());
    }
    if (!session) return;
    // A battle's field is its bots and the one player, as the menus count it.
    session->expected_racers = settings.battle ? settings.battle_bots + 1 : settings.cars;
    tavik::log_info(log_target, "race: {} on its own, {} cars", name, settings.cars);
    // Its field comes in as a requested race's does.
    enter_level(flow, engine, scene_id);
    // The visit is dereferenced unchecked, so enter_level has to run first.
    LevelVisit& visit = *flow.screens.visit;
    visit.race = std::move(session);
    visit.hud = hud::Hud::for_scene(file, name);
    // Comes after the HUD is made, since the notice is written into it and is skipped without one.
    show_playground_notice(visit.race, visit.hud);
}

void show_playground_notice(const std::optional<RaceSession>& race, std::optional<hud::Hud>& hud) {
    if (!race || !race->settings.playground || !hud) return;
    hud->notice = "1-0, -: power-ups (endless)\nBksp: reset   P: menu";
    hud->notice_time = playground_notice_seconds;
}

}  // namespace tavik_quil::app
