// A level run from the menus in the real App's frame on a headless engine:
// the showroom's hint time and menu, the star hunt's menu and its stars.

#include "app/level_run_frame.hpp"

#include <gtest/gtest.h>

#include "game/helper/game_keys.hpp"
#include "game/app/visit_fixture.hpp"

#include "app/app.hpp"
#include "app/frame_plan.hpp"
#include "core/extras_keys.hpp"
#include "game/app/node_fixture.hpp"
#include "game/objects/objects_fixture.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik_quil::app {
namespace {

using tavik::input::Key;
using K = menu::RaceMenuKind;

// Builds an App whose frame holds only the steps a level run needs and drives it by key presses
// and single updates on a headless engine. The fixture puts the App on the level run screen with a
// front end behind it, and each test then makes the run a showroom or a star hunt by setting its
// fields. Checks read the App's screens, the engine's pause and pointer state, and the save. Steps
// are copied in the order of the full plan, so they run in the same order relative to each other
// as there.
Frame run_frame_steps() {
    const Frame all = frame_plan();
    Frame frame;
    // A step is kept for its slot or for its name: the prefix takes in the steps whose name begins
    // with "level run", while the star record step has to match exactly. Renaming a step in the
    // plan can therefore drop it from these tests without a compile error.
    for (const FrameStep& step : all.steps())
        if (step.slot == FrameSlot::Controls || step.slot == FrameSlot::GameFocus || step.name.starts_with("level run") ||
            step.name == "records: stars")
            frame.add(step);
    return frame;
}

// Gives the node a transformation without rotation and at unit scale. The node is in no scene yet;
// the caller adds it as a root.
tavik::NodeItem placed(const std::string& name, std::initializer_list<const char*> tags, glm::vec3 position) {
    tavik::NodeItem node = testing::node_with(name, tags);
    node.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
        "Transformation", position, glm::vec3(0.0f), glm::vec3(1.0f)));
    return node;
}

class LevelRunFrame : public testing::LevelObjectsTest {
protected:
    // The app member is built before this body runs, so the body only fills in its screens. The
    // front end stays present behind the run, since leaving the run leads back to it.
    LevelRunFrame() {
        app.app_name = "level-run-frame-test";  // the save is not read: nothing is stored
        Frontend front;
        front.scene_id = engine.add_scene("frontend");
        // A page other than Main, so the showroom test can tell that leaving the run really
        // changed it.
        front.menu.page = menu::MenuPage::SelectRace;
        app.screens.frontend = std::move(front);
        LevelRun run;
        run.scene_id = level;
        testing::visit_of(app).run = std::move(run);
        app.screens.current = Screen::LevelRun;  // as the level set-up leaves it
    }
    // Runs whole frames for the key: each one updates the App and then closes the input frame, so
    // a key that went down counts as newly pressed for one update only.
    void press(Key key) {
        testing::tap_key(engine, key, [&] {
            app.update(engine);
            engine.input()->end_frame();
        });
    }

    App app{run_frame_steps()};
};

TEST_F(LevelRunFrame, TheShowroomsHintRunsOutAndItsMenuLeadsBackToTheMenus) {
    app.screens.visit->run->is_showroom = true;
    app.screens.visit->run->timer = 0.05f;
    app.update(engine);
    // One update takes a sixtieth of a second off: 0.05 - 0.0167 leaves about 0.0333.
    EXPECT_NEAR(app.screens.level_run()->timer, 0.05f - 1.0f / 60.0f, 1e-6f);
    // Five more frames would take 0.0833, more than is left, so the timer has to stop at exactly
    // zero and not run below it.
    for (int i = 0; i < 5; ++i) app.update(engine);
    EXPECT_EQ(app.screens.level_run()->timer, 0.0f);

    press(Key::Enter);
    EXPECT_FALSE(app.screens.race_menu().has_value()) << "Enter steps the showroom's cars";
    press(Key::Escape);
    ASSERT_TRUE(app.screens.race_menu().has_value());
    EXPECT_EQ(app.screens.race_menu()->kind, K::Showroom);
    EXPECT_TRUE(engine.paused());
    // One step down from the first entry reaches the one that leaves the run; Enter then closes
    // the menu, ends the run and lifts the pause.
    press(Key::ArrowDown);
    press(Key::Enter);
    EXPECT_FALSE(app.screens.race_menu().has_value());
    EXPECT_FALSE(app.screens.level_run().has_value());
    EXPECT_FALSE(engine.paused());
    EXPECT_EQ(app.screens.frontend->menu.page, menu::MenuPage::Main);
}

