#include "helper/console_log.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

TEST(ConsoleLog, ForeignFlagFollowsTheTarget) {
    EXPECT_FALSE(console_log::is_foreign_target("tavik_quil::cars"));
    EXPECT_FALSE(console_log::is_foreign_target("tavik::state::scene::loader::gltf"));
    EXPECT_TRUE(console_log::is_foreign_target("wgpu_core::device"));
    EXPECT_TRUE(console_log::is_foreign_target("tav"));
    log_warning("some_crate::module", "crate: {}", 1);
    auto records = console_log::snapshot();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().message, "crate: 1");
    EXPECT_TRUE(records.back().foreign);
    EXPECT_EQ(records.back().level, LogLevel::Warning);
}

TEST(ConsoleLog, BufferKeepsTheNewestTenThousand) {
    console_log::set_console_enabled(false);
    for (int i = 0; i < 10'001; ++i) console_log::log("line " + std::to_string(i), LogLevel::Info, false);
    console_log::set_console_enabled(true);
    auto records = console_log::snapshot();
    ASSERT_EQ(records.size(), 10'000u);
    EXPECT_EQ(records.front().message, "line 1");
    EXPECT_EQ(records.back().message, "line 10000");
}

TEST(ConsoleLog, PrintsTheMessageAloneColouredByLevel) {
    console_log::set_console_enabled(true);  // tests before this one may have turned it off
    testing::internal::CaptureStdout();
    console_log::log("plain text", LogLevel::Info, false);
    console_log::log("bad thing", LogLevel::Error, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "plain text\n\x1b[31mbad thing\x1b[0m\n");
}

}  // namespace
}  // namespace tavik
