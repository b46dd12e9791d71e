// The podium's text box on the screen: the converted sample's front end in the
// started engine (software GL under xvfb-run) with a podium in place of the
// menus, read back from screenshots: the box, its red edge and its yellow
// lines where the box belongs, nothing else changed, and no box once the
// first car dropped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/app.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "engine/interface/started_shell.hpp"
#include "game/helper/shell_screenshot.hpp"
#include "game/race/garden_level.hpp"

namespace tavik_quil {
namespace {

constexpr int width = 640;
constexpr int height = 480;

class PodiumPicture : public testing::GardenLevel {
protected:
    void SetUp() override {
        GardenLevel::SetUp();
        folder = tavik::testing_support::scratch_folder("podium_picture");
        working.emplace(folder);
        // The App may store its save: in the scratch folder, never the user's.
        if (const char* old = std::getenv(user_data_variable)) old_user_data = old;
        setenv(user_data_variable, (folder / "user").c_str(), 1);
    }
    void TearDown() override {
        working.reset();
        if (old_user_data) {
            setenv(user_data_variable, old_user_data->c_str(), 1);
        } else {
            unsetenv(user_data_variable);
        }
        GardenLevel::TearDown();
    }

    // The sample's front-end scene loaded into the started engine, active.
    void load_front_end(tavik::Engine& shell_engine) {
        const auto path = project() / "frontend.scene";
        auto file = tavik::SceneFile::from_json(dravon_converter::testing::read_file(path));
        ASSERT_TRUE(file.ok());
        const tavik::Shared<tavik::State>& shell_state = shell_engine.state();
        const std::uint32_t id = shell_state.write()->add_scene("frontend").id;
        auto s = shell_state.write();
        tavik::ProjectLoader loader(tavik::engine_model_loader(), [](std::function<void()> body) { body(); });
        std::vector<tavik::SceneFileRequest> requests;
        requests.push_back({std::move(*file), id, path.generic_string()});
        loader.load_scenes_async(*s, std::move(requests), tavik::LoadingFlag::make(false),
                                 tavik::ProgressCell::make(0.0f), "frontend", [](tavik::State&) {});
        s->execution_queue.drain(*s);
        s->find_scene(id)->active = true;
    }
    static podium::Podium podium_of(const app::Frontend& front, std::size_t place) {
        podium::PodiumStart start;
        start.scene_id = front.scene_id;
        start.assets = front.asset_folder;
        start.player_car = "trolley";
        start.finishers = {{"rc_sedan", "Ann"}, {"trolley", "Bob"}, {"rc_sedan", "Cy"}};
        start.place = place;
        start.cup_index = 3;
        start.cup_won = place == 1;
        start.seed = 3;
        return podium::Podium::start(std::move(start));
    }

    static constexpr const char* user_data_variable = "TAVIK_USER_DATA_DIR";
    std::filesystem::path folder;
    std::optional<tavik::testing_support::WorkingFolder> working;
    std::optional<std::string> old_user_data;
};

TEST_F(PodiumPicture, TheTextBoxShowsTheLinesInYellowOnItsBoxAndNothingElseChanges) {
    tavik::RunOptions options = tavik::testing_support::small_run();
    options.window_width = width;
    options.window_height = height;
    options.fixed_dt = 1.0 / 60.0;
    tavik::testing_support::StartedShell shell(options);
    tavik::Engine& shell_engine = shell.app->engine();
    load_front_end(shell_engine);
    shell.app->frame_step();
    auto* made = dynamic_cast<const app::App*>(shell.app->game_app());
    ASSERT_NE(made, nullptr);
    app::App& game = const_cast<app::App&>(*made);
    ASSERT_TRUE(game.frontend.has_value());

    // Fourth place has no lines: the same podium camera without the box.
    game.podium = podium_of(*game.frontend, 4);
    game.frontend->scene.eye.reset();  // the camera goes straight to the podium's station
    shell.app->frame_step();
    const testing::ShellShot plain = testing::shell_screenshot(*shell.app, width, height);

    game.podium = podium_of(*game.frontend, 1);
    ASSERT_EQ(game.podium->lines().size(), 3u);
    const testing::ShellShot boxed = testing::shell_screenshot(*shell.app, width, height);

    // The longest line has 28 glyphs of 12: the box spans x 132 to 508 and y 186 to 290.
    EXPECT_EQ(boxed.changed(plain, 0, 0, width, 184), 0);
    EXPECT_EQ(boxed.changed(plain, 0, 292, width, height), 0);
    EXPECT_EQ(boxed.changed(plain, 0, 184, 130, 292), 0);
    EXPECT_EQ(boxed.changed(plain, 510, 184, width, 292), 0);
    // The fill between the edge and the text, the red edge, the yellow lines.
    EXPECT_GT(boxed.changed(plain, 136, 196, 150, 280), 14 * 84 * 9 / 10);
    const auto red = [](glm::ivec3 c) { return c.r > 120 && c.g < 90 && c.b < 90; };
    EXPECT_GT(boxed.count(132, 196, 2, 84, red), 84);
    const auto yellow = [](glm::ivec3 c) { return c.r > 180 && c.g > 180 && c.b < 100; };
    EXPECT_GT(boxed.count(242, 198, 156, 24, yellow), 100);  // "YOU CAME 1st!"
    EXPECT_GT(boxed.count(152, 226, 336, 24, yellow), 200);  // "Well done, you have mastered"
    EXPECT_EQ(plain.count(132, 186, 376, 104, yellow), 0);

    // The box goes when the first car drops; without the cars the picture is the plain one again.
    game.podium->update(shell_engine, game.particles, 3.0f);
    ASSERT_EQ(game.podium->timeline().stage, podium::PodiumStage::Placing);
    game.podium->leave(shell_engine);
    const testing::ShellShot placing = testing::shell_screenshot(*shell.app, width, height);
    EXPECT_EQ(placing.changed(plain, 0, 0, width, height), 0);
}

}  // namespace
}  // namespace tavik_quil
