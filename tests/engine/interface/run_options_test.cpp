/*
 * Feeds literal argument lists to parse_run_options and checks which alternative of the returned
 * variant comes back: options to run with, a request for help or the version, or a usage error
 * with its message. The first element of each list is the program name, so options begin at the
 * second. missing_project_file is checked apart from parsing, on options filled in by hand.
 */
#include "interface/run_options.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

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
    // The list is kept whole: the program name plus three flags with a value each makes 7.
    EXPECT_EQ(options.arguments.size(), 7u);
    EXPECT_EQ(options.window_width, 1920u);
    EXPECT_EQ(options.window_height, 1080u);

    // A bare "my.project" is accepted, while the bare word "extra" is a usage error further down.
    EXPECT_TRUE(std::holds_alternative<RunOptions>(parse_run_options({"tavik-quil", "my.project"})));
    // Help and version win even after a valid "--frames 3".
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(parse_run_options({"tavik-quil", "--frames", "3", "--help"})));
    EXPECT_TRUE(std::holds_alternative<ShowVersion>(parse_run_options({"tavik-quil", "--frames", "3", "--version"})));
}

// Debug detail on the console: asked for by the flag or the environment variable.
TEST(RunOptions, VerboseComesFromTheFlagOrTheEnvironment) {
    struct Case {
        std::vector<std::string> arguments;
        const char* variable;  // nullptr: unset
        bool verbose;
    };
    // Being set is not enough: "0" and the empty string leave verbose off, "1" turns it on.
    const Case cases[] = {{{"p"}, nullptr, false},
                          {{"p", "--verbose"}, nullptr, true},
                          {{"p"}, "1", true},
                          {{"p"}, "0", false},
                          {{"p"}, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable ? c.variable : "unset");
        if (c.variable) setenv(verbose_variable, c.variable, 1);
        else unsetenv(verbose_variable);
        const auto parsed = parse_run_options(c.arguments);
        // Unset before the checks: a failing ASSERT returns from the test at once and would leave
        // the variable set for later tests in this process.
        unsetenv(verbose_variable);
        ASSERT_TRUE(std::holds_alternative<RunOptions>(parsed));
        EXPECT_EQ(std::get<RunOptions>(parsed).verbose, c.verbose);
    }
    EXPECT_NE(run_options_help("p").find("--verbose"), std::string::npos);
    EXPECT_NE(run_options_help("p").find(verbose_variable), std::string::npos);
}

// A --project file must be there; the message names the path it was looked for at.
TEST(RunOptions, AProjectFlagNamingNoFileIsRefusedWithItsPath) {
    RunOptions options;
    EXPECT_FALSE(missing_project_file(options)) << "no flag, nothing to refuse";
    options.project = "surely/not/here.project";
    const auto missing = missing_project_file(options);
    ASSERT_TRUE(missing);
    // Both finds look for a part of the message, so a folder put in front of the path does not
    // matter.
    EXPECT_NE(missing->message.find("no project file at "), std::string::npos) << missing->message;
    EXPECT_NE(missing->message.find("surely/not/here.project"), std::string::npos) << missing->message;
    // A full path is the user's own: taken where it stands, outside every resource folder too.
    options.project = (std::filesystem::temp_directory_path() / "surely_not_here.project").string();
    EXPECT_TRUE(missing_project_file(options));
    // The temporary folder itself exists, so nothing is reported missing: a folder counts as
    // present.
    options.project = std::filesystem::temp_directory_path().string();
    EXPECT_FALSE(missing_project_file(options));
}

TEST(RunOptions, BadCommandLinesAreUsageErrors) {
    // Values must be valid as a whole: "2x" is refused, not read as 2.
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
