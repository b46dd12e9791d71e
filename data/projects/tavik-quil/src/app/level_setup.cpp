#include "app/level_setup.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "app/flow.hpp"
#include "app/game_sounds.hpp"
#include "app/level_visit.hpp"
#include "app/level_state.hpp"
#include "app/plain_race.hpp"
#include "app/screen.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "race/field.hpp"
#include "race/grid.hpp"
#include "race/pad.hpp"
#include "race/race_start.hpp"
#include "race/standings.hpp"
#include "race/viewports.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";
constexpr std::string_view stunt_mode_name = "stunt";

std::string_view debug_name(Difficulty difficulty) {
    constexpr std::string_view names[] = {"Easy", "Medium", "Hard", "Extreme"};
    return names[static_cast<std::size_t>(difficulty)];
}

std::string_view debug_name(PhysicsMode mode) {
    constexpr std::string_view names[] = {"Simulation", "Arcade", "Console", "JuniorRc"};
    return names[static_cast<std::size_t>(mode)];
}

std::string debug_text(const race::RaceSettings& s) {
    return fmt::format(
        "RaceSettings {{ laps: {}, cars: {}, difficulty: {}, pickups: {}, practice: {}, trial: {}, kmh: {}, mode: {}, "
        "battle: {}, battle_bots: {}, one_star: {}, contact: {}, playground: {}, clockwork: {} }}",
        s.laps, s.cars, debug_name(s.difficulty), s.pickups, s.practice, s.trial, s.kmh, debug_name(s.mode), s.battle,
        s.battle_bots, s.one_star, s.contact, s.playground, s.clockwork);
}

std::size_t less_or_zero(std::size_t a, std::size_t b) { return a > b ? a - b : 0; }

std::string player_camera_name(std::size_t player) { return fmt::format("Dravon player {}", player + 1); }

// The players' cars as far as they could be spawned; the first failure ends it.
struct SpawnedPlayers {
    std::vector<tavik::NodeItem> cars;
    std::optional<std::string> error;
};

// Each player's car on its slot; a split-screen player's car takes the
// controls of that player's device.
SpawnedPlayers spawn_players(tavik::Engine& engine, const RaceRequest& request, const std::vector<std::string>& cars,
                             const std::vector<StartSlot>& slots, const std::string& start_camera) {
    SpawnedPlayers spawned;
    const std::string assets = assets_folder(engine);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const std::string camera = i == 0 ? start_camera : player_camera_name(i);
        auto car = field::spawn_player(engine, request.scene_id, assets, cars[i], i, slots[i], camera);
        if (!car) {
            spawned.error = car.error().to_string();
            return spawned;
        }
        if (i < request.players.size() && request.players[i].device) {
            const std::uint32_t car_id = car->node.read()->id;  // released before the controllers look at it
            if (auto access = engine.scene(request.scene_id))
                race::assign_car_controls(**access, car_id, *request.players[i].device);
        }
        spawned.cars.push_back(car->node);
    }
    return spawned;
}

// The players' names on their racers, in standing order.
void name_players(RaceSession& session, const RaceRequest& request) {
    std::vector<StandingsEntry> entries;
    for (const Racer& racer : session.racers) {
        entries.push_back({racer.finish_time, racer.laps, racer.lap_fraction, racer.before_line});
    }
    std::vector<std::size_t> players;
    for (std::size_t index : standings::order(entries, session.track.lap_length)) {
        if (index < session.racers.size() && session.racers[index].is_player()) players.push_back(index);
    }
    if (request.players.empty()) {
        if (!players.empty()) session.racers[players.front()].name = request.player_name;
        return;
    }
    for (std::size_t i = 0; i < request.players.size(); ++i) {
        if (i >= players.size()) {
            tavik::log_warning(log_target, "menu: no racer for player {} - its name is left unset", i + 1);
            continue;
        }
        session.racers[players[i]].name = request.players[i].name;
    }
}

// Free run: the level's stars, those found before hidden; pickups and other stars hidden.
std::vector<Star> collect_stars(const save::SaveData& save, const std::vector<tavik::NodeItem>& scene_nodes,
                                std::vector<tavik::NodeItem>& hidden_nodes) {
    std::vector<Star> stars;
    walk_nodes(scene_nodes, [&](const tavik::NodeItem& node) { collect_star_markers(node, stars); });
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (!save.stunt_found.contains(i)) continue;
        stars[i].found = true;
        stars[i].node.write()->settings.visible = false;
    }
    std::vector<tavik::NodeItem> hidden;
    walk_nodes(scene_nodes, [&](const tavik::NodeItem& node) { hide_for_star_collection(node, hidden); });
    tavik::log_info(log_target, "{}: {} stars, {} pickups hidden", stunt_mode_name, stars.size(), hidden.size());
    hidden_nodes = std::move(hidden);
    return stars;
}

// The opponents wanted for `players` cars on a grid of `slots`; none in a free run.
std::size_t opponents_for(const RaceRequest& request, std::size_t players, std::size_t slots) {
    if (request.free_run) return 0;
    return std::min(less_or_zero(request.settings.cars, players), less_or_zero(slots, players));
}

