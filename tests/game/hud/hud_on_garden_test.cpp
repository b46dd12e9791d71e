// The race HUD on the converted sample's garden1 level, through the real
// engine and the game's own frame: the pages and the countdown come from the
// converted assets, the HUD's glyphs show in the screenshot where the lap
// counter stands, the weapon slot's icon inside its frame, and four
// split-screen cells still cost one draw per page.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <optional>

#include "app/app.hpp"
#include "app/level_visit.hpp"
#include "app/level_setup.hpp"
#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "engine/interface/started_shell.hpp"
#include "game/helper/shell_screenshot.hpp"
#include "game/race/garden_level.hpp"
#include "race/race_standings.hpp"

namespace tavik_quil {
namespace {

namespace fs = std::filesystem;

constexpr int width = 640;
constexpr int height = 480;

class HudOnGarden : public testing::GardenLevel {
protected:
    void SetUp() override {
        GardenLevel::SetUp();
        folder = tavik::testing_support::scratch_folder("hud_on_garden");
        working.emplace(folder);
    }
    void TearDown() override {
        working.reset();
        GardenLevel::TearDown();
    }

    // Loads garden1 into the shell's state as the menus load a level, not yet
    // active (an active level races on its own): the level set-up makes it so.
    std::uint32_t load_into(tavik::MainInterface& shell) {
        const auto path = project() / "garden1.scene";
        auto file = tavik::SceneFile::from_json(dravon_converter::testing::read_file(path));
        EXPECT_TRUE(file.ok());
        if (!file.ok()) return 0;
        auto s = shell.state().write();
        const std::uint32_t id = s->add_scene("garden1").id;
        tavik::ProjectLoader loader(tavik::engine_model_loader(), [](std::function<void()> body) { body(); });
        std::vector<tavik::SceneFileRequest> requests;
        requests.push_back({std::move(*file), id, path.generic_string()});
        loader.load_scenes_async(*s, std::move(requests), tavik::LoadingFlag::make(false),
                                 tavik::ProgressCell::make(0.0f), "garden1", [](tavik::State&) {});
        s->execution_queue.drain(*s);
        if (tavik::Scene* scene = s->find_scene(id)) {
            scene->file = tavik::ResourceFile{path.generic_string(), "", ""};
            if (scene->physics_world) scene->physics_world->rebuild(true);
        }
        return id;
    }

    // Installs the game in the shell and loads garden1 for it, stepped once:
    // the request gets the level's scene (0 when it did not load), the
    // trolley and no pickups.
    app::App& install_game(tavik::MainInterface& shell, app::RaceRequest& request) {
        auto made = std::make_unique<app::App>();
        app::App& game = *made;
        shell.set_builtin_app(std::move(made));
        request.scene_id = load_into(shell);
        shell.frame_step();
        request.car = "trolley";
        request.settings.pickups = false;
        return game;
    }

    fs::path folder;
    std::optional<tavik::testing_support::WorkingFolder> working;
};

// Four players on the level: each cell has its HUD, and the glyphs and icons
// of all four still go to one mesh per page, one draw each.
TEST_F(HudOnGarden, FourSplitScreenCellsCostOneDrawPerPage) {
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, 1.0 / 60.0);
    tavik::testing_support::StartedShell shell(options);
    app::RaceRequest request;
    app::App& game = install_game(*shell.app, request);
    ASSERT_NE(request.scene_id, 0u);
    request.players = {{"Ann", "trolley"}, {"Bo", "rc_sedan"}, {"Cy", "trolley"}, {"Di", "rc_sedan"}};
    request.settings.cars = 4;
    ASSERT_TRUE(app::level_setup(game.flow(), shell.app->engine(), request));
    // A cell of the window for each player's racer, as the race launch lays them out.
    ASSERT_EQ(game.screens.race()->player_racers().size(), 4u);
    const std::vector<std::size_t> players = game.screens.race()->player_racers();
    const tavik::CameraViewport quarters[] = {{0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f},
                                              {0.5f, 0, 0.5f, 0.5f}};
    for (std::size_t i = 0; i < 4; ++i) game.screens.visit->race->screen_cells.push_back({players[i], 0, quarters[i]});
    for (int frame = 0; frame < 10; ++frame) shell.app->frame_step();
    ASSERT_FALSE(game.screens.hud()->pages_failed());

