// The converted sample through the App's menu frame, driven by keys: the menu
// offers the sample's cars, each with the transmission it drives with, and its
// garden1 level by its name, and choosing them starts a race on garden1 with
// the chosen car; through the App's whole frame the keyboard goes on into the
// race's menu and back to the menus.

#include <gtest/gtest.h>

#include "game/helper/game_keys.hpp"
#include "game/app/visit_fixture.hpp"

#include <algorithm>
#include <cmath>

#include "app/app.hpp"
#include "app/frontend_frame.hpp"
#include "app/level_run_frame.hpp"
#include "app/records.hpp"
#include "game/hud/overlay_reading.hpp"
#include "game/menu/menu_script.hpp"
#include "game/race/garden_level.hpp"
#include "input/input_state.hpp"
#include "menu/menu_draw.hpp"
#include "race/grid.hpp"
#include "race/pad.hpp"
#include "race/race_start.hpp"
#include "race/racer.hpp"

namespace tavik_quil {
namespace {

using P = menu::MenuPage;
using tavik::input::Key;

class RaceFromMenu : public testing::GardenLevel {
protected:
    // One frame of the menu with `key` held (none: no key), then one with it released.
    void press(std::optional<Key> key, float dt = 1.0f / 60.0f) {
        frame(key, true, dt);
        frame(key, false, 1.0f / 60.0f);
    }
    void frame(std::optional<Key> key, bool down, float dt) {
        if (key) engine.input()->keyboard.set_key(*key, down, std::nullopt);
        pad::read_controls(game.pads, *engine.input(), false);
        app::menu_frame(game.flow(), engine, dt);
    }
    // Down to the front end's row labelled `label`, then Enter.
    void pick(std::string_view label) { testing::pick_row(game, label, [&](Key key) { press(key); }); }

    app::App game;
};

TEST_F(RaceFromMenu, TheSamplesCarsAndLevelAreOfferedAndChoosingThemStartsTheRace) {
    const std::uint32_t garden = load_level("garden1");
    const std::uint32_t front = load_front_end();
    game.app_name = "race-from-menu-test";  // the save is not read: nothing is stored
    game.scene_loaded(engine, front);
    ASSERT_TRUE(game.screens.frontend.has_value());
    frame(std::nullopt, false, 1.0f / 60.0f);

    const app::Frontend& offered = *game.screens.frontend;
    ASSERT_FALSE(offered.cars.empty()) << "the sample's cars";
    for (const menu::CarInfo& car : offered.cars) {
        EXPECT_FALSE(car.name.empty()) << car.folder;
        EXPECT_TRUE(std::isfinite(car.top_speed)) << car.folder;
    }
    ASSERT_EQ(offered.tracks.size(), 1u) << "the front end is no level";
    EXPECT_EQ(offered.tracks[0].folder, "garden1");
    EXPECT_EQ(offered.tracks[0].name, "Sample Garden") << "the loaded level by the name its file gives";
    EXPECT_EQ(offered.tracks[0].scene, garden);
    EXPECT_GT(offered.tracks[0].length, 0.0f);
    EXPECT_TRUE(offered.arenas.empty());

    // The title, then a single race in the physics mode offered first.
    press(Key::Enter);
    pick("Start Race");
    pick("Single Race");
    press(Key::Enter);
    ASSERT_EQ(game.screens.frontend->menu.page, P::EnterName);
    press(Key::A);
    press(Key::Enter);
    ASSERT_EQ(game.screens.frontend->menu.page, P::SelectCar);
    // Every sample car drives its rear wheels, and its page says so.
    for (std::size_t car = 0; car < offered.cars.size(); ++car) {
        SCOPED_TRACE(offered.cars[car].folder);
        Overlay2d overlay({{0, 0}, {640, 480}}, 1.0f, 0.0f,
                          {{tavik::gpu::TextureHandle{11}, {}}, {tavik::gpu::TextureHandle{22}, {}},
                           {tavik::gpu::TextureHandle{33}, {}}, {tavik::gpu::TextureHandle{44}, {}}});
        menu::MenuCanvas canvas{overlay, true, true};
        game.screens.frontend->menu.car = car;
        menu::draw_menu(canvas, game.screens.frontend->menu, offered.cars, offered.tracks);
        std::vector<std::string> row;
        for (const auto& word : testing::words_at(testing::glyphs_of(overlay), 262.0f)) row.push_back(word.text);
        EXPECT_EQ(row, (std::vector<std::string>{"Trans", "RWD"}));
    }
    game.screens.frontend->menu.car = 0;
    press(Key::Enter);
    press(std::nullopt, 4.5f);  // the chosen car's page runs out
    ASSERT_EQ(game.screens.frontend->menu.page, P::SelectTrack);
    press(Key::Enter);

    ASSERT_TRUE(game.screens.race().has_value()) << "the race on the loaded level is set up at once";
    EXPECT_EQ(game.screens.race()->scene_id, garden);
}

// The App's whole frame, one key tap at a time: down in one frame, up in the next.
class RaceMenuFromTitle : public testing::GardenLevel {
protected:
    void tap(Key key) {
        testing::tap_key(engine, key, [&] {
            game.update(engine);
            engine.input()->end_frame();
        });
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) game.update(engine);
    }
    // Down to the row labelled `label` of the front end's page, then Enter.
    void pick(std::string_view label) { testing::pick_row(game, label, [&](Key key) { tap(key); }); }

