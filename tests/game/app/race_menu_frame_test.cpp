// The in-race menu in the real App's frame (its controls, the menu and the
// pause steps) on a headless engine: which keys open which menu, what each
// choice does to the race, and the track that "Next Track" goes on to.

#include "app/race_menu_frame.hpp"

#include <gtest/gtest.h>

#include "game/helper/game_keys.hpp"
#include "game/app/visit_fixture.hpp"

#include "app/app.hpp"
#include "app/frame_plan.hpp"
#include "core/extras_keys.hpp"
#include "game/app/node_fixture.hpp"
#include "game/menu/menu_script.hpp"
#include "game/objects/objects_fixture.hpp"

namespace tavik_quil::app {
namespace {

using tavik::input::Key;
using K = menu::RaceMenuKind;

// The registered steps of the controls and the in-race menu, and the pause of sounds.
Frame menu_frame_steps() {
    // Steps are picked out of the real plan by slot and keep the order the plan lists them in, so
    // the tests run the steps the game registers. A step registered in any other slot doesn't run
    // here.
    const Frame all = frame_plan();
    Frame frame;
    for (const FrameStep& step : all.steps()) {
        if (step.slot == FrameSlot::Controls || step.slot == FrameSlot::RaceMenu ||
            step.slot == FrameSlot::RaceMenuClose || step.slot == FrameSlot::SoundPause)
            frame.add(step);
    }
    return frame;
}

// The level and the engine come from the base fixture. race() is what makes Screen::Race current.
// front_end() only puts a menu behind it, so a test chooses whether there are menus to go back to
// by calling it or leaving it out.
class RaceMenuFrame : public testing::LevelObjectsTest {
protected:
    RaceMenuFrame() { app.app_name = "race-menu-frame-test"; }

    // A race on the level with one player's car; the frame of its set-up is long past.
    void race() {
        car = testing::node_with("car", {dravon_extras::car});
        add_root(level, car);
        RaceSession session;
        session.scene_id = level;
        session.racers.emplace_back(car, PlayerDriver{0}, std::nullopt, 0);
        session.running = true;
        session.clock = 42.0;
        testing::visit_of(app).race = std::move(session);
        app.screens.current = Screen::Race;
        // An update counts the frame up before the steps run, so the next one is frame 11. That is
        // far from started_frame 1, and a key pressed then isn't taken for one of the set-up's
        // frame.
        app.frame = 10;
        app.screens.visit->race->started_frame = 1;
    }
    void front_end() {
        Frontend front;
        front.scene_id = engine.add_scene("frontend");
        // Starts on SelectTrack and not on Main, so that a later Main page can only come from the
        // menu choice being tested.
        front.menu.page = menu::MenuPage::SelectTrack;
        app.screens.frontend = std::move(front);
    }
    void press(Key key) {
        // The lambda is one frame of the tap: the app's steps read the key first, and only then
        // does end_frame close the input's frame.
        testing::tap_key(engine, key, [&] {
            app.update(engine);
            engine.input()->end_frame();
        });
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> list;
        // Reads through the optional, so a menu must be open; the tests assert that before they
        // ask for the labels.
        for (const menu::RaceMenuItem& item : app.screens.race_menu()->items) list.push_back(item.label);
        return list;
    }