struct FieldPlan {
    std::vector<tavik::NodeItem> player_cars;  // none: the start car drives
    std::size_t opponents = 0;
    // The split screen: each player's cell with its camera, and the grid's cells no player uses.
    std::vector<ScreenCell> screen_cells;
    std::vector<tavik::CameraViewport> free_cells;
};

// The start car's camera to the first player, a camera per further player in
// its cell of the grid; their ids go into the run, and each player's cell and
// the cells no player uses into `cells_out` for the race session.
void set_up_cameras(tavik::Scene& scene, StartCarRecord& record, const std::vector<tavik::CameraViewport>& cells,
                    std::size_t players, bool split_screen, LevelRun& run, FieldPlan& cells_out) {
    tavik::Camera* camera = scene.find_camera(record.camera_name);
    if (!camera) return;
    record.viewport = camera->data.viewport;
    record.camera_enabled = camera->enabled;
    if (!split_screen) return;
    const tavik::CameraData data = camera->data;
    camera->data.viewport = cells[0];
    camera->enabled = true;
    cells_out.screen_cells.push_back({0, camera->id, cells[0]});
    for (std::size_t i = 1; i < players; ++i) {
        tavik::Camera added(player_camera_name(i));
        added.data = data;
        added.data.viewport = cells[i];
        run.camera_ids.push_back(added.id);
        cells_out.screen_cells.push_back({i, added.id, cells[i]});
        scene.cameras.push_back(std::move(added));
    }
    cells_out.free_cells.assign(cells.begin() + static_cast<std::ptrdiff_t>(std::min(players, cells.size())),
                                cells.end());
}

// A player's car failed: the cars spawned so far and the further cameras go,
// and the start car drives again with its own camera as it was.
void drop_player_cars(tavik::Scene& scene, StartCarRecord& record, const std::vector<tavik::NodeItem>& spawned,
                      LevelRun& run) {
    field::remove_player_cars(scene, spawned);
    for (const std::uint32_t id : run.camera_ids) scene.remove_camera(id);
    run.camera_ids.clear();
    give_back_start_car(scene, record);
}

// The players' cars on the grid behind the bots, or the start car as the one player's.
FieldPlan set_up_players(tavik::Engine& engine, const RaceRequest& request, const tavik::NodeItem& start_car,
                         LevelRun& run) {
    std::string start_folder;
    {
        auto locked = start_car.read();
        if (const std::string* folder = get_str(locked->extras, dravon_extras::car)) start_folder = *folder;
    }
    const std::vector<StartSlot> grid = field::start_grid(start_car, request.settings.clockwork);
    // The start car as the one player's car: the bots still fill the grid before it.
    FieldPlan start_car_drives{{}, opponents_for(request, 1, grid.size()), {}, {}};
    if (start_folder == request.car && request.players.empty()) return start_car_drives;

    std::vector<std::string> cars;
    if (request.players.empty()) cars.push_back(request.car);
    for (const RequestPlayer& player : request.players) cars.push_back(player.car);
    const std::vector<tavik::CameraViewport> cells = viewport_cells(cars.size());
    if (cars.size() > cells.size()) {
        tavik::log_warning(log_target, "menu: {} players - the screen holds {}", cars.size(), cells.size());
        cars.resize(cells.size());
    }

    std::optional<StartCarRecord> record;
    FieldPlan split;
    {
        auto access = engine.scene(request.scene_id);
        if (!access) return start_car_drives;
        auto detached = field::detach_car_controller(**access, start_car);
        if (!detached) return start_car_drives;
        record = StartCarRecord{start_car, std::move(detached->controller), detached->camera_name, {}, true, true};
        set_up_cameras(**access, *record, cells, cars.size(), !request.players.empty(), run, split);
        park_start_car(**access, *record);
    }
    const std::size_t opponents = opponents_for(request, cars.size(), grid.size());
    const auto slots = player_slots(grid, opponents, start_car, cars.size());
    SpawnedPlayers spawned = spawn_players(engine, request, cars, slots, record->camera_name);
    if (spawned.error) {
        tavik::log_warning(log_target, "menu: {} - the start car drives", *spawned.error);
        if (auto access = engine.scene(request.scene_id)) drop_player_cars(**access, *record, spawned.cars, run);
        return start_car_drives;
    }
    run.start_car = std::move(record);
    split.player_cars = std::move(spawned.cars);
    split.opponents = opponents;
    return split;
}

}  // namespace

ViewportGrid viewport_grid(std::size_t players) {
    if (players <= 1) return {1, 1};
    if (players == 2) return {2, 1};
    if (players <= 4) return {2, 2};
    return {4, 2};
}

std::vector<tavik::CameraViewport> viewport_cells(std::size_t players) {
    if (players == 0) return {};
    const ViewportGrid grid = viewport_grid(players);
    return race::split_cells(0, static_cast<int>(grid.columns * grid.rows), static_cast<int>(grid.columns),
                             1.0f / static_cast<float>(grid.columns), 1.0f / static_cast<float>(grid.rows));
}

