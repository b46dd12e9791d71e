// Locating twenty cars on a long track every frame, as the race step and the
// bots do: with each car's last location as the hint (the local search round
// it) against the search over every AI segment. The counter "ratio" is the
// hinted time over the global one; the goal is that a frame of hinted
// look-ups costs a small share of the global searches (at most 0.1 on a
// 2,000-node track). A bot's whole frame step on the same track is timed too.

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/race/track_builders.hpp"
#include "race/ai/race_bot.hpp"

namespace {

using namespace tavik_quil;

constexpr int cars = 20;

TrackData long_ring() {
    testing::RingSpec spec;
    spec.nodes = 2000;
    spec.radius = 2000.0f;
    spec.wobble = 0.2f;
    return testing::ring_track(spec);
}

// Twenty places along the ring, each a little off the racing line.
std::vector<glm::vec3> car_places(const TrackData& track) {
    std::vector<glm::vec3> places;
    for (int k = 0; k < cars; ++k) {
        const AiNode& node = track.ai_nodes[static_cast<std::size_t>(k) * track.ai_nodes.size() / cars];
        places.push_back(node.midpoint() + (node.right - node.left) * 0.2f + glm::vec3(0, 0.5f, 0));
    }
    return places;
}

double seconds_per_frame(const TrackData& track, const std::vector<glm::vec3>& places, bool hinted, int frames) {
    std::vector<std::optional<AiLocation>> hints(places.size());
    if (hinted)
        for (std::size_t k = 0; k < places.size(); ++k) hints[k] = track.locate(places[k], std::nullopt);
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f)
        for (std::size_t k = 0; k < places.size(); ++k) {
            std::optional<AiLocation> found = track.locate(places[k], hints[k]);
            benchmark::DoNotOptimize(found);
            if (hinted) hints[k] = found;
        }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_LocateTwentyCarsWithHintsAgainstGlobal(benchmark::State& state) {
    const TrackData track = long_ring();
    const std::vector<glm::vec3> places = car_places(track);
    std::vector<std::optional<AiLocation>> hints(places.size());
    for (std::size_t k = 0; k < places.size(); ++k) hints[k] = track.locate(places[k], std::nullopt);
    // One frame of hinted look-ups per iteration.
    for (auto _ : state)
        for (std::size_t k = 0; k < places.size(); ++k) {
            hints[k] = track.locate(places[k], hints[k]);
            benchmark::DoNotOptimize(hints[k]);
        }
    const double hinted = seconds_per_frame(track, places, true, 2000);
    const double global = seconds_per_frame(track, places, false, 20);
    state.counters["hinted_us"] = hinted * 1e6;
    state.counters["global_us"] = global * 1e6;
    state.counters["ratio"] = hinted / global;
}
BENCHMARK(BM_LocateTwentyCarsWithHintsAgainstGlobal)->Unit(benchmark::kMicrosecond);

void BM_RaceBotFrameStep(benchmark::State& state) {
    const TrackData track = long_ring();
    BotDriver driver = bot::driver_from_draws({0.3f, 0.6f, 0.5f, 0.1f}, Difficulty::Hard);
    CarPose pose;
    pose.position = car_places(track)[3];
    pose.forward = track.ai_direction(300, 301);
    pose.right = glm::cross(pose.forward, glm::vec3(0, 1, 0));
    pose.speed = 15.0f;
    pose.top_speed = 20.0f;
    pose.wheelbase = 0.3f;
    for (auto _ : state) {
        BotCommand command = bot::drive(driver, track, pose, 1.0f / 60.0f);
        benchmark::DoNotOptimize(command);
    }
}
BENCHMARK(BM_RaceBotFrameStep)->Unit(benchmark::kMicrosecond);

}  // namespace
