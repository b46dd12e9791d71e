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

// On a terminal a line is the message alone, coloured by its level; elsewhere
// (a log file) it carries no colour code, and a warning or an error begins with
// its level's word so that the file keeps what the colour said.
TEST(ConsoleLog, ALineIsColouredOnATerminalAndNamesItsLevelElsewhere) {
    struct Case {
        LogLevel level;
        const char* coloured;
        const char* plain;
    };
    const Case cases[] = {
        {LogLevel::Plain, "m\n", "m\n"},
        {LogLevel::Info, "m\n", "m\n"},
        {LogLevel::Warning, "\x1b[33mm\x1b[0m\n", "warning: m\n"},
        {LogLevel::Success, "\x1b[32mm\x1b[0m\n", "m\n"},
        {LogLevel::Error, "\x1b[31mm\x1b[0m\n", "error: m\n"},
        {LogLevel::Debug, "\x1b[94mm\x1b[0m\n", "m\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        EXPECT_EQ(console_log::console_line("m", c.level, true), c.coloured);
        EXPECT_EQ(console_log::console_line("m", c.level, false), c.plain);
    }
}

// What reaches standard output: debug detail only when asked for, while the
// buffer keeps every record.
TEST(ConsoleLog, DebugDetailIsPrintedOnlyWhenAskedAndAlwaysKept) {
    console_log::set_console_enabled(true);  // tests before this one may have turned it off
    console_log::set_colour(false);
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        console_log::set_debug_shown(shown);
        testing::internal::CaptureStdout();
        console_log::log("plain text", LogLevel::Info, false);
        console_log::log("node trace", LogLevel::Debug, false);
        console_log::log("bad thing", LogLevel::Error, false);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  shown ? "plain text\nnode trace\nerror: bad thing\n" : "plain text\nerror: bad thing\n");
        const auto records = console_log::snapshot();
        ASSERT_GE(records.size(), 3u);
        EXPECT_EQ(records[records.size() - 2].message, "node trace");
        EXPECT_EQ(records[records.size() - 2].level, LogLevel::Debug);
    }
    console_log::set_debug_shown(false);
}

}  // namespace
}  // namespace tavik
