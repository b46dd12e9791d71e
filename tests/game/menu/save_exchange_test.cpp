// The menu's settings and the save: what a menu step copies into a real
// SaveData and whether it says so, what the menu takes from the save, the
// split-screen set-up of stored records of any size, and the front end's frame
// storing the save after a step that changed it, read back on the next start.

#include "menu/save_exchange.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/frontend_frame.hpp"
#include "engine/helper/scoped_environment.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "game/app/node_fixture.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "save/document.hpp"
#include "state/state.hpp"

namespace tavik_quil::menu {
namespace {

namespace fs = std::filesystem;
using tavik::testing_support::ScopedEnvironment;

TEST(SaveExchange, AMenuStepCopiesItsValuesAndSaysWhetherAnyChanged) {
    Menu menu;
    menu.name = "ANN";
    menu.settings.laps = 5;
    menu.settings.difficulty = Difficulty::Extreme;
    menu.settings.mode = PhysicsMode::JuniorRc;
    menu.volumes = {3, 4, 5};
    menu.video.show_fps = true;
    menu.split_setup.players = 3;
    menu.split_setup.slots[1].device = pad::ControlDevice(pad::Gamepad{7});

    save::SaveData save;
    save.tracks["garden1"].won = true;
    save.name = "ANN";
    // Absent records differ from present ones, though the name is the same.
    EXPECT_TRUE(apply_to_save(menu, save));
    ASSERT_TRUE(save.settings && save.audio && save.video && save.multi);
    EXPECT_EQ(save.settings->laps, 5u);
    EXPECT_EQ(save.settings->difficulty, "Extreme");
    EXPECT_EQ(save.settings->mode, "Junior RC");
    EXPECT_EQ(*save.audio, (save::Audio{3, 4, 5}));
    EXPECT_TRUE(save.video->show_fps);
    EXPECT_EQ(save.multi->players, 3u);
    ASSERT_EQ(save.multi->slots.size(), 8u);
    EXPECT_EQ(save.multi->slots[1].device, "pad7");
    EXPECT_EQ(save.multi->slots[0].device, "");
    EXPECT_TRUE(save.tracks.at("garden1").won);  // the progress is not the menu's

    // Nothing changed: false, and the save stays as it was.
    const save::SaveData stored = save;
    EXPECT_FALSE(apply_to_save(menu, save));
    EXPECT_EQ(save, stored);

    // Each of the five differs on its own.
    const auto changes = [&](auto change) {
        Menu changed = menu;
        change(changed);
        save::SaveData copy = stored;
        return apply_to_save(changed, copy);
    };
    EXPECT_TRUE(changes([](Menu& m) { m.name = "BO"; }));
    EXPECT_TRUE(changes([](Menu& m) { m.settings.pickups = !m.settings.pickups; }));
    EXPECT_TRUE(changes([](Menu& m) { m.split_setup.slots[7].name = "H"; }));
    EXPECT_TRUE(changes([](Menu& m) { m.volumes[2] = 0; }));
    EXPECT_TRUE(changes([](Menu& m) { m.video.fullscreen = !m.video.fullscreen; }));
    // A race's own flags are no setting.
    EXPECT_FALSE(changes([](Menu& m) { m.settings.practice = true; }));

    // While split-screen players type their names the single player's name is the one kept.
    EXPECT_TRUE(changes([](Menu& m) {
        m.saved_name = "CY";
        m.name = "PLAYER TWO";
    }));
    Menu typing = menu;
    typing.saved_name = "ANN";
    typing.name = "PLAYER TWO";
    save::SaveData copy = stored;
    EXPECT_FALSE(apply_to_save(typing, copy));
}

TEST(SaveExchange, TheMenuTakesTheSavesValuesWithinTheirBounds) {
    save::SaveData save;
    save.name = "ANN";
    save.settings = save::Settings{.cars = 40, .laps = 6, .difficulty = "Easy", .pickups = false, .kmh = false,
                                   .mode = "Console", .battle_bots = 2, .one_star = false, .contact = false};
    save.audio = save::Audio{12, 3, 0};
    save.tracks["toy1"].won = true;
    Menu menu;
    menu.max_msaa = 4;
    load_from_save(menu, save);
    EXPECT_EQ(menu.name, "ANN");
    EXPECT_EQ(menu.settings.cars, 12u);
    EXPECT_EQ(menu.settings.laps, 6u);
    EXPECT_EQ(menu.settings.difficulty, Difficulty::Easy);
    EXPECT_EQ(menu.settings.mode, PhysicsMode::Console);
    EXPECT_EQ(menu.volumes, (save::VolumeLevels{10, 3, 0}));
    EXPECT_EQ(menu.video.msaa, 4u);  // no video record: the defaults, within the adapter
    EXPECT_EQ(menu.split_setup, SplitScreen{});
    EXPECT_EQ(menu.save, save);

    // What the menu took goes back unchanged but for the clamps.
    save::SaveData back = save;
    EXPECT_TRUE(apply_to_save(menu, back));
    EXPECT_EQ(back.settings->cars, 12u);
    Menu again;
    again.max_msaa = 4;
    load_from_save(again, back);
    EXPECT_FALSE(apply_to_save(again, back));

    save.audio.reset();
    load_from_save(menu, save);
    EXPECT_EQ(menu.volumes, (save::VolumeLevels{10, 10, 10}));
}

TEST(SaveExchange, StoredSplitScreensOfAnySizeGiveEightSlots) {
    struct Case {
        std::uint64_t players;
        std::optional<std::uint64_t> bots;
        std::size_t slots;
        std::uint64_t live_players;
        std::uint64_t live_bots;
    };
    const std::vector<Case> cases = {
        {0, 4, 0, 2, 4}, {1, 4, 1, 2, 4},  {2, 4, 2, 2, 4},  {9, 4, 9, 8, 4},
        {8, 9, 3, 8, 4}, {3, 12, 12, 3, 9}, {5, std::nullopt, 5, 5, 0},
    };
    for (const Case& c : cases) {
        save::Multi stored;
        stored.players = c.players;
        stored.opponents = c.bots;
        stored.difficulty = "Hard";
        for (std::size_t i = 0; i < c.slots; ++i) {
            stored.slots.push_back({"P" + std::to_string(i), i % 2 == 0 ? "wasd" : "pad3", i, "Simulation"});
        }
        const SplitScreen live = multi_from_save(stored);
        EXPECT_EQ(live.players, c.live_players) << c.players;
        EXPECT_EQ(live.opponents, c.live_bots) << c.players;
        EXPECT_EQ(live.difficulty, Difficulty::Hard);
        ASSERT_EQ(live.slots.size(), 8u);
        for (std::size_t i = 0; i < live.slots.size(); ++i) {
            if (i < c.slots) {
                EXPECT_EQ(live.slots[i].name, "P" + std::to_string(i)) << c.slots;
                EXPECT_EQ(live.slots[i].car, i);
                EXPECT_EQ(live.slots[i].mode, PhysicsMode::Simulation);
                EXPECT_EQ(live.slots[i].device,
                          i % 2 == 0 ? pad::ControlDevice(pad::Wasd{}) : pad::ControlDevice(pad::Gamepad{3}));
            } else {
                EXPECT_EQ(live.slots[i], PlayerSlot{}) << c.slots << " slot " << i;
            }
        }
    }
    const SplitScreen none = multi_from_save(std::nullopt);
    EXPECT_EQ(none.players, 2u);
    EXPECT_EQ(none.opponents, 4u);
    EXPECT_EQ(none.difficulty, Difficulty::Medium);
}

// The real App over a front-end scene, its save in a scratch user data folder.
class SaveExchangeFrame : public ::testing::Test {
protected:
    void SetUp() override {
        tavik::console_log::set_console_enabled(false);
        state.write()->project.name = " Save Exchange \n";
    }
    void TearDown() override { tavik::console_log::set_console_enabled(true); }

