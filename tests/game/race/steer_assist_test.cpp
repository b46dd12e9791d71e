// The JuniorRc steering help on a straight track 6 m wide running toward -z.

#include "race/steer_assist.hpp"

#include <gtest/gtest.h>

#include "game/race/straight_tracks.hpp"

namespace tavik_quil {
namespace {

using namespace testing;

// Feeds hand-made car poses to the steering help and checks when it acts, which way and how
// strongly. Poses are located on the track first, because the help takes that location as input.
// Positive steering turns left, and x runs from -3 at the left edge to 3 at the right.
CarPose pose_at(glm::vec3 position, float speed, bool facing_back = false) {
    CarPose pose;
    pose.position = position;
    pose.speed = speed;
    pose.wheelbase = 0.3f;
    pose.max_steer = 0.5f;
    if (facing_back) {
        // Forward and right turn together; the right vector must stay on the car's own right-hand
        // side.
        pose.forward = {0, 0, 1};
        pose.right = {-1, 0, 0};
    }
    return pose;
}

TEST(SteerAssist, FacingTheWrongWayItTakesOverAtFullLock) {
    const TrackData track = straight_track();
    const auto at = [&](glm::vec3 p) { return track.locate(p, std::nullopt); };
    struct Case {
        const char* what;
        CarPose pose;
        std::optional<float> steering;  // none: no help
    };
    CarPose turned_right = pose_at({0, 0, -25}, 3.0f, true);
    turned_right.forward = glm::normalize(glm::vec3(-1, 0, 1));
    turned_right.right = glm::normalize(glm::vec3(-1, 0, -1));
    // With the track straight behind, the help steers left, and rolling backwards flips the sign.
    // Help starts at exactly 1 m/s: 1.0 gets it, 0.99 does not.
    const Case cases[] = {
        {"driving forward the wrong way", pose_at({0, 0, -25}, 1.0f, true), 1.0f},
        {"rolling backwards the wrong way", pose_at({0, 0, -25}, -4.0f, true), -1.0f},
        {"the wrong way, the track off to the car's right", turned_right, -1.0f},
        {"reversing the right way gets no help", pose_at({2.9f, 0, -25}, -3.0f), std::nullopt},
        {"below 1 m/s", pose_at({0, 0, -25}, 0.99f, true), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<SteerHelp> help = track::steer_assist(track, at(c.pose.position), c.pose);
        ASSERT_EQ(help.has_value(), c.steering.has_value());
        if (!help) continue;
        EXPECT_EQ(help->steering, *c.steering);
        EXPECT_EQ(help->strength, 0.85f);
    }
    EXPECT_FALSE(track::steer_assist(track, std::nullopt, pose_at({0, 0, -25}, 5.0f, true))) << "no location";
    // The location is valid but the track is empty, so the nodes must be checked before they are
    // indexed.
    EXPECT_FALSE(track::steer_assist(TrackData{}, at({0, 0, -25}), pose_at({0, 0, -25}, 5.0f, true)))
        << "no AI nodes";
}

TEST(SteerAssist, NearAnEdgeItPullsTowardTheLineAndGrowsToTheEdge) {
    const TrackData track = straight_track();
    const auto help_at = [&](float x, float speed = 2.0f) {
        const CarPose pose = pose_at({x, 0, -25}, speed);
        return track::steer_assist(track, track.locate(pose.position, std::nullopt), pose);
    };
    EXPECT_FALSE(help_at(0.0f)) << "in the middle";
    // (1.7 + 3) / 6 = 0.783 leaves 0.217 to the edge, just outside the 0.2 band.
    EXPECT_FALSE(help_at(1.7f)) << "more than 0.2 of the width from the edge";
    const std::optional<SteerHelp> right_edge = help_at(2.7f);
    ASSERT_TRUE(right_edge);
    // At 2.7 the car is at 0.95 of the width, 0.05 from the edge, which gives 0.75.
    EXPECT_NEAR(right_edge->strength, (0.2f - 0.05f) / 0.2f, 1e-4f);
    EXPECT_GT(right_edge->steering, 0.0f) << "near the right edge it steers left";
    const std::optional<SteerHelp> left_edge = help_at(-3.5f);
    ASSERT_TRUE(left_edge);
    EXPECT_EQ(left_edge->strength, 1.0f) << "past the edge: full strength";
    EXPECT_LT(left_edge->steering, 0.0f);

    // Heading for the edge: the point 0.4 s ahead counts too.
    CarPose drifting = pose_at({1.0f, 0, -25}, 10.0f);
    drifting.forward = glm::normalize(glm::vec3(0.5f, 0, -1));
    drifting.right = glm::normalize(glm::vec3(1, 0, 0.5f));
    const std::optional<SteerHelp> ahead = track::steer_assist(track, track.locate(drifting.position, std::nullopt), drifting);
    ASSERT_TRUE(ahead) << "at 1 m from the middle only the point 0.4 s ahead is near the edge";
    // At 10 m/s, 0.4 s is 4 m along the heading, so x reaches about 2.79. That is 0.035 from the
    // edge and a strength of about 0.82.
    const float ahead_x = 1.0f + drifting.forward.x * 4.0f;
    EXPECT_NEAR(ahead->strength, (0.2f - (1.0f - (ahead_x + 3.0f) / 6.0f)) / 0.2f, 1e-4f);
}

}  // namespace
}  // namespace tavik_quil
