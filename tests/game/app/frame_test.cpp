// The per-frame update: the steps run in the order they were added, the pause
// rules hold per step, and the time step follows the frame factor up to its
// cap. The frame plan: every part of the frame has a step, and the steps that
// read what another leaves in the frame come after it.

#include "app/frame.hpp"

#include <gtest/gtest.h>

#include "game/app/visit_fixture.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/frame_plan.hpp"
#include "core/extras_keys.hpp"
#include "game/app/node_fixture.hpp"
#include "game/objects/objects_fixture.hpp"
#include "interface/engine.hpp"
#include "state/state.hpp"

namespace tavik_quil::app {
namespace {

// What a recording step saw when it ran. The defaulted == compares dt bit for bit with no
// tolerance, so an expected entry has to be built from the same float arithmetic as the frame's
// own, such as 2.0f / 60.0f, and not from a rounded decimal.
struct Call {
    std::string name;
    float dt = 0.0f;
    std::uint64_t frame = 0;
    bool operator==(const Call&) const = default;
};

// Each test builds its own Frame from recording steps, runs it and compares `calls` with the whole
// expected list, so a missing step, an extra one and a swapped pair all fail alike.
class FrameOrder : public ::testing::Test {
protected:
    // The step's closure keeps `this` and its own copy of the name, so a Frame made from it must
    // not outlive the fixture; the tests hold theirs as locals. It reads app.frame when it runs,
    // not when it is added, which shows the count as the step itself sees it.
    FrameStep recording(FrameSlot slot, PauseRule rule, std::string name) {
        return {slot, rule, name, [this, name](App& app, FrameContext& frame) {
                    calls.push_back({name, frame.dt, app.frame});
                }};
    }