    App app{menu_frame_steps()};
    tavik::NodeItem car;
};

// The front end is what adds "Next Track" and "Main Menu" to the list. The same key then toggles:
// the second Escape closes the menu, lifts the pause and leaves the race in place.
TEST_F(RaceMenuFrame, EscapeOpensThePauseMenuWithTheWaysToTheMenusWhenAFrontEndIsUp) {
    front_end();
    race();
    press(Key::Escape);
    ASSERT_TRUE(app.screens.race_menu().has_value());
    EXPECT_EQ(app.screens.race_menu()->kind, K::RaceRunning);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Continue", "Restart Race", "Next Track", "Main Menu"}));
    EXPECT_TRUE(engine.paused());

    press(Key::Escape);
    EXPECT_FALSE(app.screens.race_menu().has_value()) << "Escape resumes";
    EXPECT_FALSE(engine.paused());
    EXPECT_TRUE(app.screens.race().has_value());
}

// With no menus to return to, Escape does nothing, while Enter still offers the two choices that
// stay inside the race.
TEST_F(RaceMenuFrame, WithoutAFrontEndEscapeOpensNothingButEnterOpensTheShortMenu) {
    race();
    press(Key::Escape);
    EXPECT_FALSE(app.screens.race_menu().has_value());
    press(Key::Enter);
    ASSERT_TRUE(app.screens.race_menu().has_value());
    EXPECT_EQ(labels(), (std::vector<std::string>{"Continue", "Restart Race"}));
}

TEST_F(RaceMenuFrame, TheFrameThatSetTheLevelUpOpensNoMenu) {
    front_end();
    race();
    app.screens.visit->race->started_frame = app.frame + 1;  // the next update is the set-up's frame
    // The key is set by hand to get exactly one update with it down. app.frame is 10 and
    // started_frame 11, so that update is the frame in which the menu must stay shut.
    engine.input()->keyboard.set_key(Key::Escape, true, std::nullopt);
    app.update(engine);
    EXPECT_FALSE(app.screens.race_menu().has_value());
    // Escape has to come up again, with an update that sees it, or the press below would be no new
    // press.
    engine.input()->keyboard.set_key(Key::Escape, false, std::nullopt);
    app.update(engine);
    press(Key::Escape);
    EXPECT_TRUE(app.screens.race_menu().has_value()) << "a later frame does";
}

TEST_F(RaceMenuFrame, OnceThePlayersFinishedConfirmOpensRaceOverWhichEscapeDoesNotLeave) {
    front_end();
    race();
    // A finish time on the only player's racer is all that tells the menu step the players are
    // done; the session itself still has running set.
    app.screens.visit->race->racers[0].finish_time = 80.0;
    press(Key::Escape);
    EXPECT_FALSE(app.screens.race_menu().has_value()) << "the pause keys wait for confirm";
    press(Key::Enter);
    ASSERT_TRUE(app.screens.race_menu().has_value());
    EXPECT_EQ(app.screens.race_menu()->kind, K::RaceOver);
    EXPECT_FALSE(engine.paused()) << "the race over menu does not pause";
    press(Key::Escape);
    EXPECT_TRUE(app.screens.race_menu().has_value());
}

TEST_F(RaceMenuFrame, MainMenuLeavesTheRaceForTheMenusMain) {
    front_end();
    race();
    press(Key::Escape);
    // The cursor starts on "Continue", so three steps down pass "Restart Race" and "Next Track"
    // and stop on "Main Menu".
    for (int i = 0; i < 3; ++i) press(Key::ArrowDown);
    press(Key::Enter);
    EXPECT_FALSE(app.screens.race_menu().has_value());
    EXPECT_FALSE(app.screens.race().has_value());
    EXPECT_FALSE(engine.paused());
    EXPECT_EQ(app.screens.frontend->menu.page, menu::MenuPage::Main);
}

TEST_F(RaceMenuFrame, RestartRunsTheRaceAgainWithItsStarsOutAgain) {
    front_end();
    race();
    tavik::NodeItem star = testing::object_node("star", 50);
    star.write()->settings.visible = false;
    add_root(level, star);
    // The star goes in as already found, with its node hidden. A restart has to undo both: the
    // node's visibility and the found flag. The clock likewise starts at the 42.0 set by race()
    // and must return to 0.0.
    app.screens.visit->race->practice_stars = {Star{star, true}};
    press(Key::Escape);
    // One step down from "Continue" is "Restart Race".
    press(Key::ArrowDown);
    press(Key::Enter);
    EXPECT_FALSE(app.screens.race_menu().has_value());
    EXPECT_FALSE(engine.paused());
    ASSERT_TRUE(app.screens.race().has_value());
    EXPECT_EQ(app.screens.race()->clock, 0.0);
    EXPECT_TRUE(star.read()->settings.visible);
    EXPECT_FALSE(app.screens.race()->practice_stars[0].found);
}

TEST_F(RaceMenuFrame, NextTrackStartsTheRememberedRequestOnTheFollowingTrackAndRemembersIt) {
    front_end();
    race();
    const std::uint32_t next_level = engine.add_scene("toy1");
    // The race's scene is the first entry, so the next track is index 1. The request's scene_id is
    // what changes; the car is carried over.
    app.screens.frontend->tracks = {{"garden1", "Garden", std::nullopt, std::nullopt, std::nullopt, level, 800.0f},
                                    {"toy1", "Toy", std::nullopt, std::nullopt, std::nullopt, next_level, 600.0f}};
    RaceRequest last;
    last.scene_id = level;
    last.car = "rally";
    app.screens.frontend->last_request = last;

    // Called directly, without opening the menu, so this covers what the choice does and not how
    // it is reached.
    start_next_track(app.flow(), engine);
    EXPECT_FALSE(app.screens.race().has_value()) << "the race was left";
    ASSERT_TRUE(app.screens.frontend->last_request.has_value());
    EXPECT_EQ(app.screens.frontend->last_request->scene_id, next_level);
    EXPECT_EQ(app.screens.frontend->last_request->car, "rally");
    // The track page's cursor follows to index 1, so the menu points at the track now requested.
    EXPECT_EQ(app.screens.frontend->menu.track_cursor[0], 1u);
}

TEST(NextTrack, EveryVariantFindsItsTrackAndTheNextKeepsTheVariantItHas) {
    // garden1: 10, reversed 11, mirrored 12, reversed and mirrored 13; toy1: 20, mirrored 21.
    const std::vector<menu::LevelEntry> list = menu::testing::two_tracks();
    struct Case {
        std::uint32_t from;
        std::size_t index;
        std::uint32_t to;
    };
    // Going on from 12 keeps the mirrored variant and gives 21. From 11 and 13 the result is plain
    // 20, since toy1 has neither variant; 13 doesn't settle for the mirrored one. After the last
    // track the list wraps, so 21 leads to 12. An id found nowhere, 99, gives the first track as
    // it is.
    const Case cases[] = {{10, 1, 20}, {11, 1, 20}, {12, 1, 21}, {13, 1, 20},
                          {20, 0, 10}, {21, 0, 12}, {99, 0, 10}};
    for (const Case& c : cases) {
        const auto next = next_track(list, c.from);
        ASSERT_TRUE(next.has_value()) << c.from;
        EXPECT_EQ(next->index, c.index) << c.from;
        EXPECT_EQ(next->scene_id, c.to) << c.from;
    }
    EXPECT_FALSE(next_track({}, 10).has_value());
}

TEST_F(RaceMenuFrame, AMenuLeftWithoutARaceOrAStarHuntCloses) {
    front_end();
    testing::visit_of(app).run = LevelRun{};
    // An empty list still counts as a star hunt: what matters is that the optional holds a value,
    // not how many stars are in it. The reset() below is what ends the hunt and lets the step
    // close the menu.
    app.screens.visit->run->stars = std::vector<Star>{};
    app.screens.current = Screen::LevelRun;
    testing::visit_of(app).race_menu = menu::RaceMenu::open(K::StarHunt, "assets", true);
    app.update(engine);
    EXPECT_TRUE(app.screens.race_menu().has_value()) << "a star hunt keeps it";
    app.screens.visit->run->stars.reset();
    app.update(engine);
    EXPECT_FALSE(app.screens.race_menu().has_value());
}

}  // namespace
}  // namespace tavik_quil::app