    // A first start: the App reads the save with the front end's load.
    void start(app::App& app) {
        std::uint32_t id = 0;
        {
            auto s = state.write();
            tavik::Scene& scene = s->add_scene("frontend");
            scene.active = true;
            scene.cameras.emplace_back("camera");
            scene.nodes.push_back(tavik_quil::testing::node_with("stand"));
            id = scene.id;
        }
        app.scene_loaded(engine, id);
        ASSERT_TRUE(app.screens.frontend.has_value());
    }
    fs::path document() const { return folder / "Save Exchange" / "save.json"; }

    fs::path folder = tavik::testing_support::scratch_folder("save_exchange");
    ScopedEnvironment user_data{"TAVIK_USER_DATA_DIR", folder.c_str()};
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
};

TEST_F(SaveExchangeFrame, AStepThatChangesTheMenuStoresTheSaveAndTheNextStartReadsIt) {
    {
        app::App app;
        start(app);
        EXPECT_EQ(app.app_name, "Save Exchange");
        // The fresh save has none of the menu's records yet: the first step stores them.
        app::menu_frame(app.flow(), engine, 0.016f);
        ASSERT_TRUE(fs::exists(document()));

        // A step that changes nothing stores nothing.
        fs::remove(document());
        app::menu_frame(app.flow(), engine, 0.016f);
        EXPECT_FALSE(fs::exists(document()));

        menu::Menu& menu = app.screens.frontend->menu;
        menu.settings.laps = 9;
        menu.volumes = {2, 10, 6};
        menu.split_setup.slots[2].name = "CY";
        app::menu_frame(app.flow(), engine, 0.016f);
        ASSERT_TRUE(fs::exists(document()));
        EXPECT_EQ(menu.save, app.save);  // the menu's copy follows the stored save
        const save::SaveData read = save::load(app.app_name);
        ASSERT_TRUE(read.settings && read.audio && read.multi);
        EXPECT_EQ(read.settings->laps, 9u);
        EXPECT_EQ(*read.audio, (save::Audio{2, 10, 6}));
        EXPECT_EQ(read.multi->slots.at(2).name, "CY");
    }
    app::App next;
    start(next);
    const menu::Menu& menu = next.screens.frontend->menu;
    EXPECT_EQ(menu.settings.laps, 9u);
    EXPECT_EQ(menu.volumes, (save::VolumeLevels{2, 10, 6}));
    EXPECT_EQ(menu.split_setup.slots[2].name, "CY");
    app::menu_frame(next.flow(), engine, 0.016f);
    EXPECT_EQ(next.save, menu.save);
}

}  // namespace
}  // namespace tavik_quil::menu
