#include "interface/run_options.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

TEST(RunOptions, AutomatedRunOptionsAreRead) {
    auto parsed = parse_run_options({"tavik-quil", "--frames", "12", "--screenshot", "out/last.png", "--project",
                                     "levels/test.project"});
    ASSERT_TRUE(std::holds_alternative<RunOptions>(parsed));
    const auto& options = std::get<RunOptions>(parsed);
    EXPECT_EQ(options.frames, 12u);
    EXPECT_EQ(options.screenshot, std::filesystem::path("out/last.png"));
    EXPECT_EQ(options.project, "levels/test.project");
    EXPECT_EQ(options.arguments.size(), 7u);
    EXPECT_EQ(options.window_width, 1920u);
    EXPECT_EQ(options.window_height, 1080u);

    EXPECT_TRUE(std::holds_alternative<RunOptions>(parse_run_options({"tavik-quil", "my.project"})));
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(parse_run_options({"tavik-quil", "--frames", "3", "--help"})));
}

TEST(RunOptions, BadCommandLinesAreUsageErrors) {
    const std::vector<std::vector<std::string>> bad{
        {"p", "--fullscreen"}, {"p", "--frames"},      {"p", "--frames", "0"},   {"p", "--frames", "-3"},
        {"p", "--frames", "2x"}, {"p", "--screenshot"}, {"p", "--project", ""},  {"p", "extra"}};
    for (const auto& arguments : bad) {
        auto parsed = parse_run_options(arguments);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << arguments.back();
        EXPECT_FALSE(std::get<UsageError>(parsed).message.empty());
    }
    EXPECT_NE(std::get<UsageError>(parse_run_options({"p", "--fullscreen"})).message.find("--fullscreen"),
              std::string::npos);
}

}  // namespace
}  // namespace tavik
