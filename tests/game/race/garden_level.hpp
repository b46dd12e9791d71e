#pragma once
// The converted sample's garden1 level loaded into a headless engine the way
// the game loads it, with the converted cars to spawn: the sample is
// converted once per test program. The resources find "assets/…" in the
// converted project, which is where a headless engine's game looks.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cars/car_roster.hpp"
#include "converter/sample/sample_conversion.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "helper/console_log.hpp"
#include "input/gamepad.hpp"
#include "interface/engine.hpp"
#include "interface/main_interface.hpp"
#include "level/level_scan.hpp"
#include "level/node_extras.hpp"
#include "race/ai/race_bot.hpp"
#include "race/racer.hpp"
#include "race/session.hpp"
#include "resources/resources.hpp"
#include "state/frame_context.hpp"
#include "state/project/loader.hpp"
#include "state/project/scene_file.hpp"
#include "state/state.hpp"

namespace tavik_quil::testing {

class GardenLevel : public ::testing::Test {
protected:
    static const std::filesystem::path& project() {
        static const std::filesystem::path folder = [] {
            const auto scratch = tavik::testing_support::scratch_folder("garden_level");
            dravon_converter::testing::convert_sample(scratch);
            return scratch / "project";
        }();
        return folder;
    }

    void SetUp() override {
        tavik::console_log::set_console_enabled(false);
        tavik::resources::add_folder(project().string());
    }
    void TearDown() override {
        tavik::resources::remove_folder(project().string());
        tavik::console_log::set_console_enabled(true);
    }

    // Loads the level's scene file as the active scene of the running game; its
    // start car is finished as a loaded scene's are.
    std::uint32_t load_level(const std::string& name = "garden1") {
        const auto path = project() / (name + ".scene");
        auto file = tavik::SceneFile::from_json(dravon_converter::testing::read_file(path));
        EXPECT_TRUE(file.ok()) << file.error().message();
        if (!file.ok()) return 0;
        const std::uint32_t id = state.write()->add_scene(name).id;
        {
            auto s = state.write();
            tavik::ProjectLoader loader(tavik::engine_model_loader(), [](std::function<void()> body) { body(); });
            std::vector<tavik::SceneFileRequest> requests;
            requests.push_back({std::move(*file), id, path.generic_string()});
            loader.load_scenes_async(*s, std::move(requests), tavik::LoadingFlag::make(false),
                                     tavik::ProgressCell::make(0.0f), name, [](tavik::State&) {});
            s->execution_queue.drain(*s);
            // The game's run mode on the active level: its physics steps.
            s->run_mode = 3;
            if (tavik::Scene* scene = s->find_scene(id)) {
                scene->file = tavik::ResourceFile{path.generic_string(), "", ""};
                scene->active = true;
                if (scene->physics_world) scene->physics_world->rebuild(true);
                scene->notify_run_mode_changed(1, 3);
            }
        }
        auto scene = engine.scene(id);
        EXPECT_TRUE(scene.has_value());
        if (scene) {
            EXPECT_EQ((*scene)->load_state, tavik::Scene::Loaded);
            cars::setup_start_cars(**scene);
        }
        return id;
    }

    // Loads the sample's front end as the one active scene, the levels loaded
    // before it staying loaded but inactive, as the menus' levels are. It gets
    // the default scene content when it has no camera of its own.
    std::uint32_t load_front_end() {
        const std::uint32_t id = load_level("frontend");
        auto s = state.write();
        for (const std::unique_ptr<tavik::Scene>& scene : s->scenes) scene->active = scene->id == id;
        tavik::Scene* scene = s->find_scene(id);
        if (scene && scene->cameras.empty()) tavik::add_default_scene_content(*scene);
        return id;
    }

    // One frame of the scene's controllers and physics at 60 frames a second.
    void step_scene(std::uint32_t scene_id) {
        ++frames;
        auto scene = engine.scene(scene_id);
        (*scene)->update(frame_context, frames * 16667, 1.0f, frames, 3);
    }

    // The level's own stars (garden1's practice star) are stars no more: a test
    // that sets out stars of its own finds only those.
    void take_out_level_stars(std::uint32_t scene_id) {
        std::vector<tavik::NodeItem> nodes;
        if (auto scene = engine.scene(scene_id)) nodes = (*scene)->nodes;
        std::vector<app::Star> own;
        app::walk_nodes(nodes, [&](const tavik::NodeItem& node) { app::collect_tagged_star_markers(node, own); });
        for (const app::Star& each : own) each.node.write()->tags.erase(std::string(dravon_extras::object));
    }

    // The first player's sticks moved by a bot's driver once the countdown is
    // over: throttle and brake on the triggers, steering on the left stick.
    // The car reads them with the frame the scene is stepped with next.
    void drive_player(const RaceSession& race, std::uint32_t scene_id, BotDriver& driver) {
        const auto players = race.player_racers();
        if (players.empty()) return;
        std::optional<CarPose> pose;
        {
            auto scene = engine.scene(scene_id);
            pose = race::car_geometry((*scene)->controllers, race.racers[players.front()]);
        }
        tavik::VehicleDriveInput input;
        if (pose && race.countdown <= 0.0) {
            const BotCommand command = bot::drive(driver, race.track, *pose, 1.0f / 60.0f);
            if (const auto* drive = std::get_if<tavik::VehicleDriveInput>(&command)) input = *drive;
        }
        auto& pad = frame_context.input.gamepads.try_emplace(1, tavik::input::Gamepad::create(1, 1, "script")).first->second;
        using tavik::input::GamepadAxis;
        pad.set_axis_value(GamepadAxis::RightTrigger, input.throttle, std::nullopt);
        pad.set_axis_value(GamepadAxis::LeftTrigger, input.brake, std::nullopt);
        pad.set_axis_value(GamepadAxis::LeftStickX, -input.steer, std::nullopt);
    }

    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    tavik::FrameContext frame_context;
    std::uint64_t frames = 0;
};

}  // namespace tavik_quil::testing
