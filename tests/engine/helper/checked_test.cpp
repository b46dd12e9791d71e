/*
 * Pins down number helpers that must give a defined answer where plain C++ would not: casts from
 * floating point that saturate, a clamp that accepts a reversed range, and minimum, maximum and
 * ordering that cope with NaN.
 */
#include "helper/checked.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tavik {
namespace {

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(Checked, SaturatingCastTable) {
    // Converting a NaN or an out-of-range value with a plain static_cast is undefined behaviour,
    // so these results have to come from explicit checks before the cast.
    EXPECT_EQ(checked::saturating_cast<std::int32_t>(nan_f), 0);
    EXPECT_EQ(checked::saturating_cast<std::int32_t>(1e20f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(checked::saturating_cast<std::int32_t>(-1e20f), std::numeric_limits<std::int32_t>::min());
    // This is 2^31, one above the largest int32. The double holds both it and its neighbour below
    // exactly, so the pair tests the limit itself.
    EXPECT_EQ(checked::saturating_cast<std::int32_t>(2147483648.0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(checked::saturating_cast<std::int32_t>(2147483647.0), 2147483647);
    EXPECT_EQ(checked::saturating_cast<std::int32_t>(-2.9f), -2);
    EXPECT_EQ(checked::saturating_cast<std::uint8_t>(-5.0), 0);
    // In-range values lose their fraction towards zero, so 255.9 still fits, while 256.0
    // saturates.
    EXPECT_EQ(checked::saturating_cast<std::uint8_t>(255.9), 255);
    EXPECT_EQ(checked::saturating_cast<std::uint8_t>(256.0), 255);
    EXPECT_EQ(checked::saturating_cast<std::uint64_t>(inf), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(checked::saturating_cast<std::int64_t>(-inf), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(checked::saturating_cast<std::uint32_t>(4294967295.0), 4294967295u);
}

TEST(Checked, ClampToleratesEmptyRangesAndNaN) {
    EXPECT_EQ(checked::clamp(5, 0, 3), 3);
    EXPECT_EQ(checked::clamp(-1, 0, 3), 0);
    EXPECT_EQ(checked::clamp(2, 4, 1), 4);  // empty range collapses to lo
    EXPECT_EQ(checked::clamp(nan_f, 0.0f, 1.0f), 0.0f);
    // A NaN upper bound sets no limit, so the value passes through.
    EXPECT_EQ(checked::clamp(0.5f, 0.0f, nan_f), 0.5f);
}

TEST(Checked, NanAwareMinMaxAndOrdering) {
    EXPECT_EQ(checked::nan_min(nan_f, 2.0f), 2.0f);
    EXPECT_EQ(checked::nan_max(2.0f, nan_f), 2.0f);
    EXPECT_EQ(checked::nan_min(1.0f, 2.0f), 1.0f);
    EXPECT_EQ(checked::nan_max(1.0f, 2.0f), 2.0f);
    EXPECT_TRUE(std::isnan(checked::nan_min(nan_f, nan_f)));
    EXPECT_TRUE(checked::less_nan_last(1.0f, nan_f));
    EXPECT_FALSE(checked::less_nan_last(nan_f, 1.0f));
    // Two NaNs must compare as equivalent, since sorting needs an ordering in which nothing is
    // less than itself.
    EXPECT_FALSE(checked::less_nan_last(nan_f, nan_f));
}

}  // namespace
}  // namespace tavik
