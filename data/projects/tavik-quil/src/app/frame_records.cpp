#include "app/frame_records.hpp"

#include <optional>
#include <string>

#include "app/app.hpp"
#include "app/frame.hpp"
#include "level/node_extras.hpp"
#include "app/records.hpp"
#include "app/save_notice.hpp"
#include "app/screens.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "save/document.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";

void show_notice(App& app, std::string text) {
    if (!app.hud) return;
    app.hud->notice = std::move(text);
    app.hud->notice_time = notice_seconds;
}

void store_save(App& app) {
    save::store(app.save, app.app_name);
    if (app.frontend) app.frontend->menu.save = app.save;
}

std::string scene_name(const tavik::Engine& engine, std::uint32_t scene_id) {
    for (const tavik::SceneInfo& info : engine.scenes()) {
        if (info.id == scene_id) return info.name;
    }
    return {};
}

}  // namespace

void records_step(FrameContext& frame) {
    App& app = frame.app;
    // What the save has to say (damaged at the start, not written) shows on whichever screen is up.
    show_save_notice(app);
    if (!app.race || app.race->settings.practice || app.race->settings.battle) return;
    const std::string track = scene_name(frame.engine, app.race->scene_id);
    const RecordsOutcome outcome = watch_records(app.records_seen, app.save, *app.race, track);
    if (outcome.notice) show_notice(app, *outcome.notice);
    if (!outcome.save_due) return;
    tavik::log_info(log_target, "save: new record on {}", track);
    store_save(app);
}

namespace {

void practice_stars(App& app, tavik::Engine& engine) {
    const auto players = app.race->player_racers();
    if (players.empty()) return;
    const std::optional<glm::vec3> car = world_position(app.race->racers[players.front()].node);
    if (!car || collect_stars_near(app.practice_stars, *car).empty()) return;
    if (app.save.practice_stars.insert(scene_name(engine, app.race->scene_id)).second) store_save(app);
    std::size_t left = 0;
    for (const Star& star : app.practice_stars) left += star.found ? 0 : 1;
    show_notice(app, star_notice(left));
    tavik::log_info(log_target, "practice: star found, {} left", left);
    play_sound(engine, "pickup", {1.0f}, 1.0f);
}

// The level run's own car, else the first car of its scene.
std::optional<glm::vec3> level_run_car(const LevelRun& run, tavik::Engine& engine) {
    if (!run.player_cars.empty()) return world_position(run.player_cars.front());
    if (run.start_car && run.start_car->node) return world_position(run.start_car->node);
    std::vector<tavik::NodeItem> cars;
    {
        auto scene = engine.scene(run.scene_id);
        if (!scene) return std::nullopt;
        const std::vector<tavik::NodeItem> nodes = (*scene)->nodes;
        walk_nodes(nodes, [&](const tavik::NodeItem& node) { collect_car_nodes(node, cars); });
    }
    if (cars.empty()) return std::nullopt;
    return world_position(cars.front());
}

void stunt_stars(App& app, tavik::Engine& engine) {
    LevelRun& run = *app.level_run;
    const std::optional<glm::vec3> car = level_run_car(run, engine);
    if (!car) return;
    const std::vector<std::size_t> found = collect_stars_near(*run.stars, *car);
    if (found.empty()) return;
    for (const std::size_t place : found) app.save.stunt_found.insert(place);
    play_sound(engine, "pickup", {1.0f}, 1.0f);
    app.save.stunt_stars = std::max<std::uint32_t>(app.save.stunt_stars,
                                                   static_cast<std::uint32_t>(app.save.stunt_found.size()));
    store_save(app);
}

}  // namespace

void stars_step(FrameContext& frame) {
    App& app = frame.app;
    if (app.race && !app.practice_stars.empty()) practice_stars(app, frame.engine);
    if (app.frontend && app.level_run && app.level_run->stars && !app.level_run->is_showroom)
        stunt_stars(app, frame.engine);
}

}  // namespace tavik_quil::app
