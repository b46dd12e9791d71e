/*
 * Runs the podium as a small state machine driven by frame time. advance adds dt to the clock,
 * moves through waiting, placing and showing, and hands out at most one placing step per call,
 * which next_step builds while it raises placed. The player's place decides the route: three
 * single drops in the top three, otherwise two steps, one for all finishers and one for the
 * player.
 */
#include "cup/podium_timeline.hpp"

namespace tavik_quil::podium {

namespace {

constexpr float waiting_time = 3.0f;
constexpr float showing_time_on_podium = 3.0f;
constexpr float showing_time_off_podium = 5.5f;
constexpr float finisher_step_time = 5.0f;
constexpr float all_finishers_step_time = 7.0f;
constexpr float player_step_time = 5.0f;

}  // namespace

PlacingStep PodiumTimeline::next_step() {
    PlacingStep step;
    if (!on_podium()) {
        if (placed == 0) {
            step.finisher_slots = {0, 1, 2};
            placed = 3;
            stage_time = all_finishers_step_time;
        } else {
            step.player_car = true;
            placed = 4;
            stage_time = player_step_time;
            camera_index = slot_station(player_slot);
        }
        return step;
    }
    // Third, then second, then the winner.
    step.finisher_slots = {placed < 3 ? 2 - placed : 0};
    // Raised after the slot is read, so counts 0, 1 and 2 give slots 2, 1 and 0.
    ++placed;
    stage_time = finisher_step_time;
    if (placed >= 3) fireworks = true;
    return step;
}

std::optional<PlacingStep> PodiumTimeline::advance(float dt) {
    clock += dt;
    switch (stage) {
        case PodiumStage::Waiting:
            if (clock < waiting_time) return std::nullopt;
            clock = 0.0f;
            stage = PodiumStage::Placing;
            return next_step();
        case PodiumStage::Placing: {
            if (on_podium()) {
                if (clock > 0.75f * stage_time) {
                    camera_index = overview_station;
                } else if (clock > 0.25f * stage_time) {
                    // placed already counts the car just dropped: after the first it is 1, which
                    // gives slot 2, seen from 1.25 s to 3.75 s of a 5 s step.
                    camera_index = slot_station(3 - placed);  // the slot placed last
                }
            }
            if (clock < stage_time) return std::nullopt;
            clock = 0.0f;
            if (placed < (on_podium() ? 3u : 4u)) return next_step();
            stage = PodiumStage::Showing;
            return std::nullopt;
        }
        case PodiumStage::Showing:
            if (clock >= (on_podium() ? showing_time_on_podium : showing_time_off_podium))
                stage = PodiumStage::Finished;
            return std::nullopt;
        case PodiumStage::Finished:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tavik_quil::podium
