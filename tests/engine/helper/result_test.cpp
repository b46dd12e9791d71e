/*
 * Checks that a result carries either a value or an error, and how an error's text grows as
 * context is added.
 */
#include "helper/result.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

Result<int> parse_positive(int v) {
    if (v <= 0) return Error("not positive");
    return v;
}

TEST(Result, ValueAndErrorPaths) {
    auto good = parse_positive(3);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 3);
    auto bad = parse_positive(-1);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message(), "not positive");
    // The fallback is given only because this result holds an error.
    EXPECT_EQ(bad.value_or(7), 7);
}

TEST(Result, CauseChainPrintsOutermostFirst) {
    Error root("file missing");
    Error chained = root.context("load failed").context("scene");
    // Each context goes in front of the earlier text, and the root stays unchanged for its reuse
    // below.
    EXPECT_EQ(chained.to_string(), "scene: load failed: file missing");
    Status status = std::move(Status(root)).context("open");
    EXPECT_EQ(status.error().to_string(), "open: file missing");
    EXPECT_TRUE(Status().ok());
}

TEST(ResultDeathTest, ValueOfErrorEndsTheProgram) {
    EXPECT_DEATH((void)parse_positive(0).value(), "not positive");
}

}  // namespace
}  // namespace tavik
