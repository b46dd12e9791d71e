#include "app/plain_race.hpp"

#include "app/app.hpp"
#include "helper/ascii.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "menu/level_list.hpp"
#include "menu/live_settings.hpp"
#include "race/race_start.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";
constexpr float playground_notice_seconds = 10.0f;

}  // namespace

menu::RaceSettings plain_race_settings(std::string_view scene_name, const std::optional<save::Settings>& saved) {
    menu::RaceSettings from_save;
    save::apply_settings(saved, from_save);
    const bool playground = tavik::ascii::equals_ignoring_case(scene_name, powerup_test_scene);
    menu::RaceSettings settings;
    settings.cars = playground ? 6 : 8;
    settings.kmh = from_save.kmh;
    settings.battle = menu::is_battle_arena(scene_name);
    settings.playground = playground;
    return settings;
}

void start_plain_race(App& app, tavik::Engine& engine, std::uint32_t scene_id) {
    auto access = engine.scene(scene_id);
    if (!access) return;
    const tavik::Scene& scene = **access;
    const menu::RaceSettings settings = plain_race_settings(scene.name, app.save.settings);
    std::optional<RaceSession> session = race::start_race(scene, {}, settings, engine.seed());
    if (!session) return;
    // A battle's field is its bots and the one player, as the menus count it.
    session->expected_racers = settings.battle ? settings.battle_bots + 1 : settings.cars;
    tavik::log_info(log_target, "race: {} on its own, {} cars", scene.name, settings.cars);
    app.race = std::move(session);
    app.hud = hud::Hud::for_scene(scene.file ? std::optional(scene.file->path) : std::nullopt, scene.name);
    show_playground_notice(app);
}

void show_playground_notice(App& app) {
    if (!app.race || !app.race->settings.playground || !app.hud) return;
    app.hud->notice = "1-0, -: power-ups (endless)\nBksp: reset   P: menu";
    app.hud->notice_time = playground_notice_seconds;
}

}  // namespace tavik_quil::app