    std::vector<tavik::overlay::OverlayTexture> textured;
    std::size_t quads = 0;
    for (const auto& batch : shell.app->engine().overlay().batches()) {
        if (batch.texture == tavik::overlay::OverlayTexture{}) continue;
        textured.push_back(batch.texture);
        quads += batch.vertices.size() / 4;
    }
    ASSERT_EQ(textured.size(), 2u) << "the font page and the effects page";
    EXPECT_FALSE(textured[0] == textured[1]);
    // Each cell's lap, times, place and speed: dozens of glyphs a cell.
    EXPECT_GT(quads, 4u * 40u);
}

TEST_F(HudOnGarden, TheLapCounterShowsInTheScreenshot) {
    const tavik::testing_support::LogWatch log;
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, 1.0 / 60.0);
    tavik::testing_support::StartedShell shell(options);
    app::RaceRequest request;
    app::App& game = install_game(*shell.app, request);
    ASSERT_NE(request.scene_id, 0u);
    request.player_name = "Player";
    request.settings.laps = 2;
    request.settings.cars = 2;
    ASSERT_TRUE(app::level_setup(game.flow(), shell.app->engine(), request));
    ASSERT_TRUE(game.screens.hud().has_value());
    for (int frame = 0; frame < 20; ++frame) shell.app->frame_step();
    ASSERT_TRUE(game.screens.race()->running);
    // The HUD reads the race's racers, players first, and its cells.
    const hud::Standings standings = race_standings(*game.screens.race());
    ASSERT_EQ(standings.racers.size(), game.screens.race()->racers.size());
    EXPECT_TRUE(standings.racers.front().player);
    EXPECT_EQ(standings.racers.front().name, game.screens.race()->racers.front().name);
    EXPECT_FALSE(standings.racers.back().player);
    EXPECT_EQ(standings.settings.laps, 2u);
    EXPECT_EQ(standings.screen_cells.size(), game.screens.race()->screen_cells.size());
    EXPECT_FALSE(game.screens.hud()->pages_failed());
    EXPECT_FALSE(log.saw(tavik::LogLevel::Warning, "hud: ")) << "the converted pages and countdown are there";

    const testing::ShellShot drawn = testing::shell_screenshot(*shell.app, width, height);
    // "Lap" in cyan at (16, 16) and the count "1/2" in white at (16, 32), 8 × 16 a character.
    const auto cyan = [](glm::ivec3 c) { return c.r < 80 && c.g > 200 && c.b > 200; };
    EXPECT_GT(drawn.count(16, 16, 24, 16, cyan), 24 * 16 / 4);

    // Without the HUD the same place shows the level only: no cyan, and the
    // count's glyphs are brighter than the level behind them.
    game.screens.visit->hud.reset();
    const testing::ShellShot plain = testing::shell_screenshot(*shell.app, width, height);
    EXPECT_EQ(plain.count(16, 16, 24, 16, cyan), 0);
    int brighter = 0;
    for (int y = 32; y < 48; ++y) {
        for (int x = 16; x < 40; ++x) {
            const glm::ivec3 hud = drawn.at(x, y);
            const glm::ivec3 level = plain.at(x, y);
            brighter += hud.r > 160 && hud.g > 160 && hud.b > 160 && hud.r + hud.g + hud.b > level.r + level.g + level.b + 60;
        }
    }
    EXPECT_GT(brighter, 24 * 16 / 4) << "the white count \"1/2\"";
}

// The player's held weapon: its icon, added onto the frame from the effects
// page, brightens the slot. (The count of a three-shot weapon lies on the font
// page, beneath the frame: the sample's frame texels are opaque, so the
// overlay tests read it.)
TEST_F(HudOnGarden, TheHeldWeaponsIconShowsInTheSlot) {
    tavik::RunOptions options = tavik::testing_support::picture_run(width, height, 1.0 / 60.0);
    tavik::testing_support::StartedShell shell(options);
    app::RaceRequest request;
    app::App& game = install_game(*shell.app, request);
    ASSERT_NE(request.scene_id, 0u);
    request.player_name = "Player";
    request.settings.cars = 2;
    request.settings.pickups = true;
    ASSERT_TRUE(app::level_setup(game.flow(), shell.app->engine(), request));
    for (int frame = 0; frame < 20; ++frame) shell.app->frame_step();
    ASSERT_TRUE(game.screens.visit->weapons.weapons.has_value());
    ASSERT_FALSE(game.screens.visit->weapons.weapons->slots.empty());
    ASSERT_GT(game.screens.race()->countdown, 0.0) << "nothing fires yet";

    const testing::ShellShot empty = testing::shell_screenshot(*shell.app, width, height);
    game.screens.visit->weapons.weapons->slots[0].weapon = weapons::WeaponKind::WaterBalloons;
    game.screens.visit->weapons.weapons->slots[0].shots = 3;
    const testing::ShellShot held = testing::shell_screenshot(*shell.app, width, height);
    ASSERT_EQ(game.screens.visit->weapons.weapons->slots[0].shots, 3u);

    int brighter = 0;
    for (int y = 72; y < 104; ++y) {
        for (int x = 32; x < 64; ++x) {
            const glm::ivec3 icon = held.at(x, y);
            const glm::ivec3 frame = empty.at(x, y);
            brighter += icon.r + icon.g + icon.b > frame.r + frame.g + frame.b + 60;
        }
    }
    // The sample's three balloons cover more than a quarter of the cell.
    EXPECT_GT(brighter, 32 * 32 / 4) << "the icon's texels add onto the slot";

    // A Global Pulse flashes the screen pale blue for its 0.3 s.
    ASSERT_TRUE(game.screens.visit->weapons.shots.has_value());
    game.screens.visit->weapons.shots->global_flash = 0.3f;
    shell.app->frame_step();
    EXPECT_NEAR(game.screens.hud()->flashes.blue_flash, (0.3f - 1.0f / 60.0f) / 0.3f, 1e-3f);
}

}  // namespace
}  // namespace tavik_quil
