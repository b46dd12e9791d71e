#pragma once
// The bot race of the race-step benchmarks: bots racing round a ring of AI
// nodes 120 m across on the race rig's 100k-triangle level, under the game's
// race step and their vehicle controllers, with chase cameras on the first
// bots.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "bench_timing.hpp"
#include "game/race/track_builders.hpp"
#include "race/ai/bot_driver.hpp"
#include "race/race_step.hpp"
#include "race/race_step_rules.hpp"
#include "race/session.hpp"
#include "race_rig.hpp"
#include "state/frame_context.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik::bench {

using namespace tavik_quil;

inline constexpr std::uint32_t bot_race_width = 1280;
inline constexpr std::uint32_t bot_race_height = 720;

inline testing::RingSpec ring() {
    testing::RingSpec spec;
    spec.nodes = 48;
    spec.radius = 60.0f;  // 120 m across
    spec.width = 14.0f;
    spec.zones = 8;
    spec.wobble = 0.1f;
    return spec;
}

// The engine sound of a car as a converted one has it: three engine layers
// and the squeal, road and scrape loops, Sound components on the car's node
// named in its record.
inline void add_engine_sound(const NodeItem& car, VehicleSoundSettings& sound) {
    const char* names[] = {"engine idle", "engine mid", "engine high", "squeal", "road", "scrape"};
    for (const char* name : names) car.write()->add_component(ComponentItem::make_as<Sound>(name));
    const float rpms[] = {900.0f, 3500.0f, 6500.0f};
    sound.enabled = true;
    sound.engine_layers.clear();
    for (int i = 0; i < 3; ++i)
        sound.engine_layers.push_back({RefOrValue<ComponentItem>::id(names[i]), rpms[i], 1.0f});
    sound.squeal = RefOrValue<ComponentItem>::id("squeal");
    sound.road = RefOrValue<ComponentItem>::id("road");
    sound.scrape = RefOrValue<ComponentItem>::id("scrape");
}

// The race: the level, `cars` bots on the ring, and the session that drives
// them; the first `cameras` bots are followed by a chase camera each, in the
// quarters of the frame when there are several.
class BotRace {
public:
    explicit BotRace(int cars, int cameras = 1, bool sound = false) {
        scene_.physics_world->set_settings(converted_level_settings());
        scene_.add_node(level_node());
        for (int c = 0; c < cameras; ++c) {
            tavik::Camera& camera = scene_.cameras.emplace_back(camera_name(c));
            const CameraViewport quarter{0.5f * static_cast<float>(c % 2), 0.5f * static_cast<float>(c / 2), 0.5f, 0.5f};
            camera::set_viewport_and_resolution(camera.data, cameras == 1 ? camera.data.viewport : quarter, bot_race_width,
                                                bot_race_height);
        }
        const testing::RingSpec spec = ring();
        session_.track = testing::ring_track(spec);
        session_.running = true;
        session_.countdown = 0.0;
        session_.settings.laps = 100;
        session_.rng = 7;
        std::vector<NodeItem> nodes;
        std::vector<float> alongs;
        for (int i = 0; i < cars; ++i) {
            const float side = grid_side(i);
            const float along = grid_node(spec, i);
            alongs.push_back(along);
            glm::vec3 at = testing::ring_point(spec, along, spec.radius + side);
            at.y = 0.6f;
            nodes.push_back(car_node("bot " + std::to_string(i), at));
            scene_.add_node(nodes.back());
            auto controller = std::make_unique<VehicleController>();
            vehicles_.push_back(controller.get());
            scene_.controllers.push_back(std::move(controller));
        }
        for (int i = 0; i < cars; ++i) {
            if (sound) add_engine_sound(nodes[i], vehicles_[i]->record.sound);
            // As the game's field has it: only a car with a camera drives one.
            vehicles_[i]->record.camera.enabled = i < cameras;
            if (!vehicles_[i]->auto_setup(scene_, "bot " + std::to_string(i), i < cameras ? camera_name(i) : "").ok())
                return;
            vehicles_[i]->record.sound.enabled = sound;
        }
        scene_.physics_world->rebuild(true);
        for (const auto& controller : scene_.controllers) controller->run_mode_changed(scene_, 1, 3);
        for (int i = 0; i < cars; ++i) {
            session_.racers.emplace_back(nodes[i], bot::driver_factors(session_.rng, Difficulty::Hard), std::nullopt,
                                         session_.track.start_node);
            const float angle = 2.0f * std::numbers::pi_v<float> * alongs[i] / static_cast<float>(spec.nodes);
            const glm::vec3 at(nodes[i].read()->world_transform()[3]);
            vehicles_[i]->place_at(scene_, at, {-std::sin(angle), 0.0f, std::cos(angle)});
        }
        set_up_ = true;
    }
    bool set_up() const { return set_up_; }
    Scene& scene() { return scene_; }

    // The race step and the scene update (vehicles, physics) of one frame, in thread CPU ms.
    double step() {
        ++frame_;
        // A race without players is over once the finish wait has run from
        // the start, as one is once its players are through: these bots race
        // on for the whole run.
        session_.after_finish = 0.0f;
        const double start = thread_cpu_ms();
        race::update_race(session_, scene_, {}, {}, 1.0f / 60.0f);
        scene_.update(frame_context_, frame_ * 16667, 1.0f, frame_, 3);
        return thread_cpu_ms() - start;
    }
    // The pairs of cars touching in the latest frame.
    int touching_car_pairs() const {
        int pairs = 0;
        for (const ContactInfo& contact : scene_.physics_world->contacts())
            if (contact.kind != ContactKind::Ended && std::holds_alternative<ContactVehicle>(contact.body_a) &&
                std::holds_alternative<ContactVehicle>(contact.body_b))
                ++pairs;
        return pairs;
    }
    // The metres the leader covered past the start line.
    float leader_progress() const {
        float most = 0.0f;
        for (const Racer& racer : session_.racers) most = std::max(most, race::progress(racer, session_.track.lap_length));
        return most;
    }

private:
    // The grid as a converted level lays it out, scaled to the box car: a
    // staggered two-column grid, each car a step behind the one before it
    // in the other column, so a car has a whole row's room to the one ahead
    // of it in its own column.
    static constexpr float grid_step = 3.0f;    // metres from one car to the next, along its lane
    static constexpr float grid_column = 3.0f;  // metres from the middle line to a column
    static float grid_side(int car) { return car % 2 == 0 ? -grid_column : grid_column; }
    // The ring node a car stands at, counted in metres along its own lane
    // from just behind the line.
    static float grid_node(const testing::RingSpec& spec, int car) {
        const float node_length =
            2.0f * std::numbers::pi_v<float> * (spec.radius + grid_side(car)) / static_cast<float>(spec.nodes);
        return -0.3f - grid_step * static_cast<float>(car) / node_length;
    }

    static std::string camera_name(int index) { return index == 0 ? "main" : "player " + std::to_string(index + 1); }

    Scene scene_{"race"};
    RaceSession session_;
    FrameContext frame_context_;
    std::vector<VehicleController*> vehicles_;
    std::uint64_t frame_ = 0;
    bool set_up_ = false;
};

}  // namespace tavik::bench