TEST_F(LevelRunFrame, TheStarHuntsMenuOpensOnEnterAndResumesOnEscape) {
    // A list that is present but empty is enough to make the run a star hunt.
    app.screens.visit->run->stars = std::vector<Star>{};
    press(Key::Enter);
    ASSERT_TRUE(app.screens.race_menu().has_value());
    EXPECT_EQ(app.screens.race_menu()->kind, K::StarHunt);
    EXPECT_EQ(app.screens.race_menu()->items.size(), 3u);
    EXPECT_TRUE(engine.paused());
    press(Key::Escape);
    EXPECT_FALSE(app.screens.race_menu().has_value());
    EXPECT_FALSE(engine.paused());
    EXPECT_TRUE(app.screens.level_run().has_value());
}

// The showroom's screen says "P: menu": in a level run the letter key is the pause key as in a race.
TEST_F(LevelRunFrame, POpensTheMenuOfEveryLevelRun) {
    // The showroom goes first because the star list set in the second pass stays on the run.
    for (const bool showroom : {true, false}) {
        SCOPED_TRACE(showroom ? "showroom" : "star hunt");
        app.screens.visit->run->is_showroom = showroom;
        if (!showroom) app.screens.visit->run->stars = std::vector<Star>{};
        press(Key::P);
        ASSERT_TRUE(app.screens.race_menu().has_value());
        EXPECT_EQ(app.screens.race_menu()->kind, showroom ? K::Showroom : K::StarHunt);
        // Closes the menu again so that the next pass starts from the running level.
        press(Key::Escape);
        EXPECT_FALSE(app.screens.race_menu().has_value());
    }
}

// The run holds the pointer; its menu, and the menus without a run, leave it free.
TEST_F(LevelRunFrame, TheRunHoldsThePointerAndItsMenuLetsItGo) {
    app.screens.visit->run->stars = std::vector<Star>{};
    // The pointer state is set by a frame step, so one update has to pass before it can be read.
    app.update(engine);
    EXPECT_TRUE(engine.cursor_capture_forced());
    EXPECT_TRUE(engine.cursor_capture_allowed());
    press(Key::P);
    ASSERT_TRUE(app.screens.race_menu().has_value());
    EXPECT_FALSE(engine.cursor_capture_forced());
    EXPECT_FALSE(engine.cursor_capture_allowed());
    press(Key::Escape);
    EXPECT_TRUE(engine.cursor_capture_forced());
    // The run and the current screen are changed together, as both tell the App that a level run
    // is on.
    app.screens.visit->run.reset();
    app.screens.current = Screen::Menus;  // the run left
    app.update(engine);
    EXPECT_FALSE(engine.cursor_capture_forced());
    EXPECT_FALSE(engine.cursor_capture_allowed());
}

TEST_F(LevelRunFrame, StarsTheCarReachesAreFoundHiddenAndKeptInTheSave) {
    // The car stands at the origin with one star 1 unit away and the other 2 units away, so the
    // reach being tested lies between the two.
    const tavik::NodeItem car = placed("car", {dravon_extras::car}, {0.0f, 0.0f, 0.0f});
    const tavik::NodeItem near = placed("near", {}, {1.0f, 0.0f, 0.0f});
    const tavik::NodeItem far = placed("far", {}, {0.0f, 0.0f, 2.0f});
    for (const auto& node : {car, near, far}) add_root(level, node);
    // The far star comes first on purpose: the near one has index 1, and the save is expected to
    // hold that index, which a mere count from zero would not give.
    app.screens.visit->run->stars = std::vector<Star>{{far, false}, {near, false}};
    app.save.stunt_stars = 0;

    // The near star is already within reach here, so only the pause can keep it from being found.
    engine.set_game_paused(true);
    app.update(engine);
    EXPECT_FALSE((*app.screens.level_run()->stars)[1].found) << "not while paused";
    engine.set_game_paused(false);
    app.update(engine);
    EXPECT_FALSE((*app.screens.level_run()->stars)[0].found);
    EXPECT_TRUE((*app.screens.level_run()->stars)[1].found);
    EXPECT_FALSE(near.read()->settings.visible);
    EXPECT_TRUE(far.read()->settings.visible);
    EXPECT_EQ(app.save.stunt_found, (std::set<std::uint64_t>{1}));
    EXPECT_EQ(app.save.stunt_stars, 1u);
    // The front end's menu carries a save of its own, which has to show the new star as well.
    EXPECT_EQ(app.screens.frontend->menu.save.stunt_found, app.save.stunt_found);
}

}  // namespace
}  // namespace tavik_quil::app
