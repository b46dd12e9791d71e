// The rule of each sounding prop kind over a running clock: the roar's beat,
// the creak pair, the whistle's latch over two cars, the ratchet's tick and
// the door's open and close.

#include "objects/object_sound_rules.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace tavik_quil::objects {
namespace {

// Drives called_sounds with time intervals and compares the sounds it names with the times at
// which each rule should fire. Most tests step an entry's clock through run_clock, which records
// every sound with the clock and speed of its step; single intervals are passed directly where an
// edge matters. The entry also carries the memory of a rule, its latch and its peak, so the calls
// on one entry depend on their order.
struct Heard {
    std::string name;
    float at = 0.0f;  // the clock after the step
    float speed = 0.0f;
};

// Runs the entry's clock from its time to `until` in steps of `dt`.
std::vector<Heard> run_clock(ObjectSoundEntry& entry, float until, float dt, glm::vec3 prop = glm::vec3(0.0f),
                             const std::vector<glm::vec3>& cars = {}) {
    std::vector<Heard> heard;
    // The last step may carry the clock past the limit by up to one step.
    while (entry.time < until) {
        // Each interval begins exactly where the one before it ended, so no beat is lost or heard
        // twice between steps. A sound is noted at the end of its step, up to dt late, which is
        // why the tests allow about one step of difference.
        const float t0 = entry.time;
        entry.time += dt;
        for (const CalledSound& sound : called_sounds(entry, t0, entry.time, prop, cars))
            heard.push_back({std::string(sound.name), entry.time, sound.speed});
    }
    return heard;
}

ObjectSoundEntry entry_of(std::uint8_t type) {
    ObjectSoundEntry entry;
    entry.object_type = type;
    return entry;
}

TEST(ObjectSoundRules, TheCreatureRoarsEveryEightSecondsFromTwo) {
    ObjectSoundEntry creature = entry_of(5);
    const std::vector<Heard> heard = run_clock(creature, 20.0f, 1.0f / 60.0f);
    // Beats fall at 2, 10 and 18 seconds; the next, at 26, lies beyond the run.
    ASSERT_EQ(heard.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(heard[i].name, "roar");
        EXPECT_NEAR(heard[i].at, 2.0f + 8.0f * static_cast<float>(i), 1.0f / 60.0f);
        EXPECT_FLOAT_EQ(heard[i].speed, 1.0f);
    }
    // The interval holds the beats at 2 and 10 and still gives a single roar.
    EXPECT_EQ(called_sounds(creature, 1.0f, 11.0f, {}, {}).size(), 1u) << "a frame over a whole beat roars once";
    EXPECT_EQ(called_sounds(creature, 1.5f, 1.9f, {}, {}).size(), 0u);
    // The interval ends exactly on the beat at 2.0, and that end counts.
    EXPECT_EQ(called_sounds(creature, -0.25f, 2.0f, {}, {}).size(), 1u) << "floor goes toward minus infinity";
}

TEST(ObjectSoundRules, TheRockingHorseCreaksHighOneWayAndLowTheOther) {
    ObjectSoundEntry horse = entry_of(12);
    horse.creak_threshold = 0.9f;
    const std::vector<Heard> heard = run_clock(horse, 3.2f, 1.0f / 120.0f);
    // One swing lasts 2π / 4, about 1.57 s. High creaks are due near 0.28 and 1.85 s and low ones
    // near 1.07 and 2.64 s, so 3.2 s hold four.
    ASSERT_GE(heard.size(), 4u);
    // sin(4 t) first passes 0.9 just after t = asin(0.9) / 4, and -0.9 just after (π + asin(0.9)) / 4.
    EXPECT_NEAR(heard[0].at, std::asin(0.9f) / 4.0f, 1.0f / 120.0f);
    EXPECT_FLOAT_EQ(heard[0].speed, 1.0f);
    EXPECT_NEAR(heard[1].at, (std::numbers::pi_v<float> + std::asin(0.9f)) / 4.0f, 1.0f / 120.0f);
    EXPECT_FLOAT_EQ(heard[1].speed, 20000.0f / 22050.0f);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].name, "creak");
        EXPECT_FLOAT_EQ(heard[i].speed, i % 2 == 0 ? 1.0f : 20000.0f / 22050.0f) << i;
    }
}

