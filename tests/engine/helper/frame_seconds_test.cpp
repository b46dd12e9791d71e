/*
 * Checks in one table how a frame factor, where 1 stands for a sixtieth of a second, becomes
 * seconds with an upper limit.
 */
#include "helper/frame_seconds.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tavik {
namespace {

TEST(FrameSeconds, TurnsTheFactorIntoSecondsAndNeverRunsAClockBackwardsOrIntoNaN) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float factor;
        float longest;
        float seconds;
    };
    // A factor of 600 is 10 seconds, cut to 0.25 when that is the limit. An infinite factor gives
    // 0, not the limit.
    const Case cases[] = {
        {1.0f, inf, 1.0f / 60.0f},
        {3.0f, inf, 0.05f},
        {600.0f, inf, 10.0f},  // no cap unless asked
        {600.0f, 0.25f, 0.25f},
        {3.0f, 0.1f, 0.05f},
        {0.0f, 0.25f, 0.0f},
        {-2.0f, 0.25f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), inf, 0.0f},
        {inf, inf, 0.0f},
        {-inf, 0.25f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(frame_seconds(c.factor, c.longest), c.seconds) << c.factor;
}

}  // namespace
}  // namespace tavik