std::vector<StartSlot> player_slots(const std::vector<StartSlot>& grid, std::size_t offset,
                                    const tavik::NodeItem& start_car, std::size_t players) {
    // Without a grid the start car's place (facing -Z) heads the rows.
    std::vector<StartSlot> level = grid;
    if (level.empty()) level = start_slots_for_racers({}, 0, start_car, 1);
    std::vector<StartSlot> slots = field::grid_for(std::move(level), offset + players);
    return {slots.begin() + static_cast<std::ptrdiff_t>(offset),
            slots.begin() + static_cast<std::ptrdiff_t>(offset + players)};
}

void unload_level_scenes(std::vector<std::uint32_t>& level_scenes, tavik::Engine& engine,
                         std::optional<std::uint32_t> keep) {
    std::vector<std::uint32_t> due;
    for (const std::uint32_t id : level_scenes) {
        if (keep && id == *keep) continue;
        auto access = engine.scene(id);
        if (!access || (*access)->active) continue;
        due.push_back(id);
    }
    for (const std::uint32_t id : due) {
        if (engine.unload_scene(id)) std::erase(level_scenes, id);
    }
}

bool level_setup(Flow flow, tavik::Engine& engine, const RaceRequest& request) {
    const std::uint32_t scene_id = request.scene_id;
    // The set-up runs on the loading screen's visit on the level: a race or run before it is left.
    enter_level(flow, engine, scene_id);
    LevelVisit& visit = *flow.screens.visit;
    // What plays now (the menu's or the last level's music) stops; the level's own follows below.
    stop_music(flow.level.music);
    engine.set_active_scene(scene_id);
    std::vector<std::uint32_t>& level_scenes = flow.level.level_scenes;
    unload_level_scenes(level_scenes, engine, scene_id);
    if (std::find(level_scenes.begin(), level_scenes.end(), scene_id) == level_scenes.end()) {
        level_scenes.push_back(scene_id);
    }
    // The showroom has no car of its own: it shows the car roster's.
    const std::string_view car = request.showroom ? std::string_view("the car roster") : request.car;
    tavik::log_info(log_target, "menu: race on scene {} with {} ({}), {} players", scene_id, car,
                    debug_text(request.settings), std::max<std::size_t>(request.players.size(), 1));

    LevelRun run;
    run.scene_id = scene_id;
    if (request.showroom) {
        // The showroom's cars are the car roster's; no race starts on it.
        run.is_showroom = true;
        visit.run = std::move(run);
        change_screen(flow, engine, Screen::LevelRun);
        return true;
    }

    tavik::NodeItem start_car;
    {
        auto access = engine.scene(scene_id);
        if (!access) return false;
        start_car = race::find_start_car((*access)->nodes);
    }
    const FieldPlan plan = start_car ? set_up_players(engine, request, start_car, run) : FieldPlan{};
    const std::vector<tavik::NodeItem>& player_cars = plan.player_cars;
    const std::size_t opponents = plan.opponents;
    run.player_cars = player_cars;

    {
        auto access = engine.scene(scene_id);
        if (!access) return false;
        std::optional<RaceSession> session =
            race::start_race(**access, player_cars, request.settings, engine.seed());
        if (session) {
            session->expected_racers = session->racers.size() + opponents;
            session->screen_cells = plan.screen_cells;
            session->free_cells = plan.free_cells;
            session->started_frame = flow.frame;
            for (const RequestPlayer& player : request.players) session->player_devices.push_back(player.device);
            visit.race = std::move(session);
            const tavik::Scene& scene = **access;
            visit.hud = hud::Hud::for_scene(scene.file ? std::optional(scene.file->path) : std::nullopt, scene.name);
        }
    }
    if (visit.race) name_players(*visit.race, request);
    show_playground_notice(visit.race, visit.hud);
    flow.level.music = objects::Music::level_tracks(engine, scene_id);

    if (request.free_run && !visit.race && !request.free_drive) {
        std::vector<tavik::NodeItem> nodes;
        if (auto access = engine.scene(scene_id)) nodes = (*access)->nodes;
        run.stars = collect_stars(flow.save, nodes, run.hidden_nodes);
    }
    const bool has_stars = run.stars && !run.stars->empty();
    run.free_drive = request.free_drive && !visit.race;
    if (run.free_drive) tavik::log_info(log_target, "menu: a free drive on scene {} - Escape for the menu", scene_id);
    const bool kept = has_stars || run.free_drive;
    visit.run = std::move(run);
    objects::hear_level_cars(engine, scene_id, flow.level.object_sounds);
    if (!kept && !visit.race) {
        tavik::log_warning(log_target, "menu: no race on this scene - back to the menu");
        return false;
    }
    // A race starts once its field is in (the race start step); a run is up at once.
    if (!visit.race) change_screen(flow, engine, Screen::LevelRun);
    return true;
}

}  // namespace tavik_quil::app