TEST(ObjectSoundRules, TheTrainWhistlesWhenTheFirstCarComesNearAndNotAgainUntilAllLeft) {
    ObjectSoundEntry train = entry_of(13);
    train.latch = true;
    train.scale = 0.01f;
    const glm::vec3 prop(10.0f, 0.0f, 10.0f);
    const glm::vec3 far(100.0f, 0.0f, 100.0f);
    const glm::vec3 ahead(11.0f, 0.0f, 17.9f);   // 7.9 m along z, 1 m across: inside
    const glm::vec3 behind(13.9f, 0.0f, 6.1f);   // -3.9 m along z, 3.9 m across: inside
    // Captures the train by reference, so the latch left by one call decides the next and the
    // checks below must stay in this order. The interval is the same each time: cars and latch
    // make the difference, not the clock.
    auto whistles = [&](std::vector<glm::vec3> cars) {
        const auto called = called_sounds(train, 0.0f, 0.1f, prop, cars);
        return called.size() == 1 && called[0].name == "whistle";
    };
    EXPECT_FALSE(whistles({far, far}));
    // The whistle uses up the latch. It stays used while at least one car is inside, even when the
    // first leaves and the second remains.
    EXPECT_TRUE(whistles({ahead, far}));
    EXPECT_FALSE(whistles({ahead, far}));
    EXPECT_FALSE(whistles({ahead, behind}));
    EXPECT_FALSE(whistles({far, behind}));
    // Nobody is inside now, so this silent call sets the latch again and the next car to come near
    // is whistled at.
    EXPECT_FALSE(whistles({far, glm::vec3(10.0f, 0.0f, 18.5f)})) << "8.5 m ahead is out of the window";
    EXPECT_TRUE(train.latch);
    EXPECT_TRUE(whistles({far, behind}));
}

TEST(ObjectSoundRules, TheRatchetTicksWhenItsSwingTurnsBack) {
    ObjectSoundEntry sprinkler = entry_of(40);
    sprinkler.rate = std::numbers::pi_v<float>;  // its sine peaks at 0.5 s
    // The lowest value a sine can take, so the rising swing lifts the peak from the first step on.
    sprinkler.tick_peak = -1.0f;
    const std::vector<Heard> heard = run_clock(sprinkler, 1.0f, 1.0f / 60.0f);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "tick");
    // The turn shows only in a step whose sine is already below the peak, so the tick comes about
    // one step after 0.5 s; the half step more leaves room for rounding.
    EXPECT_NEAR(heard[0].at, 0.5f, 1.5f / 60.0f);
    EXPECT_FALSE(sprinkler.latch);
    EXPECT_NEAR(sprinkler.tick_peak, 1.0f, 1e-3f) << "the peak is kept";
}

TEST(ObjectSoundRules, TheDoorOpensAndClosesInTurnEveryHalfCycle) {
    ObjectSoundEntry slider = entry_of(56);
    const std::vector<Heard> heard = run_clock(slider, 6.2f, 0.05f);
    // Half cycles end at 1.5, 3.0, 4.5 and 6.0 s, and the run stops before the one at 7.5.
    ASSERT_EQ(heard.size(), 4u);
    const char* order[] = {"close", "open", "close", "open"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(heard[i].name, order[i]);
        EXPECT_NEAR(heard[i].at, 1.5f * static_cast<float>(i + 1), 0.051f);
    }
    ObjectSoundEntry other = entry_of(3);
    EXPECT_TRUE(run_clock(other, 20.0f, 0.5f).empty()) << "a plane has no rule";
}

}  // namespace
}  // namespace tavik_quil::objects
