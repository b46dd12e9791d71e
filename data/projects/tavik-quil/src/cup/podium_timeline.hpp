#pragma once
// The podium's timeline: three seconds of the text box, then the placing steps
// (the finishers dropped one by one when the player made the top three, else
// all three at once and then the player's own car with the bomb), a few
// seconds of showing, the end. It only keeps time and says what is due; the
// podium spawns the cars.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavik_quil::podium {

enum class PodiumStage : std::uint8_t { Waiting = 0, Placing = 1, Showing = 2, Finished = 3 };

// The front-end camera stations of the podium: the overview, then one per slot.
inline constexpr std::size_t overview_station = 19;
constexpr std::size_t slot_station(std::size_t slot) { return 20 + slot; }
inline constexpr std::size_t player_slot = 3;

// What one placing step drops.
struct PlacingStep {
    std::vector<std::size_t> finisher_slots;  // slots 0 to 2, each its finisher's
    bool player_car = false;                  // the player's car at slot 3, with the bomb
};

struct PodiumTimeline {
    std::size_t place = 1;  // the player's 1-based place in the cup table
    std::size_t placed = 0;
    std::size_t camera_index = overview_station;
    float clock = 0.0f;       // seconds in the current stage
    float stage_time = 0.0f;  // length of the current placing step
    bool fireworks = false;
    PodiumStage stage = PodiumStage::Waiting;

    bool on_podium() const { return place <= 3; }
    // One frame of `dt` seconds; the placing step due in it, if any.
    std::optional<PlacingStep> advance(float dt);

private:
    PlacingStep next_step();
};

}  // namespace tavik_quil::podium
