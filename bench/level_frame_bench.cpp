// A converted sample level drawn at 1280x720 through the scene renderer, with
// the project's default rendering settings (shadows, SSAO at full resolution,
// occlusion culling), and the front end's room also plain: the CPU time of preparing and submitting a frame, the
// whole frame until the GPU is done, and each GPU stage's mean time from the
// renderer's own timer. Goals: the CPU submission at most a quarter of a 60 Hz
// frame (`submission_to_goal` at most 1), and SSAO at most the colour pass
// (`ssao_to_color` at most 1). Needs an OpenGL 4.5 context (run under xvfb-run).

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "converted_sample.hpp"
#include "helper/console_log.hpp"
#include "hidden_gl.hpp"
#include "interface/main_interface.hpp"
#include "rendering/render_state.hpp"
#include "rendering/scene_renderer.hpp"
#include "resources/resources.hpp"
#include "state/project/loader.hpp"
#include "state/project/scene_file.hpp"
#include "state/state.hpp"
#include "bench_timing.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tavik;

using tavik::bench::quarter_of_a_60_hz_frame_ms;

std::string read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loads the level's scene file into a fresh scene of `state`, as a project load does.
Scene* load_level(State& state, const fs::path& project, const std::string& level, std::uint32_t frame_width,
                  std::uint32_t frame_height) {
    resources::add_folder(project.string());
    const fs::path scene_path = project / (level + ".scene");
    auto file = SceneFile::from_json(read_whole(scene_path));
    if (!file) return nullptr;
    const std::uint32_t id = state.add_scene(level).id;
    ProjectLoader loader(engine_model_loader(), [](std::function<void()> body) { body(); });
    std::vector<SceneFileRequest> requests;
    requests.push_back({std::move(*file), id, scene_path.generic_string()});
    loader.load_scenes_async(state, std::move(requests), LoadingFlag::make(false), ProgressCell::make(0.0f), level,
                             [](State&) {});
    state.execution_queue.drain(state);
    Scene* scene = state.find_scene(id);
    if (scene == nullptr || scene->load_state != Scene::Loaded) return nullptr;
    if (scene->cameras.empty()) add_default_scene_content(*scene);
    for (Camera& camera : scene->cameras)
        camera::set_viewport_and_resolution(camera.data, camera.data.viewport, frame_width, frame_height);
    return scene;
}

using tavik::bench::thread_cpu_ms;

void converted_scene_frame(benchmark::State& state, const std::string& level) {
    console_log::set_console_enabled(false);
    bench::HiddenGl gl;
    if (!gl.device) {
        state.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    const fs::path* project = bench::converted_sample();
    if (project == nullptr) {
        state.SkipWithError("the sample installation could not be converted");
        return;
    }
    const auto frame_width = static_cast<std::uint32_t>(state.range(0));
    const auto frame_height = static_cast<std::uint32_t>(state.range(1));
    State world;
    Scene* scene = load_level(world, *project, level, frame_width, frame_height);
    if (scene == nullptr) {
        state.SkipWithError("the converted level did not load");
        return;
    }
    Rendering rendering;
    // A third argument of 1: the plain room the game draws behind its menus on
    // a software renderer (no shadows, no SSAO).
    if (state.range(2) == 1) rendering.shadow = rendering.ssao = false;
    {
        SceneRenderer renderer(*gl.device, rendering, scene->settings,
                               SceneRendererOptions{.width = frame_width, .height = frame_height});
        RenderState render_state(*gl.device);
        const gpu::TextureHandle target = bench::render_target(*gl.device, frame_width, frame_height);
        Scene* scenes[] = {scene};
        std::vector<CameraStats> stats;
        // Thread CPU milliseconds of the frame's preparation (render data, draw lists,
        // uploads) and of its recording and submission (which on a software renderer
        // includes the vertex work done on this thread).
        double prepare_ms = 0.0;
        double record_ms = 0.0;
        const auto frame = [&] {
            const double start = thread_cpu_ms();
            renderer.update(*scene, rendering);
            render_state.update(world, scenes, renderer.draw_lists().materials);
            const double prepared = thread_cpu_ms();
            stats = renderer.render_camera({target, {}, frame_width, frame_height}, *scene, render_state, 3);
            gl.device->submit();
            prepare_ms = prepared - start;
            record_ms = thread_cpu_ms() - prepared;
            glFinish();
        };
        // Uploads, the atlas and the first visibility read-backs settle in the first frames.
        for (int i = 0; i < 5; ++i) frame();
        std::vector<double> prepares, records, submissions;
        for (auto _ : state) {
            frame();
            prepares.push_back(prepare_ms);
            records.push_back(record_ms);
            submissions.push_back(prepare_ms + record_ms);
        }
        const auto median = [](std::vector<double> values) {
            std::sort(values.begin(), values.end());
            return values.empty() ? 0.0 : values[values.size() / 2];
        };
        const double submission = median(submissions);
        state.counters["cpu_submission_ms"] = submission;
        state.counters["cpu_prepare_ms"] = median(prepares);
        state.counters["cpu_record_ms"] = median(records);
        state.counters["submission_to_goal"] = submission / quarter_of_a_60_hz_frame_ms;
        state.counters["draw_calls"] = stats.empty() ? 0 : stats[0].draw_calls;
        state.counters["shadow_draws"] = renderer.shadow_stats().draws;
        double corners = 0.0;
        for (const auto* list : {&renderer.draw_lists().ordinary, &renderer.draw_lists().additive})
            for (const DrawItem& item : *list) corners += static_cast<double>(item.index_count) * item.instance_count;
        state.counters["indices_per_pass"] = corners;
        if (const GpuTimer* timer = renderer.gpu_timer()) {
            const auto put = [&](const char* name, TimerKind kind) {
                if (const auto ms = timer->result(kind)) state.counters[name] = *ms;
            };
            put("gpu_shadow_ms", TimerKind::Shadow);
            put("gpu_depth_ms", TimerKind::DepthPrePass);
            put("gpu_occlusion_ms", TimerKind::OcclusionCulling);
            put("gpu_ssao_ms", TimerKind::Ssao);
            put("gpu_color_ms", TimerKind::Color);
            const auto ssao = timer->result(TimerKind::Ssao);
            const auto color = timer->result(TimerKind::Color);
            if (ssao && color && *color > 0.0f) state.counters["ssao_to_color"] = *ssao / *color;
        }
        gl.device->destroy(target);
    }
}
void BM_ConvertedLevelFrame(benchmark::State& state) { converted_scene_frame(state, "garden1"); }
BENCHMARK(BM_ConvertedLevelFrame)
    ->ArgNames({"width", "height", "plain"})
    ->Args({1280, 720, 0})
    ->Args({1920, 1080, 0})
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

// The front end's room, which the menu pages are drawn over, as it is drawn
// on a GPU and plain.
void BM_FrontEndRoomFrame(benchmark::State& state) { converted_scene_frame(state, "frontend"); }
BENCHMARK(BM_FrontEndRoomFrame)
    ->ArgNames({"width", "height", "plain"})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

}  // namespace
