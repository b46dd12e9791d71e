// The CPU of a frame of the game's race as a player meets it: the converted
// sample's garden1 level, the player's car (throttle held, Junior RC) and
// three bots set up by the game's own level set-up and race start, the game's
// whole update (controls, race step and bots, cars, level objects, weapons),
// the scene update (vehicle controllers, physics) and the render submission
// of the player's view at 1280x720 with the project's default rendering
// settings (scene render data, draw lists and the recorded GL calls, in
// thread CPU time). 30 simulated seconds from the level set-up; the figures
// are the medians of the last 10. Goal: the whole frame, the GPU's work left
// out, at most a quarter of a 60 Hz frame (`frame_without_drawing_to_goal`
// at most 1). On llvmpipe the recording (`record_ms`) holds the software
// renderer's vertex work, done on this thread; each timed frame's
// submission is made a second time with the draws, dispatches, clears and
// blits left out at the GL entry points (hidden_gl.hpp), which gives
// `record_without_drawing_ms` and `frame_without_drawing_ms`. Needs an
// OpenGL 4.5 context (run under xvfb-run).

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/level_visit.hpp"
#include "app/level_setup.hpp"
#include "cars/car_roster.hpp"
#include "converted_sample.hpp"
#include "helper/console_log.hpp"
#include "hidden_gl.hpp"
#include "interface/engine.hpp"
#include "rendering/render_state.hpp"
#include "rendering/scene_renderer.hpp"
#include "resources/resources.hpp"
#include "state/frame_context.hpp"
#include "state/project/loader.hpp"
#include "state/project/scene_file.hpp"
#include "state/scene/camera.hpp"
#include "state/state.hpp"
#include "bench_timing.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tavik;

constexpr int frames_per_second = 60;
constexpr int run_seconds = 30;
constexpr int timed_seconds = 10;
constexpr int warm_up_frames = 10;
using tavik::bench::quarter_of_a_60_hz_frame_ms;
constexpr std::uint32_t frame_width = 1280;
constexpr std::uint32_t frame_height = 720;

using tavik::bench::thread_cpu_ms;
using tavik::bench::median;

