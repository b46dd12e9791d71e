#pragma once
// The running race: one session at a time, owned by the game's App. It holds
// the options it was started with, the track, the start grid, every racer
// (players first, bots appended), the clock, what the race step keeps of the
// cameras and the cars it took over, and what the race start spawned and hid
// in the level; all of it goes with the session.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "level/level_scan.hpp"
#include "level/start_slots.hpp"
#include "race/battle.hpp"
#include "race/control_device.hpp"
#include "race/race_settings.hpp"
#include "race/racer.hpp"
#include "race/track_data.hpp"
#include "state/scene/camera.hpp"

namespace tavik_quil {

// A racer's camera in a cell of the screen.
struct ScreenCell {
    std::size_t racer = 0;
    std::uint32_t camera_id = 0;
    tavik::CameraViewport viewport;
};

// A playground bot's driving, one per racer.
struct RoamState {
    float steering = 0.0f;
    float throttle = 0.0f;
    float timer = 0.0f;
    float roof_time = 0.0f;
    float slow_time = 0.0f;
    float reverse_time = 0.0f;
};

// A car's chassis settings as they were before the race took them over.
struct ControlChange {
    std::uint32_t node_id = 0;
    float wall_slide = 0.0f;
    bool center_hits = false;
};

struct RaceSession {
    std::optional<std::size_t> watched;  // the racer watched instead of the own car
    TrackData track;
    std::vector<StartSlot> grid;  // front first
    std::vector<Racer> racers;
    std::vector<ScreenCell> split_cells;
    std::vector<ScreenCell> screen_cells;
    std::vector<std::uint32_t> kept_cameras;
    std::vector<tavik::CameraViewport> free_cells;
    std::vector<RoamState> roam;
    std::vector<ControlChange> control_changes;
    // Each player's device by player number, whose keys put that player's car
    // back; none (or no list): every device together.
    std::vector<std::optional<pad::ControlDevice>> player_devices;
    std::optional<std::string> camera_name;
    race::RaceSettings settings;
    std::optional<Battle> battle;  // set for a battle race
    double countdown = 5.0;
    double clock = 0.0;
    std::optional<tavik::CameraViewport> saved_viewport;
    std::uint32_t scene_id = 0;
    std::uint32_t rng = 0;  // 0: not seeded yet
    bool running = false;   // the bots are in; before that the cars are held
    float after_finish = 0.0f;
    bool over = false;
    // The cars the field should reach, players and bots; the level set-up sets it.
    std::size_t expected_racers = 0;
    // The name and car of each opponent the race start spawned.
    std::vector<std::pair<std::string, tavik::NodeItem>> opponents;
    // The race scene's pickups and stars the race start hid, shown again when the race is left.
    std::vector<tavik::NodeItem> pickup_nodes;
    // A practice run's stars to collect.
    std::vector<app::Star> practice_stars;
    // The game's frame count when the race was set up: the key that started it opens no menu.
    std::uint64_t started_frame = 0;

    // The player racers' indices by player number (then index).
    std::vector<std::size_t> player_racers() const;

    // race_start.cpp: one bot racer per spawned (car folder, car node), on
    // slots 0, 1, …; then the players take the slots behind the bots.
    void add_racers(const std::vector<std::pair<std::string, tavik::NodeItem>>& bots);
    // Every racer back to its start for another run of the same race.
    void restart();
};

}  // namespace tavik_quil
