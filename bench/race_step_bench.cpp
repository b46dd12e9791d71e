// The CPU of a game race frame with twelve bots: the race step (track
// following, laps, places, the bots' driving and the help rules), the vehicle
// controllers and the physics on a 100k-triangle level, and then the render
// submission of the chase camera's view (scene render data, draw lists and
// the recorded GL calls, in thread CPU time; the GPU's own work excluded).
// The bots race round a ring of AI nodes 120 m across for 30 simulated
// seconds; the figures are the medians of the last 10. Goals: the race
// without the render submission at most 0.85 ms a frame (`sim_to_goal` at
// most 1), the whole frame, the GPU's work left out, at most a quarter of a
// 60 Hz frame (`frame_without_drawing_to_goal` at most 1). The submission is split into its preparation
// (render data, draw lists, uploads: `prepare_ms`) and its recording
// (`record_ms`). On llvmpipe the recording holds the software renderer's
// vertex work for every pass, done on this thread; each timed frame's
// submission is therefore made a second time with the draws, dispatches,
// clears and blits left out at the GL entry points (hidden_gl.hpp):
// `record_without_drawing_ms`, `frame_without_drawing_ms` and its
// `frame_without_drawing_to_goal`, with `left_out_gpu_calls` the calls left
// out of the last one. The render part needs an OpenGL 4.5 context (run
// under xvfb-run).
//
// BM_RaceStepWithChaseCameras times the race step alone (no renderer) with
// one chase camera, or four as a split screen has, each following a bot and
// checking its view against the scene, and every car's engine sound on: goals
// at most 0.25 ms a frame with one camera and 0.35 ms with four (`sim_to_goal`).

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "bench_timing.hpp"
#include "bot_race.hpp"
#include "helper/console_log.hpp"
#include "hidden_gl.hpp"
#include "rendering/render_state.hpp"
#include "rendering/scene_renderer.hpp"
#include "state/state.hpp"

namespace {

using namespace tavik;

constexpr int cars = 12;
constexpr int frames_per_second = 60;
constexpr int run_seconds = 30;
constexpr int timed_seconds = 10;
constexpr int warm_up_frames = 10;
constexpr double sim_goal_ms = 0.85;
constexpr double one_camera_goal_ms = 0.25;
constexpr double four_cameras_goal_ms = 0.35;
using tavik::bench::quarter_of_a_60_hz_frame_ms;
constexpr std::uint32_t frame_width = bench::bot_race_width;
constexpr std::uint32_t frame_height = bench::bot_race_height;

using tavik::bench::thread_cpu_ms;
using tavik::bench::median;

void BM_GameRaceFrameOfTwelveBots(benchmark::State& state) {
    console_log::set_console_enabled(false);
    bench::HiddenGl gl;
    std::vector<double> sims, prepares, records, records_without_drawing, whole, whole_without_drawing;
    std::uint64_t left_out_calls = 0;  // by the last timed submission without drawing
    float progress = 0.0f;
    for (auto _ : state) {
        bench::BotRace race(cars);
        if (!race.set_up()) {
            state.SkipWithError("vehicle set-up failed");
            return;
        }
        Rendering rendering;
        std::unique_ptr<SceneRenderer> renderer;
        std::unique_ptr<RenderState> render_state;
        gpu::TextureHandle target;
        State stores;
        if (gl.device) {
            renderer = std::make_unique<SceneRenderer>(
                *gl.device, rendering, race.scene().settings,
                SceneRendererOptions{.width = frame_width, .height = frame_height});
            render_state = std::make_unique<RenderState>(*gl.device);
            target = bench::render_target(*gl.device, frame_width, frame_height);
        }
        constexpr int frames = run_seconds * frames_per_second;
        constexpr int first_timed = (run_seconds - timed_seconds) * frames_per_second;
        for (int f = 1; f <= frames; ++f) {
            const double sim = race.step();
            double prepare = 0.0;
            double record = 0.0;
            double without_drawing = 0.0;
            if (renderer && f > first_timed - warm_up_frames) {
                const double start = thread_cpu_ms();
                renderer->update(race.scene(), rendering);
                Scene* scenes[] = {&race.scene()};
                render_state->update(stores, scenes, renderer->draw_lists().materials);
                const double prepared = thread_cpu_ms();
                const auto submit = [&] {
                    renderer->render_camera({target, {}, frame_width, frame_height}, race.scene(), *render_state, 3);
                    gl.device->submit();
                };
                submit();
                prepare = prepared - start;
                record = thread_cpu_ms() - prepared;
                const bench::SubmissionWithoutDrawing bare = bench::submission_without_drawing(submit);
                without_drawing = bare.ms;
                left_out_calls = bare.dropped_calls;
            }
            if (f <= first_timed) continue;
            sims.push_back(sim);
            prepares.push_back(prepare);
            records.push_back(record);
            records_without_drawing.push_back(without_drawing);
            whole.push_back(sim + prepare + record);
            whole_without_drawing.push_back(sim + prepare + without_drawing);
        }
        progress = race.leader_progress();
        if (gl.device) gl.device->destroy(target);
    }
    const double sim = median(sims);
    state.counters["sim_ms"] = sim;
    state.counters["sim_to_goal"] = sim / sim_goal_ms;
    if (gl.device) {
        const double frame = median(whole);
        state.counters["prepare_ms"] = median(prepares);
        state.counters["record_ms"] = median(records);
        state.counters["frame_ms"] = frame;
        state.counters["frame_to_goal"] = frame / quarter_of_a_60_hz_frame_ms;
        state.counters["record_without_drawing_ms"] = median(records_without_drawing);
        state.counters["frame_without_drawing_ms"] = median(whole_without_drawing);
        state.counters["frame_without_drawing_to_goal"] = median(whole_without_drawing) / quarter_of_a_60_hz_frame_ms;
        state.counters["left_out_gpu_calls"] = static_cast<double>(left_out_calls);
        gl.report_driver(state);
    }
    state.counters["leader_metres"] = progress;
}
BENCHMARK(BM_GameRaceFrameOfTwelveBots)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RaceStepWithChaseCameras(benchmark::State& state) {
    console_log::set_console_enabled(false);
    const int cameras = static_cast<int>(state.range(0));
    std::vector<double> sims;
    float progress = 0.0f;
    for (auto _ : state) {
        bench::BotRace race(cars, cameras, true);
        if (!race.set_up()) {
            state.SkipWithError("vehicle set-up failed");
            return;
        }
        constexpr int frames = run_seconds * frames_per_second;
        constexpr int first_timed = (run_seconds - timed_seconds) * frames_per_second;
        for (int f = 1; f <= frames; ++f) {
            const double sim = race.step();
            if (f > first_timed) sims.push_back(sim);
        }
        progress = race.leader_progress();
    }
    const double sim = median(sims);
    state.counters["sim_ms"] = sim;
    state.counters["sim_to_goal"] = sim / (cameras == 1 ? one_camera_goal_ms : four_cameras_goal_ms);
    state.counters["leader_metres"] = progress;
}
BENCHMARK(BM_RaceStepWithChaseCameras)->ArgName("cameras")->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