// The level loaded as the game's active level: its scene file read on this
// thread, its physics on, its start cars set up as a loaded level's are.
std::optional<std::uint32_t> load_level(Engine& engine, Shared<State>& state, const fs::path& project,
                                        const std::string& level) {
    const fs::path path = project / (level + ".scene");
    std::ifstream in(path, std::ios::binary);
    auto file = SceneFile::from_json(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    if (!file) return std::nullopt;
    std::uint32_t id = 0;
    {
        auto s = state.write();
        id = s->add_scene(level).id;
        ProjectLoader loader(engine_model_loader(), [](std::function<void()> body) { body(); });
        std::vector<SceneFileRequest> requests;
        requests.push_back({std::move(*file), id, path.generic_string()});
        loader.load_scenes_async(*s, std::move(requests), LoadingFlag::make(false), ProgressCell::make(0.0f), level,
                                 [](State&) {});
        s->execution_queue.drain(*s);
        s->run_mode = 3;
        Scene* scene = s->find_scene(id);
        if (scene == nullptr || scene->load_state != Scene::Loaded) return std::nullopt;
        scene->file = ResourceFile{path.generic_string(), "", ""};
        scene->active = true;
        if (scene->physics_world) scene->physics_world->rebuild(true);
        scene->notify_run_mode_changed(1, 3);
    }
    auto scene = engine.scene(id);
    if (!scene) return std::nullopt;
    tavik_quil::cars::setup_start_cars(**scene);
    return id;
}

void BM_EndToEndRaceFrameOnTheSampleLevel(benchmark::State& state) {
    console_log::set_console_enabled(false);
    const fs::path* project = bench::converted_sample();
    if (project == nullptr) {
        state.SkipWithError("the sample did not convert");
        return;
    }
    resources::add_folder(project->string());
    bench::HiddenGl gl;
    if (!gl.device) {
        state.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    std::vector<double> games, scenes, prepares, records, records_without_drawing, whole, whole_without_drawing;
    std::uint64_t left_out_calls = 0;  // by the last timed submission without drawing
    std::size_t racers = 0;
    for (auto _ : state) {
        Shared<State> shared = Shared<State>::make(AudioOutputHandle::make());
        Engine engine{shared};
        const std::optional<std::uint32_t> scene_id = load_level(engine, shared, *project, "garden1");
        if (!scene_id) {
            state.SkipWithError("garden1 did not load");
            return;
        }
        tavik_quil::app::App game;
        game.app_name = "end-to-end-bench";  // the save is not read: nothing is stored
        tavik_quil::app::RaceRequest request;
        request.car = "rc_sedan";  // the level's start car, as the menus' first car
        request.player_name = "P";
        request.settings.cars = 4;
        request.settings.laps = 10;
        request.settings.mode = tavik_quil::PhysicsMode::JuniorRc;
        request.scene_id = *scene_id;
        if (!tavik_quil::app::level_setup(game.flow(), engine, request)) {
            state.SkipWithError("no race on garden1");
            return;
        }
        Rendering rendering;
        SceneRenderer renderer(*gl.device, rendering, SceneSettings{},
                               SceneRendererOptions{.width = frame_width, .height = frame_height});
        RenderState render_state(*gl.device);
        const gpu::TextureHandle target = bench::render_target(*gl.device, frame_width, frame_height);
        FrameContext frame_context;
        frame_context.input.keyboard.set_key(input::Key::W, true, std::nullopt);

        constexpr int frames = run_seconds * frames_per_second;
        constexpr int first_timed = (run_seconds - timed_seconds) * frames_per_second;
        for (std::uint64_t f = 1; f <= frames; ++f) {
            const double start = thread_cpu_ms();
            game.update(engine);
            const double updated = thread_cpu_ms();
            {
                auto scene = engine.scene(*scene_id);
                (*scene)->update(frame_context, f * 16667, 1.0f, f, 3);
            }
            const double stepped = thread_cpu_ms();
            double prepare = 0.0;
            double record = 0.0;
            double without_drawing = 0.0;
            if (f + warm_up_frames > first_timed) {
                auto s = shared.write();
                Scene* scene = s->find_scene(*scene_id);
                for (Camera& camera : scene->cameras)
                    camera::set_viewport_and_resolution(camera.data, camera.data.viewport, frame_width, frame_height);
                const double begin = thread_cpu_ms();
                renderer.update(*scene, rendering);
                Scene* drawn[] = {scene};
                render_state.update(*s, drawn, renderer.draw_lists().materials);
                const double prepared = thread_cpu_ms();
                const auto submit = [&] {
                    renderer.render_camera({target, {}, frame_width, frame_height}, *scene, render_state, 3);
                    gl.device->submit();
                };
                submit();
                prepare = prepared - begin;
                record = thread_cpu_ms() - prepared;
                const bench::SubmissionWithoutDrawing bare = bench::submission_without_drawing(submit);
                without_drawing = bare.ms;
                left_out_calls = bare.dropped_calls;
            }
            if (f <= first_timed) continue;
            games.push_back(updated - start);
            scenes.push_back(stepped - updated);
            prepares.push_back(prepare);
            records.push_back(record);
            records_without_drawing.push_back(without_drawing);
            whole.push_back(stepped - start + prepare + record);
            whole_without_drawing.push_back(stepped - start + prepare + without_drawing);
        }
        racers = game.screens.race() ? game.screens.race()->racers.size() : 0;
        gl.device->destroy(target);
    }
    const double frame = median(whole);
    state.counters["game_ms"] = median(games);
    state.counters["scene_ms"] = median(scenes);
    state.counters["prepare_ms"] = median(prepares);
    state.counters["record_ms"] = median(records);
    state.counters["frame_ms"] = frame;
    state.counters["frame_to_goal"] = frame / quarter_of_a_60_hz_frame_ms;
    state.counters["record_without_drawing_ms"] = median(records_without_drawing);
    state.counters["frame_without_drawing_ms"] = median(whole_without_drawing);
    state.counters["frame_without_drawing_to_goal"] = median(whole_without_drawing) / quarter_of_a_60_hz_frame_ms;
    state.counters["left_out_gpu_calls"] = static_cast<double>(left_out_calls);
    state.counters["racers"] = static_cast<double>(racers);
    gl.report_driver(state);
    resources::remove_folder(project->string());
}
BENCHMARK(BM_EndToEndRaceFrameOnTheSampleLevel)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
