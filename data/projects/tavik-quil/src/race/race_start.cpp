/*
 * Builds a race session from a loaded level and refills it for another run. start_race gathers the
 * track, grid, settings, random state and player racers, but leaves the session not yet running.
 * add_racers then appends the bots, hands the players their grid slots and sets it running.
 * restart can follow as often as needed; it swaps each racer for a fresh one and winds the clocks
 * back, while the track, grid and cars stay.
 */
#include "race/race_start.hpp"

#include <algorithm>
#include <array>

#include "helper/console_log.hpp"
#include "level/level_scan.hpp"
#include "race/grid.hpp"
#include "race/random.hpp"
#include "race/track_data.hpp"

namespace tavik_quil {

namespace {

constexpr std::string_view log_target = "tavik_quil::race";

constexpr std::array<std::string_view, 30> clockwork_names = {
    "Tick", "Tock", "Sprocket", "Cog",    "Spring", "Winder", "Ratchet", "Pinion", "Gear",   "Bolt",
    "Nut",  "Tin",  "Clank",    "Whirr",  "Ding",   "Zip",    "Rivet",   "Crank",  "Pawl",   "Axle",
    "Lever", "Cam", "Spindle",  "Flywheel", "Bobbin", "Key",  "Clatter", "Rattle", "Buzz",   "Tumbler",
};

// A playground starts at zero, so update_race counts its first frame as racing, and run_countdown
// gives neither beeps nor a go.
double initial_countdown(const race::RaceSettings& settings) { return settings.playground ? 0.0 : 5.0; }

}  // namespace

namespace race {

tavik::NodeItem find_start_car(const std::vector<tavik::NodeItem>& scene_nodes) {
    return track::find_node(scene_nodes, app::is_start_car);
}

// The names wrap around: bot 29 is Tumbler, and bot 30 is Tick again.
std::string_view clockwork_driver_name(std::size_t bot) { return clockwork_names[bot % clockwork_names.size()]; }

std::optional<RaceSession> start_race(const tavik::Scene& scene, const std::vector<tavik::NodeItem>& player_cars,
                                      const RaceSettings& settings, std::optional<std::uint32_t> seed) {
    std::optional<TrackData> track = track::load_track_data(scene.nodes);
    if (!track) {
        // Battle and playground can do without a track and go on with an empty one; for the other
        // races a missing track ends the start here.
        if (!settings.battle && !settings.playground) return std::nullopt;
        track = TrackData{};
    }
    const tavik::NodeItem start_car = find_start_car(scene.nodes);
    if (!start_car) return std::nullopt;

    RaceSession session;
    session.track = std::move(*track);
    session.grid = field::start_grid(start_car, settings.clockwork);
    session.settings = settings;
    session.countdown = initial_countdown(settings);
    session.scene_id = scene.id;
    // A state of 0 would be seeded from the clock: a run's seed of 0 must repeat too.
    session.rng = seed ? std::max<std::uint32_t>(*seed, 1) : 0;

    if (session.grid.empty()) {
        tavik::log_warning(log_target, "race: no start grid on the start car - re-convert the level for opponents");
    }
    if (session.track.ai_nodes.empty() && !settings.battle && !settings.playground) {
        tavik::log_warning(log_target, "race: no AI nodes - re-convert the level for opponents");
    }
    tavik::log_info(log_target, "race: {} zones, {} position nodes, {} AI nodes, lap {:.1f} m, {} laps",
                    session.track.zones.size(), session.track.path.size(), session.track.ai_nodes.size(),
                    session.track.lap_length, settings.laps);

    if (settings.battle) {
        std::vector<glm::vec3> slots;
        for (const StartSlot& slot : session.grid) slots.push_back(slot.position);
        // Its own generator: a copy of the session's would draw the same numbers.
        session.battle = Battle::start(scene, slots, settings.one_star, settings.contact,
                                       seed ? random::nth_seed(*seed, 0) : 0);
    }

    const std::vector<tavik::NodeItem> cars = player_cars.empty() ? std::vector<tavik::NodeItem>{start_car} : player_cars;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        // No start slot yet: the players line up behind the bots, whose number is known only in
        // add_racers.
        Racer racer(cars[i], PlayerDriver{static_cast<std::uint32_t>(i)}, std::nullopt, session.track.start_node);
        racer.mode = settings.mode;
        session.racers.push_back(std::move(racer));
    }
    return session;
}

}  // namespace race

// Bots go to the end of the racer list but take the front of the grid, bot j on slot j. With 5
// bots and 2 players the bots hold slots 0 to 4 and the players 5 and 6. Call it once per session:
// it takes each racer outside `bots` for a player when it counts them.
void RaceSession::add_racers(const std::vector<std::pair<std::string, tavik::NodeItem>>& bots) {
    for (std::size_t j = 0; j < bots.size(); ++j) {
        Racer racer(bots[j].second, bot::driver_factors(rng, settings.difficulty), j, track.start_node);
        if (settings.clockwork) racer.name = std::string(race::clockwork_driver_name(j));
        racers.push_back(std::move(racer));
    }
    // Only after the last bot has joined, so the timers cover every racer.
    if (battle) battle->resize_car_timers(racers.size());
    // Players past the level's grid stand in further rows behind it, each on a spot of its own.
    const std::size_t players = racers.size() - bots.size();
    grid = field::grid_for(std::move(grid), bots.size() + players);
    std::size_t k = 0;
    for (Racer& racer : racers) {
        if (!racer.is_player()) continue;
        const std::size_t slot = bots.size() + k++;
        // A player whose slot lies past the grid gets none, and place_on_grid then leaves the car
        // where it stands.
        racer.start_slot = slot < grid.size() ? std::optional<std::size_t>(slot) : std::nullopt;
    }
    running = true;
}

// The random state is not wound back, so the bots draw new factors and a second run does not
// repeat the first one's.
void RaceSession::restart() {
    for (Racer& racer : racers) {
        RacerDriver driver = racer.driver;
        if (!racer.is_player()) driver = bot::driver_factors(rng, settings.difficulty);
        Racer fresh(racer.node, std::move(driver), racer.start_slot, track.start_node);
        // Name and mode are set after construction, in start_race and add_racers, so a fresh racer
        // has to be given them again. They are taken before the old racer is overwritten below.
        fresh.name = std::move(racer.name);
        fresh.mode = racer.mode;
        racer = std::move(fresh);
    }
    countdown = initial_countdown(settings);
    clock = 0.0;
    after_finish = 0.0f;
    over = false;
    if (battle) battle->reset_timers();
    tavik::log_info(log_target, "race: restart");
}

}  // namespace tavik_quil
