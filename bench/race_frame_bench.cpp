// The CPU of a race frame as the frame step runs it: twelve cars under their
// vehicle controllers on a 100k-triangle level with the converter's physics
// settings (120 Hz, up to 8 substeps, smoothed mesh edges), driven with a
// scripted throttle and a steering sine for 60 simulated seconds. Each frame
// is the scene update (node update, vehicles, physics, tyre marks); the
// figures are the frames of the last ten seconds, once with tyre marks on and
// once off, in the same run. Goal: at most 0.85 ms a frame with marks on, and
// within 1.2x of the run without them.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "race_rig.hpp"
#include "helper/console_log.hpp"
#include "state/frame_context.hpp"
#include "state/project/physics_settings.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"
#include "bench_timing.hpp"

namespace {

using namespace tavik;
using bench::car_node;
using bench::converted_level_settings;
using bench::level_half_size;
using bench::level_node;

constexpr int cars = 12;
constexpr int frames_per_second = 60;
constexpr int run_seconds = 60;
constexpr int timed_seconds = 10;

glm::vec3 start_of(int i) { return {static_cast<float>(i) * 8.0f - 44.0f, 0.6f, 40.0f}; }

// One race: the level, twelve set-up cars on it and the frames run so far.
class Race {
public:
    explicit Race(bool tire_marks) {
        scene_.physics_world->set_settings(converted_level_settings());
        scene_.add_node(level_node());
        scene_.cameras.emplace_back("main");
        for (int i = 0; i < cars; ++i) {
            car_nodes_.push_back(car_node(car_name(i), start_of(i)));
            scene_.add_node(car_nodes_.back());
            auto controller = std::make_unique<VehicleController>();
            vehicles_.push_back(controller.get());
            scene_.controllers.push_back(std::move(controller));
        }
        for (int i = 0; i < cars; ++i) {
            if (!vehicles_[i]->auto_setup(scene_, car_name(i), i == 0 ? "main" : "").ok()) return;
            vehicles_[i]->record.tire_marks.enabled = tire_marks;
            vehicles_[i]->record.sound.enabled = false;
        }
        scene_.physics_world->rebuild(true);
        for (const auto& controller : scene_.controllers) controller->run_mode_changed(scene_, 1, 3);
        set_up_ = true;
    }
    bool set_up() const { return set_up_; }

    // Steers every car, then times the frame step's scene update.
    double frame_us() {
        ++frame_;
        const float seconds = static_cast<float>(frame_) / frames_per_second;
        for (int i = 0; i < cars; ++i) {
            // Full throttle with the wheel swept left and right: the rear
            // slides out in every turn, so marks pile up all the time.
            const float steer = std::sin(seconds * 0.9f + static_cast<float>(i));
            vehicles_[i]->set_drive_input(VehicleDriveInput{0.9f, 0.0f, steer, false, false});
            const glm::vec3 at(car_nodes_[i].read()->world_transform()[3]);
            if (std::abs(at.x) > level_half_size - 15.0f || std::abs(at.z) > level_half_size - 15.0f || at.y < -5.0f)
                vehicles_[i]->place_at(scene_, start_of(i), {0, 0, -1});
        }
        const auto start = std::chrono::steady_clock::now();
        scene_.update(frame_context_, frame_ * 16667, 1.0f, frame_, 3);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }

    std::size_t pieces_in_place() const {
        std::size_t pieces = 0;
        for (const VehicleController* vehicle : vehicles_) pieces += vehicle->tire_marks().used();
        return pieces;
    }

private:
    static std::string car_name(int i) { return "car " + std::to_string(i); }

    Scene scene_{"race"};
    FrameContext frame_context_;
    std::vector<NodeItem> car_nodes_;
    std::vector<VehicleController*> vehicles_;
    std::uint64_t frame_ = 0;
    bool set_up_ = false;
};

double mean(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

using tavik::bench::median;

// The two races run side by side, a frame of one then a frame of the other,
// so that whatever else the machine does weighs on both alike.
void BM_RaceFrameOfTwelveCarsWithTyreMarks(benchmark::State& state) {
    console_log::set_console_enabled(false);
    std::vector<double> with_marks;
    std::vector<double> without_marks;
    std::size_t pieces = 0;
    for (auto _ : state) {
        Race on(true);
        Race off(false);
        if (!on.set_up() || !off.set_up()) {
            state.SkipWithError("vehicle set-up failed");
            return;
        }
        constexpr int frames = run_seconds * frames_per_second;
        constexpr int first_timed = (run_seconds - timed_seconds) * frames_per_second;
        for (int f = 1; f <= frames; ++f) {
            const double on_us = on.frame_us();
            const double off_us = off.frame_us();
            if (f <= first_timed) continue;
            with_marks.push_back(on_us);
            without_marks.push_back(off_us);
        }
        pieces = on.pieces_in_place();
    }
    state.counters["marks_on_ms"] = mean(with_marks) / 1000.0;
    state.counters["marks_off_ms"] = mean(without_marks) / 1000.0;
    state.counters["marks_on_median_ms"] = median(with_marks) / 1000.0;
    state.counters["marks_off_median_ms"] = median(without_marks) / 1000.0;
    state.counters["ratio"] = mean(with_marks) / mean(without_marks);
    state.counters["goal_ms"] = 0.85;
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_RaceFrameOfTwelveCarsWithTyreMarks)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
