// The game's start on the converted sample, as far as the engine's state goes:
// the shipped project (its boot scene) opened over the converted sample's
// folder, the converted scenes linked to it as the game's setup links them,
// its boot scene loaded and then the front end, with the load workers run on
// the calling thread. Reports the
// calling thread's CPU time and the growth of the resident memory, and how
// many scenes hold a physics world. Run from the source folder (it reads the
// shipped project file).

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "converted_sample.hpp"
#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/project/loader.hpp"
#include "state/scene/scene.hpp"
#include "state/state.hpp"
#include "bench_timing.hpp"

namespace {

using namespace tavik;
namespace fs = std::filesystem;

double resident_mb() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_StartToTheFrontEndOfTheConvertedSample(benchmark::State& state) {
    console_log::set_console_enabled(false);
    const fs::path* sample = bench::converted_sample_with_shipped_project();
    if (!sample) {
        state.SkipWithError("no converted sample or shipped project");
        return;
    }
    resources::add_folder(sample->string());
    const std::string project = (*sample / "app.project").generic_string();
    std::vector<std::string> converted_scenes;
    for (const fs::directory_entry& entry : fs::directory_iterator(*sample))
        if (entry.path().extension() == ".scene" && entry.path().stem() != "boot")
            converted_scenes.push_back(entry.path().generic_string());
    std::sort(converted_scenes.begin(), converted_scenes.end());
    double cpu_ms = 0.0;
    double memory_mb = 0.0;
    std::size_t scenes = 0;
    std::size_t worlds = 0;
    for (auto _ : state) {
        const double memory_before = resident_mb();
        const double cpu_before = bench::thread_cpu_ms();
        auto engine_state = std::make_unique<State>();
        auto owned_loader =
            std::make_unique<ProjectLoader>(engine_model_loader(), [](std::function<void()> body) { body(); });
        ProjectLoader& loader = *owned_loader;
        engine_state->scene_loader = std::move(owned_loader);
        if (!loader.open_project(*engine_state, project)) {
            state.SkipWithError("the project did not open");
            return;
        }
        engine_state->execution_queue.drain(*engine_state);
        project_loader::link_scene_files(*engine_state, converted_scenes);
        Scene* frontend = nullptr;
        for (auto& scene : engine_state->scenes)
            if (scene->name == "frontend" || (scene->file && scene->file->path.ends_with("frontend.scene")))
                frontend = scene.get();
        if (!frontend || !engine_state->load_scene(frontend->id)) {
            state.SkipWithError("no front end scene");
            return;
        }
        engine_state->execution_queue.drain(*engine_state);
        if (frontend->load_state != Scene::Loaded) {
            state.SkipWithError("the front end did not load");
            return;
        }
        cpu_ms = bench::thread_cpu_ms() - cpu_before;
        memory_mb = resident_mb() - memory_before;
        scenes = engine_state->scenes.size();
        worlds = 0;
        for (const auto& scene : engine_state->scenes) worlds += scene->physics_world ? 1 : 0;
        state.PauseTiming();
        engine_state.reset();
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu_ms;
    state.counters["resident_growth_mb"] = memory_mb;
    state.counters["scenes"] = static_cast<double>(scenes);
    state.counters["physics_worlds"] = static_cast<double>(worlds);
    resources::remove_folder(sample->string());
}
BENCHMARK(BM_StartToTheFrontEndOfTheConvertedSample)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