    app::App game;
};

TEST_F(RaceMenuFromTitle, TheKeyboardTakesThePlayerFromTheTitleToARaceOnGarden1AndThroughItsMenuBackToMain) {
    const std::uint32_t garden = load_level("garden1");
    const std::uint32_t front = load_front_end();
    game.app_name = "race-menu-from-title-test";  // the save is not read: nothing is stored
    game.scene_loaded(engine, front);
    ASSERT_TRUE(game.screens.frontend.has_value());
    frames(1);

    // The title, a single race in the physics mode offered first; a name, the first car, garden1.
    tap(Key::Enter);
    pick("Start Race");
    pick("Single Race");
    tap(Key::Enter);
    ASSERT_EQ(game.screens.frontend->menu.page, P::EnterName);
    tap(Key::A);
    tap(Key::Enter);
    ASSERT_EQ(game.screens.frontend->menu.page, P::SelectCar);
    tap(Key::Enter);
    frames(4 * 60 + 40);  // the chosen car's page runs its time
    ASSERT_EQ(game.screens.frontend->menu.page, P::SelectTrack);
    tap(Key::Enter);
    ASSERT_TRUE(game.screens.race().has_value());
    EXPECT_EQ(game.screens.race()->scene_id, garden);
    frames(2);

    tap(Key::Escape);
    ASSERT_TRUE(game.screens.race_menu().has_value()) << "Escape opens the race's menu";
    EXPECT_EQ(game.screens.race_menu()->kind, menu::RaceMenuKind::RaceRunning);
    EXPECT_TRUE(engine.paused());
    ASSERT_TRUE(menu::testing::move_to_row(
        "Main Menu", game.screens.race_menu()->items.size(),
        [&] { return game.screens.race_menu()->items[game.screens.race_menu()->cursor].label; },
        [&] { tap(Key::ArrowDown); }));
    tap(Key::Enter);

    EXPECT_FALSE(game.screens.race_menu().has_value());
    EXPECT_FALSE(game.screens.race().has_value());
    EXPECT_FALSE(engine.paused());
    EXPECT_EQ(game.screens.frontend->menu.page, P::Main);
    const auto active = engine.find_scene("frontend");
    ASSERT_TRUE(active.has_value());
    EXPECT_TRUE(active->active) << "the front end's scene is the active one again";
    game.stop(engine);
}

TEST_F(RaceMenuFromTitle, RestartingALevelRunPutsItsCarBackOnTheLevelsFirstStartSlot) {
    const std::uint32_t garden = load_level("garden1");
    game.screens.frontend.emplace();
    testing::visit_of(game).run.emplace();
    game.screens.visit->run->scene_id = garden;
    game.screens.visit->run->stars.emplace();

    tavik::NodeItem car;
    std::uint32_t car_id = 0;
    {
        auto scene = engine.scene(garden);
        car = race::find_start_car((*scene)->nodes);
        ASSERT_TRUE(car);
        car_id = car.read()->id;
        ASSERT_TRUE(race::place_car(**scene, car_id, {40.0f, 5.0f, 40.0f}, {1.0f, 0.0f, 0.0f}));
    }
    ASSERT_NEAR(app::world_position(car).value_or(glm::vec3(0.0f)).x, 40.0f, 1e-3f) << "moved away";
    const std::vector<StartSlot> grid = field::read_grid(car);
    ASSERT_FALSE(grid.empty());
    app::restart_level_run(*game.screens.level_run(), engine);
    const glm::vec3 at = app::world_position(car).value_or(glm::vec3(1e9f));
    EXPECT_NEAR(at.x, grid[0].position.x, 1e-3f);
    EXPECT_NEAR(at.z, grid[0].position.z, 1e-3f);
    EXPECT_LT(std::abs(at.y - grid[0].position.y), 2.0f) << "lifted onto its wheels";
}

}  // namespace
}  // namespace tavik_quil
