#include "interface/frame_stats.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

using namespace std::chrono_literals;

TEST(FrameStats, EachWholeSecondPublishesTheRateAndTheOnePercentLow) {
    FrameStats stats;
    // 150 frames within the first second: 148 of 1 ms, one of 20 ms, one of 40 ms.
    for (int i = 0; i < 150; ++i) {
        stats.count_frame(500);
        stats.frame_times.push_back(i == 10 ? 40'000.0f : (i == 20 ? 20'000.0f : 1'000.0f));
    }
    EXPECT_EQ(stats.fps, 0u);
    stats.count_frame(1'001);
    EXPECT_EQ(stats.fps, 151u);
    // k = ceil(150 * 0.01) - 1 = 1: the second-slowest frame decides.
    EXPECT_EQ(stats.fps_low, 50u);
    EXPECT_EQ(stats.frame_counter, 0u);
    EXPECT_TRUE(stats.frame_times.empty());

    // Without frame times since the mark, the next second waits.
    stats.count_frame(2'500);
    EXPECT_EQ(stats.fps_history.size(), 1u);
}

TEST(FrameStats, HistoriesKeepTheNewestHundred) {
    FrameStats stats;
    for (std::uint64_t second = 1; second <= 101; ++second) {
        stats.frame_times.push_back(static_cast<float>(second * 1000));
        stats.count_frame(second * 1000);
    }
    ASSERT_EQ(stats.fps_history.size(), 100u);
    ASSERT_EQ(stats.fps_low_history.size(), 100u);
    EXPECT_EQ(stats.fps_low_history.front(), 1'000'000u / 2000u);
    EXPECT_EQ(stats.fps_low_history.back(), 1'000'000u / 101'000u);
}

TEST(FrameStats, FrameFactorFollowsTheMonotonicClockAndIsClamped) {
    FrameStats stats;
    const auto t0 = FrameStats::Clock::now();
    stats.advance_frame_factor(t0, 5'000'000);
    EXPECT_FLOAT_EQ(stats.frame_factor, 1.0f);  // the first step keeps the initial factor
    EXPECT_EQ(stats.last_frame_stamp_us, 5'000'000u);

    stats.advance_frame_factor(t0 + 33'333us, 1);  // a wall clock set back changes nothing
    EXPECT_NEAR(stats.frame_factor, 2.0f, 1e-4f);

    // A hitch of ten seconds advances the world by the longest frame only.
    stats.advance_frame_factor(t0 + 33'333us + 10s, 2);
    EXPECT_FLOAT_EQ(stats.frame_factor, static_cast<float>(FrameStats::longest_frame_seconds * 60.0));

    // The same instant again keeps the factor.
    stats.advance_frame_factor(t0 + 33'333us + 10s, 3);
    EXPECT_FLOAT_EQ(stats.frame_factor, static_cast<float>(FrameStats::longest_frame_seconds * 60.0));
}

TEST(FrameStats, FinishingAStepRecordsItsTimeAndRates) {
    FrameStats stats;
    stats.update_time_ms = 1.0f;
    stats.render_data_time_ms = 1.0f;
    stats.render_time_ms = 2.0f;
    stats.gpu_pass_times = {2.0f, 1.0f, 100.0f, std::nullopt, 2.0f, 50.0f};  // third and GUI entries left out
    stats.finish_step(16'000.0f);
    EXPECT_FLOAT_EQ(stats.frame_time_ms, 16.0f);
    EXPECT_EQ(stats.frame_times, std::vector<float>{16'000.0f});
    EXPECT_EQ(stats.cpu_fps, 250u);
    EXPECT_EQ(stats.gpu_fps, 200u);
    EXPECT_TRUE(stats.gpu_time_valid);
    EXPECT_EQ(stats.frame_number, 1u);

    stats.gpu_pass_times.fill(std::nullopt);
    stats.finish_step(1.0f);
    EXPECT_FALSE(stats.gpu_time_valid);
}

}  // namespace
}  // namespace tavik
