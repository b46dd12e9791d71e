// The start of a race: twelve cars set up by their vehicle controllers on a
// 100k-triangle level whose colliders were built when it loaded. Each car's
// set-up builds its own body; the level's triangle mesh is built once, at the
// load. Goal: at most 20 ms a car.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "race_rig.hpp"
#include "helper/console_log.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace {

using namespace tavik;

constexpr int cars = 12;
constexpr double goal_ms_per_car = 20.0;

void BM_RaceStartOfTwelveCarsOnALevelMesh(benchmark::State& state) {
    console_log::set_console_enabled(false);
    double level_ms = 0.0;
    double cars_ms = 0.0;
    std::size_t colliders = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>("race");
        scene->physics_world->set_settings(bench::converted_level_settings());
        scene->add_node(bench::level_node());
        scene->cameras.emplace_back("main");
        std::vector<VehicleController*> vehicles;
        for (int i = 0; i < cars; ++i) {
            scene->add_node(bench::car_node("car " + std::to_string(i),
                                            {static_cast<float>(i) * 8.0f - 44.0f, 0.6f, 40.0f}));
            auto controller = std::make_unique<VehicleController>();
            vehicles.push_back(controller.get());
            scene->controllers.push_back(std::move(controller));
        }
        state.ResumeTiming();
        // The level's load: its first node scan builds its colliders.
        const auto loaded = std::chrono::steady_clock::now();
        scene->physics_world->add_nodes(scene->nodes);
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < cars; ++i) {
            if (!vehicles[i]->auto_setup(*scene, "car " + std::to_string(i), i == 0 ? "main" : "").ok()) {
                state.SkipWithError("a car was not set up");
                return;
            }
        }
        const auto done = std::chrono::steady_clock::now();
        level_ms += std::chrono::duration<double, std::milli>(started - loaded).count();
        cars_ms += std::chrono::duration<double, std::milli>(done - started).count();
        colliders = scene->physics_world->collider_count();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    const auto runs = static_cast<double>(state.iterations());
    const double per_car = cars_ms / runs / cars;
    state.counters["level_load_ms"] = level_ms / runs;
    state.counters["ms_per_car"] = per_car;
    state.counters["ms_per_car_to_goal"] = per_car / goal_ms_per_car;
    state.counters["scene_colliders"] = static_cast<double>(colliders);
}
BENCHMARK(BM_RaceStartOfTwelveCarsOnALevelMesh)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
