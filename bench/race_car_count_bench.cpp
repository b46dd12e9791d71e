// The CPU of a race without drawing as the field grows: 4, 12, 24 and 48
// bots round the ring of AI nodes on the 100k-triangle level (bot_race.hpp),
// each frame the race step (track following, laps, places, the bots' driving
// and the help rules), the vehicle controllers with their tyre marks, the
// physics and one chase camera, for 30 simulated seconds at 60 Hz, in thread
// CPU time. Printed: the mean cost of a frame over the run (`frame_ms`), the
// cost per car (`per_car_ms`), the means of the first and the last ten
// seconds (`first_10s_ms`, `last_10s_ms`, and `last_to_first`), and the open
// racer measured on the same machine as the reference (`peer_ms`,
// `to_peer`): 0.110 ms for its 4 karts, 0.316 ms for 12, and beyond that its
// linear 0.028 ms a kart. Goals: 12 cars at most half the reference
// (`to_goal` at most 1 where the goal is set), and at 24 and 48 the cost per
// car at most that at 12 (`per_car_to_12_cars` at most 1, printed when the
// 12-car run came first in the same process) with the last ten seconds no
// dearer than the first. Beside them, how often a car touches another
// (`touching_pairs_per_car`, the pairs of touching cars a frame over the
// cars): what a car costs against the others grows with it.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <numeric>
#include <vector>

#include "bench_timing.hpp"
#include "bot_race.hpp"
#include "helper/console_log.hpp"

namespace {

using namespace tavik;

constexpr int frames_per_second = 60;
constexpr int run_seconds = 30;
constexpr int window_frames = 10 * frames_per_second;

// The open racer's headless cost per 60 Hz frame for a field of `cars` karts.
double peer_ms(int cars) {
    if (cars == 4) return 0.110;
    if (cars == 12) return 0.316;
    return 0.028 * cars;
}

double mean(const std::vector<double>& values, std::size_t from, std::size_t to) {
    if (to <= from) return 0.0;
    return std::accumulate(values.begin() + std::ptrdiff_t(from), values.begin() + std::ptrdiff_t(to), 0.0) /
           static_cast<double>(to - from);
}

// The cost per car of each field size run so far in this process.
std::map<int, double>& per_car_by_field() {
    static std::map<int, double> figures;
    return figures;
}

void BM_RaceWithoutDrawingByCars(benchmark::State& state) {
    console_log::set_console_enabled(false);
    const int cars = static_cast<int>(state.range(0));
    std::vector<double> frames;
    float progress = 0.0f;
    double touching_pairs = 0.0;
    for (auto _ : state) {
        bench::BotRace race(cars);
        if (!race.set_up()) {
            state.SkipWithError("vehicle set-up failed");
            return;
        }
        frames.clear();
        touching_pairs = 0.0;
        for (int f = 0; f < run_seconds * frames_per_second; ++f) {
            frames.push_back(race.step());
            touching_pairs += race.touching_car_pairs();
        }
        progress = race.leader_progress();
    }
    const double frame = mean(frames, 0, frames.size());
    const double per_car = frame / cars;
    const double first = mean(frames, 0, window_frames);
    const double last = mean(frames, frames.size() - window_frames, frames.size());
    state.counters["frame_ms"] = frame;
    state.counters["per_car_ms"] = per_car;
    state.counters["first_10s_ms"] = first;
    state.counters["last_10s_ms"] = last;
    state.counters["last_to_first"] = last / first;
    state.counters["peer_ms"] = peer_ms(cars);
    state.counters["to_peer"] = frame / peer_ms(cars);
    if (cars == 12) state.counters["to_goal"] = frame / (0.5 * peer_ms(cars));
    const auto twelve = per_car_by_field().find(12);
    if (cars > 12 && twelve != per_car_by_field().end()) state.counters["per_car_to_12_cars"] = per_car / twelve->second;
    per_car_by_field()[cars] = per_car;
    state.counters["leader_metres"] = progress;
    state.counters["touching_pairs_per_car"] = touching_pairs / static_cast<double>(frames.size()) / cars;
}
BENCHMARK(BM_RaceWithoutDrawingByCars)
    ->ArgName("cars")
    ->Arg(4)
    ->Arg(12)
    ->Arg(24)
    ->Arg(48)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
