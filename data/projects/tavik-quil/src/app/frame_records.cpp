/*
 * Watches a running race for new records and collects stars in practice races and on the stunt
 * level, writing the save when something new was earned. Both steps take the car or race state of
 * the moment, change the SaveKeeper's data and call store only on a real gain, so most calls end
 * early without a write. Notices go through the HUD's single notice slot.
 */
#include "app/frame_records.hpp"

#include <optional>
#include <string>

#include "app/frame.hpp"
#include "app/level_setup.hpp"
#include "app/front_end.hpp"
#include "app/game_sounds.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";

// A new notice replaces the one still showing and starts its time afresh; without a HUD the text
// is dropped.
void show_notice(std::optional<hud::Hud>& hud, std::string text) {
    if (!hud) return;
    hud->notice = std::move(text);
    hud->notice_time = notice_seconds;
}

std::string scene_name(const tavik::Engine& engine, std::uint32_t scene_id) {
    for (const tavik::SceneInfo& info : engine.scenes()) {
        if (info.id == scene_id) return info.name;
    }
    // An id the engine does not list gives an empty name.
    return {};
}

}  // namespace

void records_step(RecordsSeen& seen, const std::optional<RaceSession>& race, std::optional<hud::Hud>& hud,
                  const SaveKeeper& keeper, FrameContext& frame) {
    if (!race || race->settings.practice || race->settings.battle) return;
    const std::string track = scene_name(frame.engine, race->scene_id);
    const RecordsOutcome outcome = watch_records(seen, keeper.save, *race, track);
    if (outcome.notice) show_notice(hud, *outcome.notice);
    // The notice and the write are separate outcomes, so a notice can show with nothing stored.
    if (!outcome.save_due) return;
    tavik::log_info(log_target, "save: new record on {}", track);
    keeper.store();
}

namespace {

void practice_stars(RaceSession& race, std::optional<hud::Hud>& hud, const SaveKeeper& keeper,
                    tavik::Engine& engine) {
    const auto players = race.player_racers();
    if (players.empty()) return;
    const std::optional<glm::vec3> car = world_position(race.racers[players.front()].node);
    // Everything below runs only in a frame that picks up a star.
    if (!car || collect_stars_near(race.practice_stars, *car).empty()) return;
    // The insert succeeds once per track name, so the save is written at a track's first star and
    // not again for its others.
    if (keeper.save.practice_stars.insert(scene_name(engine, race.scene_id)).second) keeper.store();
    std::size_t left = 0;
    // With 5 stars of which 2 are found, 3 are left.
    for (const Star& star : race.practice_stars) left += star.found ? 0 : 1;
    show_notice(hud, star_notice(left));
    tavik::log_info(log_target, "practice: star found, {} left", left);
    play_sound(engine, "pickup", {1.0f}, 1.0f);
}

// The level run's own car, else the first car of its scene.
std::optional<glm::vec3> level_run_car(const LevelRun& run, tavik::Engine& engine) {
    // The choice goes by which car is listed: if that car has no position the result is none, and
    // no other car is tried.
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

// Needs run.stars to be set, which stars_step checks before the call.
void stunt_stars(LevelRun& run, const SaveKeeper& keeper, tavik::Engine& engine) {
    const std::optional<glm::vec3> car = level_run_car(run, engine);
    if (!car) return;
    const std::vector<std::size_t> found = collect_stars_near(*run.stars, *car);
    if (found.empty()) return;
    save::SaveData& save = keeper.save;
    for (const std::size_t place : found) save.stunt_found.insert(place);
    play_sound(engine, "pickup", {1.0f}, 1.0f);
    // The saved count never falls: 7 saved with 3 places found stays 7, and 8 places raise it to
    // 8.
    save.stunt_stars = std::max<std::uint32_t>(save.stunt_stars, static_cast<std::uint32_t>(save.stunt_found.size()));
    keeper.store();
}

}  // namespace

void stars_step(std::optional<RaceSession>& race, LevelRun* menu_run, std::optional<hud::Hud>& hud,
                const SaveKeeper& keeper, FrameContext& frame) {
    if (race && !race->practice_stars.empty()) practice_stars(*race, hud, keeper, frame.engine);
    if (menu_run && menu_run->stars && !menu_run->is_showroom) stunt_stars(*menu_run, keeper, frame.engine);
}

}  // namespace tavik_quil::app
