// The options of repeatable runs: a fixed time step, an input script and a seed,
// and the command lines that are usage errors.

#include "interface/run_options.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/helper/scratch_folder.hpp"

namespace tavik {
namespace {

TEST(ScriptedRunOptions, TheTimeStepScriptAndSeedAreRead) {
    const auto folder = testing_support::scratch_folder("scripted_run_options");
    // The script has to exist before parsing, which reads it: a missing or malformed one is a
    // usage error, as the last test shows.
    testing_support::write_file(folder / "drive.input", "1 key W down\n");
    auto parsed = parse_run_options({"p", "--fixed-dt", "0.0166667", "--input-script", (folder / "drive.input").string(),
                                     "--seed", "4294967295"});
    // The streamed part runs only when the check fails, so std::get<UsageError> is not reached
    // while parsed holds RunOptions, where it would throw.
    ASSERT_TRUE(std::holds_alternative<RunOptions>(parsed)) << std::get<UsageError>(parsed).message;
    const RunOptions& options = std::get<RunOptions>(parsed);
    EXPECT_DOUBLE_EQ(*options.fixed_dt, 0.0166667);
    EXPECT_EQ(options.input_script, folder / "drive.input");
    // The largest seed accepted, 2^32 - 1; the next line takes the smallest, 0.
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_EQ(std::get<RunOptions>(parse_run_options({"p", "--seed", "0"})).seed, 0u);
    // Left out, each is absent: the clock, the player and the system time rule.
    const RunOptions plain = std::get<RunOptions>(parse_run_options({"p"}));
    EXPECT_FALSE(plain.fixed_dt || plain.input_script || plain.seed || plain.edit_mode);
    EXPECT_TRUE(std::get<RunOptions>(parse_run_options({"p", "--edit-mode"})).edit_mode);
    // A run on a fixed step repeats its draws: its seed is 1 unless given.
    EXPECT_EQ(std::get<RunOptions>(parse_run_options({"p", "--fixed-dt", "0.02"})).seed, 1u);
    // The seed stands before --fixed-dt here, so the default of 1 must not overwrite one that was
    // already read.
    EXPECT_EQ(std::get<RunOptions>(parse_run_options({"p", "--seed", "9", "--fixed-dt", "0.02"})).seed, 9u);
    const std::string help = run_options_help("p");
    // Value names such as "N" and "SECONDS" are part of the searched text, so rewording the help
    // breaks this list.
    for (const char* option : {"--frames N", "--screenshot PATH", "--project PATH", "--fixed-dt SECONDS",
                               "--input-script PATH", "--seed N", "--window-width N", "--window-height N", "--edit-mode",
                               "F9", "with the engine's own lights", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(ScriptedRunOptions, TheWindowSizeIsRead) {
    // 1 is the smallest size accepted and 16384, below, the largest; 0 and 16385 are refused in
    // the next test.
    const RunOptions options =
        std::get<RunOptions>(parse_run_options({"p", "--window-width", "320", "--window-height", "1"}));
    EXPECT_EQ(options.window_width, 320u);
    EXPECT_EQ(options.window_height, 1u);
    const RunOptions widest = std::get<RunOptions>(parse_run_options({"p", "--window-width", "16384"}));
    EXPECT_EQ(widest.window_width, 16384u);
    // Each side has its own default: giving the width alone leaves the height at 1080.
    EXPECT_EQ(widest.window_height, 1080u);
}

TEST(ScriptedRunOptions, BadValuesAreUsageErrorsThatSayWhy) {
    const auto folder = testing_support::scratch_folder("scripted_run_options");
    // The first line is well formed and the second is not, so the expected ":2:" also checks that
    // lines are counted from 1.
    testing_support::write_file(folder / "bad.input", "1 key W down\n3 key Jump up\n");
    const std::string bad_script = (folder / "bad.input").string();
    struct Case {
        std::vector<std::string> arguments;
        // A part of the expected message, not all of it: some cases spell out the sentence, others
        // only the quoted value.
        std::string message;
    };
    // The time step must be finite and above 0, which rules out "-0" and "nan" too. "1e400" is
    // beyond a double, while "1e38" still fits a float, but 60 times it is 6e38, above the float
    // limit of about 3.4e38. For --seed and --window-height an empty value is quoted as '' and a
    // missing one gets the plain "needs" text; --input-script answers both alike. The missing
    // script's case expects the system's own error text after the path.
    const Case cases[] = {
        {{"p", "--fixed-dt", "0"}, "--fixed-dt needs a time step in seconds above 0, not '0'"},
        {{"p", "--fixed-dt", "-0.01"}, "not '-0.01'"},
        {{"p", "--fixed-dt", "-0"}, "not '-0'"},
        {{"p", "--fixed-dt", "nan"}, "not 'nan'"},
        {{"p", "--fixed-dt", "inf"}, "not 'inf'"},
        {{"p", "--fixed-dt", "1e400"}, "not '1e400'"},
        {{"p", "--fixed-dt", "1e38"}, "not '1e38'"},  // 60 times it is no float
        {{"p", "--fixed-dt", "0.01s"}, "not '0.01s'"},
        {{"p", "--fixed-dt"}, "--fixed-dt needs a time step in seconds"},
        {{"p", "--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295, not '-1'"},
        {{"p", "--seed", "4294967296"}, "not '4294967296'"},
        {{"p", "--seed", "12ab"}, "not '12ab'"},
        {{"p", "--seed", ""}, "not ''"},
        {{"p", "--seed"}, "--seed needs a whole number"},
        {{"p", "--window-width", "0"}, "--window-width needs a whole number from 1 to 16384, not '0'"},
        {{"p", "--window-height", "16385"}, "--window-height needs a whole number from 1 to 16384, not '16385'"},
        {{"p", "--window-width", "-5"}, "not '-5'"},
        {{"p", "--window-width", "64.5"}, "not '64.5'"},
        {{"p", "--window-height", ""}, "not ''"},
        {{"p", "--window-height"}, "--window-height needs a whole number from 1 to 16384"},
        {{"p", "--input-script"}, "--input-script needs a file path"},
        {{"p", "--input-script", ""}, "--input-script needs a file path"},
        {{"p", "--input-script", (folder / "missing.input").string()},
         "--input-script: " + (folder / "missing.input").string() + ": No such file or directory"},
        {{"p", "--input-script", bad_script}, "--input-script: " + bad_script + ":2: 'Jump' is no key name"},
    };
    for (const Case& c : cases) {
        // Names the failing case by its last argument: the value, or the flag itself where no
        // value follows.
        SCOPED_TRACE(c.arguments.back());
        auto parsed = parse_run_options(c.arguments);
        // A case that parses ends the whole test here, since std::get below needs a UsageError; a
        // wrong message only fails its own case and the loop goes on.
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
        EXPECT_NE(std::get<UsageError>(parsed).message.find(c.message), std::string::npos)
            << std::get<UsageError>(parsed).message;
    }
}

}  // namespace
}  // namespace tavik
