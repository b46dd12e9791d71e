// The per-frame update: the slots run in their fixed order whatever the order
// the steps were added in, the pause rules hold per step, and the time step
// follows the frame factor up to its cap.

#include "app/frame.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.hpp"
#include "interface/engine.hpp"
#include "state/state.hpp"

namespace tavik_quil::app {
namespace {

struct Call {
    std::string name;
    float dt = 0.0f;
    std::uint64_t frame = 0;
    bool operator==(const Call&) const = default;
};

class FrameOrder : public ::testing::Test {
protected:
    FrameStep recording(FrameSlot slot, PauseRule rule, std::string name) {
        return {slot, rule, name, [this, name](FrameContext& frame) {
                    calls.push_back({name, frame.dt, frame.app.frame});
                }};
    }

    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    std::vector<Call> calls;
};

TEST_F(FrameOrder, SlotsRunInTheirOrderAndStepsOfOneSlotInTheOrderAdded) {
    Frame frame;
    frame.add(recording(FrameSlot::Showroom, PauseRule::Runs, "showroom"));
    frame.add(recording(FrameSlot::CarDetails, PauseRule::Frozen, "details"));
    frame.add(recording(FrameSlot::RaceStart, PauseRule::Runs, "race start"));
    frame.add(recording(FrameSlot::CollisionSounds, PauseRule::Runs, "collisions"));
    frame.add(recording(FrameSlot::RaceStart, PauseRule::Runs, "race start 2"));
    frame.add(recording(FrameSlot::RaceStep, PauseRule::SkippedWhenPaused, "race step"));
    App app{Frame{}};

    frame.run(app, engine, 1.0f);
    const float dt = 1.0f / 60.0f;
    const std::vector<Call> expected = {{"collisions", dt, 1},   {"race start", dt, 1}, {"race start 2", dt, 1},
                                        {"race step", dt, 1},    {"details", dt, 1},    {"showroom", dt, 1}};
    EXPECT_EQ(calls, expected);
}

TEST_F(FrameOrder, WhilePausedFrozenStepsGetNoTimeAndSkippedStepsDoNotRun) {
    Frame frame;
    frame.add(recording(FrameSlot::Controls, PauseRule::Runs, "controls"));
    frame.add(recording(FrameSlot::RaceStep, PauseRule::SkippedWhenPaused, "race step"));
    frame.add(recording(FrameSlot::CarBodies, PauseRule::Frozen, "bodies"));
    App app{Frame{}};

    for (const bool engine_pause : {true, false}) {
        SCOPED_TRACE(engine_pause ? "the engine's pause" : "the game's pause");
        calls.clear();
        if (engine_pause) state.write()->paused = true;
        else engine.set_game_paused(true);
        frame.run(app, engine, 2.0f);
        const std::vector<Call> expected = {{"controls", 2.0f / 60.0f, app.frame}, {"bodies", 0.0f, app.frame}};
        EXPECT_EQ(calls, expected);
        state.write()->paused = false;
        engine.set_game_paused(false);
    }
}

TEST_F(FrameOrder, AStepThatPausesTheGameStopsTheLaterSkippedStepsOfTheSameFrame) {
    Frame frame;
    frame.add({FrameSlot::RaceMenu, PauseRule::Runs, "menu opens",
               [](FrameContext& context) { context.engine.set_game_paused(true); }});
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

TEST(RegisteredFrame, HoldsTheCarsStepsInTheirSlots) {
    const Frame frame = registered_frame();
    std::vector<FrameSlot> slots;
    for (const FrameStep& step : frame.steps()) slots.push_back(step.slot);
    EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end()));
    for (const FrameSlot wanted : {FrameSlot::CarBodies, FrameSlot::SuspensionModels, FrameSlot::CarDetails}) {
        EXPECT_NE(std::find(slots.begin(), slots.end(), wanted), slots.end()) << static_cast<int>(wanted);
    }
}

}  // namespace
}  // namespace tavik_quil::app
