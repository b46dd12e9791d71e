#pragma once
// The order in which the racers stand: finished racers first, by finish time,
// then the others by the distance they covered, then those whose distance is
// not known yet (before the first zone) in the grid's order. Equal racers keep
// the order of their racer indices.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavik_quil {

// What the order reads of one racer.
struct StandingsEntry {
    std::optional<double> finish_time;  // seconds; present once the racer finished
    std::uint32_t laps = 0;             // completed laps
    float lap_fraction = 0.0f;          // the share of the lap still to go to the line, 0..1
    bool behind_line = false;           // short of the start line it has not yet crossed forwards
    // False until the racer was first seen inside a zone of the track: its distance is not known yet.
    bool measured = true;
    std::optional<std::size_t> grid_slot{};  // where it started; orders the racers not measured yet
};

namespace standings {

// Metres covered: (laps - behind + 1 - fraction) * lap length.
float covered(const StandingsEntry& racer, float lap_length);
// Whether `a` stands before `b`; IEEE total order for the times and distances.
bool stands_before(const StandingsEntry& a, const StandingsEntry& b, float lap_length);
// The racer indices in standing order (stable).
std::vector<std::size_t> order(std::span<const StandingsEntry> racers, float lap_length);
// Each racer's place, 1 for the leader, by racer index.
std::vector<std::uint32_t> places(std::span<const StandingsEntry> racers, float lap_length);

}  // namespace standings

}  // namespace tavik_quil
