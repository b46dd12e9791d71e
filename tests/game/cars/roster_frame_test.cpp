// The roster through the App: a loaded scene of car nodes becomes the App's
// roster, the frame's Enter and Backspace step it both ways (not while the
// game is paused or the menus are shown), and stopping the App gives the
// scene its cars back.

#include <gtest/gtest.h>

#include "game/helper/game_keys.hpp"
#include "app/app.hpp"
#include "app/frame_plan.hpp"
#include "car_fixture.hpp"
#include "cars/car_roster.hpp"
#include "interface/engine.hpp"
#include "state/state.hpp"

namespace tavik_quil::cars {
namespace {

struct RosterFrame : ::testing::Test {
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    std::uint32_t scene_id = 0;

    // The game's own steps that read the controls and step the roster.
    static app::Frame controls_and_roster() {
        app::Frame frame;
        const app::Frame registered = app::frame_plan();
        for (const app::FrameStep& step : registered.steps()) {
            if (step.slot == app::FrameSlot::Controls || step.slot == app::FrameSlot::Showroom) frame.add(step);
        }
        return frame;
    }
    app::App app{controls_and_roster()};

    void SetUp() override {
        scene_id = engine.add_scene("showroom");
        auto scene = engine.scene(scene_id).value();
        scene->cameras.emplace_back("main");
        float x = 0.0f;
        for (const char* name : {"b", "a", "ab"}) {
            testing::CarTree tree = testing::car_tree(name);
            testing::place(tree.car, {x, 0.0f, 0.0f});
            x += 5.0f;
            scene->add_node(tree.car);
        }
    }
    // One frame with the key going down in it, then up again.
    void press(tavik::input::Key key) {
        testing::tap_key(engine, key, [&] {
            app.update(engine);
            engine.input()->end_frame();
        });
    }
    std::string driven() const { return app.level.car_roster->cars[app.level.car_roster->index].name; }
};

TEST_F(RosterFrame, EnterAndBackspaceStepTheRosterBothWaysNotWhilePaused) {
    app.scene_loaded(engine, scene_id);
    ASSERT_TRUE(app.level.car_roster.has_value());
    EXPECT_EQ(driven(), "a");

    press(tavik::input::Key::Enter);
    EXPECT_EQ(driven(), "ab");
    press(tavik::input::Key::Backspace);
    press(tavik::input::Key::Backspace);
    EXPECT_EQ(driven(), "b") << "wraps backwards";
    press(tavik::input::Key::Enter);
    EXPECT_EQ(driven(), "a") << "wraps forwards";

    engine.set_game_paused(true);
    press(tavik::input::Key::Enter);
    EXPECT_EQ(driven(), "a");
    engine.set_game_paused(false);
    press(tavik::input::Key::Enter);
    EXPECT_EQ(driven(), "ab");

    // While the menus are on the screen Enter and Backspace are theirs.
    app.screens.frontend.emplace();
    app.screens.current = app::Screen::Menus;
    press(tavik::input::Key::Enter);
    EXPECT_EQ(driven(), "ab");
    app.screens.frontend.reset();
    app.screens.current = app::Screen::None;
}

TEST_F(RosterFrame, StoppingTheAppGivesTheSceneItsPlainCarsBack) {
    app.scene_loaded(engine, scene_id);
    ASSERT_TRUE(app.level.car_roster.has_value());
    press(tavik::input::Key::Enter);
    app.stop(engine);
    EXPECT_FALSE(app.level.car_roster.has_value());
    auto scene = engine.scene(scene_id).value();
    EXPECT_TRUE(scene->controllers.empty());
    for (const tavik::NodeItem& node : scene->nodes) {
        EXPECT_EQ(node.read()->settings.physics.body_type, tavik::BodyType::Static) << node.read()->name;
    }
}

TEST_F(RosterFrame, UnloadingTheRostersSceneDropsTheRoster) {
    app.scene_loaded(engine, scene_id);
    ASSERT_TRUE(app.level.car_roster.has_value());
    app.scene_unloaded(engine, scene_id);
    EXPECT_FALSE(app.level.car_roster.has_value());
    press(tavik::input::Key::Enter);  // nothing left to step
}

}  // namespace
}  // namespace tavik_quil::cars
