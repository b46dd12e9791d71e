// A wandering object's legs: it speeds up by 100 legacy units a second each
// second up to 300, draws a new point once within 10 of the target, at least
// 1000 away when it can, and waits before moving; in a level that keeps its
// boxes in metres the same motion comes out in metres.

#include "objects/wandering_objects.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace tavik_quil::objects {
namespace {

// Steps single wandering objects by hand at 60 frames a second and checks their speed, target,
// timers and position afterwards. heading_for builds an object at rest with a chosen target, and
// step_wandering_object changes it in place, drawing from the rng state the test passes in. Two
// tests run the same motion at scale 1 and 0.01, so expected lengths and their tolerances are
// multiplied by scale.
constexpr float dt = 1.0f / 60.0f;

// The direction is taken from the origin, so it fits only while position is still the origin, and
// target must not be zero. box is multiplied by scale here, while target must arrive already
// scaled.
WanderingObject heading_for(glm::vec3 target, float scale, glm::vec3 box = glm::vec3(10000.0f)) {
    WanderingObject object;
    object.scale = scale;
    object.max = box * scale;
    object.target = target;
    object.direction = glm::normalize(target);
    return object;
}

TEST(WanderingObjects, TheLegacyMotionScalesWithTheLevel) {
    for (const float scale : {1.0f, 0.01f}) {
        SCOPED_TRACE(scale);
        std::uint32_t rng = 7;
        WanderingObject object = heading_for(glm::vec3(5000.0f, 0.0f, 0.0f) * scale, scale);
        for (int i = 0; i < 60; ++i) step_wandering_object(object, dt, rng);
        EXPECT_NEAR(object.speed, 100.0f * scale, 1e-3f * scale) << "100 a second each second";
        // Eleven seconds have now passed: uncapped, the speed would be 1100. About 450 units while
        // speeding up and 2400 at 300 leave the object well short of 5000.
        for (int i = 0; i < 600; ++i) step_wandering_object(object, dt, rng);
        EXPECT_NEAR(object.speed, 300.0f * scale, 1e-3f * scale) << "held at 300";
        EXPECT_FLOAT_EQ(object.travel_time, 5.0f);
        EXPECT_EQ(object.target, glm::vec3(5000.0f, 0.0f, 0.0f) * scale) << "not there yet";
    }
}

TEST(WanderingObjects, NearTheTargetItDrawsTheNextPointFarAway) {
    for (const float scale : {1.0f, 0.01f}) {
        SCOPED_TRACE(scale);
        std::uint32_t rng = 12345;
        WanderingObject object = heading_for(glm::vec3(100.0f, 0.0f, 0.0f) * scale, scale);
        object.position = glm::vec3(90.5f, 0.0f, 0.0f) * scale;  // 9.5 from the target
        // Speed and travel time start above zero so that the zeros below show a reset.
        object.speed = 3.0f * scale;
        object.travel_time = 2.0f;
        step_wandering_object(object, dt, rng);
        EXPECT_NE(object.target, glm::vec3(100.0f, 0.0f, 0.0f) * scale);
        EXPECT_GE(glm::distance(object.target, object.position), 1000.0f * scale);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(object.target[axis], object.min[axis]);
            EXPECT_LE(object.target[axis], object.max[axis]);
        }
        EXPECT_NEAR(glm::length(object.direction), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(object.direction, glm::normalize(object.target - object.position)), 1.0f, 1e-5f);
        EXPECT_EQ(object.speed, 0.0f);
        EXPECT_EQ(object.travel_time, 0.0f);
    }
}

TEST(WanderingObjects, InABoxTooSmallTheTenthDrawStandsAndAWaitHoldsItStill) {
    std::uint32_t rng = 99;
    WanderingObject object = heading_for(glm::vec3(5.0f, 0.0f, 0.0f), 1.0f, glm::vec3(20.0f));
    object.position = object.target;
    // Drawing until a point lay 1000 away would never end in this box.
    step_wandering_object(object, dt, rng);
    EXPECT_LT(glm::distance(object.target, object.position), 1000.0f) << "no point of the box is 1000 away";
    EXPECT_LE(object.target.x, 20.0f);

    object.wait = 0.05f;
    const glm::vec3 before = object.position;
    // Three steps take 3/60 = 0.05 s, the whole wait, and even the step that uses it up moves
    // nothing.
    for (int i = 0; i < 3; ++i) step_wandering_object(object, dt, rng);
    EXPECT_EQ(object.position, before);
    EXPECT_LE(object.wait, 0.0f);
}

}  // namespace
}  // namespace tavik_quil::objects