    // Declared ahead of the engine, which is built from it: members are initialised in the order
    // of their declaration.
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    std::vector<Call> calls;
};

TEST_F(FrameOrder, StepsRunInTheOrderAddedWhateverTheirSlotsOrNames) {
    Frame frame;
    frame.add(recording(FrameSlot::Showroom, PauseRule::Runs, "b showroom"));
    frame.add(recording(FrameSlot::RaceStart, PauseRule::Runs, "z race start"));
    frame.add(recording(FrameSlot::RaceStart, PauseRule::Runs, "a race start"));
    frame.add(recording(FrameSlot::CollisionSounds, PauseRule::Runs, "collisions"));
    // An explicitly empty Frame keeps the game's own plan out of this App. It only lends its frame
    // counter here; the frame under test is run directly.
    App app{Frame{}};

    // The counter moves on before the first step runs, so all four calls carry frame 1 and not 0.
    frame.run(app, engine, 1.0f);
    const float dt = 1.0f / 60.0f;
    const std::vector<Call> expected = {
        {"b showroom", dt, 1}, {"z race start", dt, 1}, {"a race start", dt, 1}, {"collisions", dt, 1}};
    EXPECT_EQ(calls, expected);
}

TEST_F(FrameOrder, WhilePausedFrozenStepsGetNoTimeAndSkippedStepsDoNotRun) {
    Frame frame;
    frame.add(recording(FrameSlot::Controls, PauseRule::Runs, "controls"));
    frame.add(recording(FrameSlot::RaceStep, PauseRule::SkippedWhenPaused, "race step"));
    frame.add(recording(FrameSlot::CarBodies, PauseRule::Frozen, "bodies"));
    App app{Frame{}};

    // The game can be paused in two places, the engine state's flag and set_game_paused, and each
    // must do on its own. Both are cleared at the end of a pass, so the second pass does not lean
    // on the first one's pause.
    for (const bool engine_pause : {true, false}) {
        SCOPED_TRACE(engine_pause ? "the engine's pause" : "the game's pause");
        calls.clear();
        if (engine_pause) state.write()->paused = true;
        else engine.set_game_paused(true);
        frame.run(app, engine, 2.0f);
        // With a factor of 2 the running step gets 2/60 s. The frozen step is still called, with a
        // time of 0, while the skipped one leaves no entry at all. The frame number is read from
        // the app because the counter goes on from one pass to the next.
        const std::vector<Call> expected = {{"controls", 2.0f / 60.0f, app.frame}, {"bodies", 0.0f, app.frame}};
        EXPECT_EQ(calls, expected);
        state.write()->paused = false;
        engine.set_game_paused(false);
    }
}

TEST_F(FrameOrder, AStepThatPausesTheGameStopsTheLaterSkippedStepsOfTheSameFrame) {
    Frame frame;
    // The pause begins in the middle of the run. It has to be looked up anew for each step: a
    // value taken once at the start of the frame would let the race step run and hand the details
    // 1/60 s.
    frame.add({FrameSlot::RaceMenu, PauseRule::Runs, "menu opens",
               [](App&, FrameContext& context) { context.engine.set_game_paused(true); }});
    frame.add(recording(FrameSlot::RaceStep, PauseRule::SkippedWhenPaused, "race step"));
    frame.add(recording(FrameSlot::CarDetails, PauseRule::Frozen, "details"));
    App app{Frame{}};
    frame.run(app, engine, 1.0f);
    const std::vector<Call> expected = {{"details", 0.0f, 1}};
    EXPECT_EQ(calls, expected);
}

TEST(FrameTimeStep, IsTheFactorOverSixtyCappedAtAQuarterSecond) {
    struct Case {
        float factor;
        float dt;
    };
    // 15 / 60 is exactly the cap of 0.25 s, and 30 / 60 = 0.5 s is cut down to it. Negative and
    // non-finite factors give no time at all; infinity in particular becomes 0 and not the cap.
    const Case cases[] = {{1.0f, 1.0f / 60.0f}, {15.0f, 0.25f}, {30.0f, 0.25f}, {0.0f, 0.0f}, {-3.0f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(frame_time_step(c.factor), c.dt) << c.factor;
}

TEST_F(FrameOrder, TheAppsUpdateRunsTheFrameAndCountsIt) {
    Frame frame;
    frame.add(recording(FrameSlot::Music, PauseRule::Runs, "music"));
    App app{std::move(frame)};
    app.update(engine);
    app.update(engine);
    // A headless engine's frame factor stays 1.
    const std::vector<Call> expected = {{"music", 1.0f / 60.0f, 1}, {"music", 1.0f / 60.0f, 2}};
    EXPECT_EQ(calls, expected);
}

// Where each step of the plan runs, by its name; a name the plan lacks fails.
std::size_t place_of(const Frame& frame, const std::string& name) {
    // When no step has the name, the check below fails without ending the test and the function
    // returns the number of steps, one past the last place. With several steps of one name the
    // first counts.
    const std::vector<FrameStep>& steps = frame.steps();
    const auto found = std::find_if(steps.begin(), steps.end(), [&](const FrameStep& step) { return step.name == name; });
    EXPECT_NE(found, steps.end()) << name;
    return static_cast<std::size_t>(found - steps.begin());
}

TEST(FramePlan, EveryPartOfTheFrameHasStepsAndThePartsComeInTheirOrder) {
    const Frame frame = frame_plan();
    std::vector<FrameSlot> slots;
    for (const FrameStep& step : frame.steps()) {
        EXPECT_TRUE(step.run) << step.name;
        slots.push_back(step.slot);
    }
    // Equal neighbours count as sorted, so a slot may hold several steps. Since a Frame runs its
    // steps as added and does not sort them by slot, the plan itself has to add them in the order
    // of the enum.
    EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end())) << "a step out of its part of the frame";
    // This takes Hud as the highest slot, with the values running on from 0 without gaps; a slot
    // declared after Hud would need the bound moved.
    for (int slot = 0; slot <= static_cast<int>(FrameSlot::Hud); ++slot)
        EXPECT_NE(std::find(slots.begin(), slots.end(), static_cast<FrameSlot>(slot)), slots.end())
            << "no step for slot " << slot;
}

TEST(FramePlan, AStepComesAfterTheStepsWhoseResultsItReadsInTheSameFrame) {
    struct Case {
        const char* before;
        const char* after;
        const char* why;
    };
    // Each row fixes only which of two steps comes first; others may stand between them. The names
    // must match the plan's letter for letter, as place_of finds steps by nothing else.
    const Case cases[] = {
        {"race: controls", "menu: the front end", "the menus read the frame's controls"},
        {"race: controls", "level run: menu", "the level run's menu reads the frame's controls"},
        {"race: controls", "race menu: open and serve", "the in-race menu reads the frame's controls"},
        {"race: controls", "race: step", "the race step drives by the frame's controls"},
        {"race: controls", "cars: roster stepping", "the roster steps on the frame's Enter"},
        {"cup: the race's result", "race menu: open and serve", "a cup race's confirm records it, not a menu"},
        {"race menu: open and serve", "race: step", "the frame that opens the menu does not step the race"},
        {"race menu: open and serve", "sounds: pause", "the sounds pause in the frame the menu opens"},
        {"race: start", "weapons: slots and pickups", "the weapons come with the race's field"},
        {"race: step", "battle: sounds, notice and sparks", "the battle's sounds are those its race step made"},
        {"weapons: slots and pickups", "weapons: shots", "what the weapons fired is launched in the same frame"},
        {"cars: own car", "cars: sounds", "the car sounds play the own car chosen this frame"},
        {"emitters", "particles", "what the emitters made moves in the same frame"},
        {"race: step", "hud", "the HUD shows the race as this frame's step left it"},
        {"weapons: shots", "hud", "the HUD draws this frame's lock-on markers and flash"},
        {"weather", "hud", "the HUD's white flash is this frame's lightning"},
        {"hud", "hud: the championship's results", "the results are drawn over the HUD"},
    };
    const Frame frame = frame_plan();
    for (const Case& c : cases) EXPECT_LT(place_of(frame, c.before), place_of(frame, c.after)) << c.why;
}

// The game's own App with its whole plan: the frame in which Escape opens the
// in-race menu neither steps the race nor lets its sounds play on.
class FramePlanRace : public testing::LevelObjectsTest {};

TEST_F(FramePlanRace, TheFrameThatOpensTheRaceMenuHoldsTheRaceAndItsSounds) {
    App app;
    app.app_name = "frame-plan-test";  // the save is not read: nothing is stored
    Frontend front;
    front.scene_id = engine.add_scene("frontend");
    app.screens.frontend = std::move(front);
    tavik::NodeItem radio = tavik::Node::create("radio");
    auto sound = tavik::ComponentItem::make_as<tavik::Sound>("Engine", add_sound("hum"), tavik::SoundType::Stereo,
                                                             true);
    // The sound has to be playing beforehand, or its silence after Escape would prove nothing.
    testing::as_sound(*sound.write()).play();
    radio.write()->add_component(sound);
    add_root(level, radio);
    const tavik::NodeItem car = testing::node_with("car", {dravon_extras::car});
    add_root(level, car);
    RaceSession session;
    session.scene_id = level;
    session.racers.emplace_back(car, PlayerDriver{0}, std::nullopt, 0);
    // Running with no countdown left, the race's clock moves in the very first update.
    session.running = true;
    session.countdown = 0.0;
    testing::visit_of(app).race = std::move(session);
    app.screens.current = Screen::Race;
    app.frame = 10;
    app.screens.visit->race->started_frame = 1;

    app.update(engine);
    // The clock after one ordinary frame is the mark for the next: the later comparison is exact,
    // since a single race step would already add time to it.
    const double clock = app.screens.race()->clock;
    EXPECT_GT(clock, 0.0) << "a frame without the menu steps the race";
    EXPECT_TRUE(testing::as_sound(*sound.write()).is_playing());

    // The menu's step comes before the race step in the plan, so this one update both opens the
    // menu and holds the race.
    engine.input()->keyboard.set_key(tavik::input::Key::Escape, true, std::nullopt);
    app.update(engine);
    ASSERT_TRUE(app.screens.race_menu().has_value());
    EXPECT_TRUE(engine.paused());
    EXPECT_EQ(app.screens.race()->clock, clock) << "the race step waits from the menu's own frame";
    ASSERT_TRUE(app.paused_sounds.has_value()) << "the sounds pause in the same frame";
    EXPECT_FALSE(testing::as_sound(*sound.write()).is_playing());
}

}  // namespace
}  // namespace tavik_quil::app
