#pragma once
// Command-line options of a program run on the engine, for automated runs:
// a frame count after which the program shuts down as a close request would,
// a screenshot of the last frame, the project file to open, a fixed time
// step, an input script, the random seed, the window's size and edit mode.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavik {

struct RunOptions {
    // Every argument, the program path first (a ".project" argument names the project).
    std::vector<std::string> arguments;
    std::optional<std::uint64_t> frames;
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::string> project;
    // Every frame's time step, in seconds; the frame step then also waits for
    // running loads, so a run repeats frame for frame.
    std::optional<double> fixed_dt;
    // Input events by frame number (input/input_script.hpp), applied before each frame's hooks.
    std::optional<std::filesystem::path> input_script;
    // Where the game's random generators start instead of the clock; a run
    // on a fixed time step starts them from 1 unless told otherwise.
    std::optional<std::uint32_t> seed;
    // Starts in edit mode (interface/edit_mode.hpp).
    bool edit_mode = false;
    // The console shows debug detail too (the log's in-memory buffer keeps it always).
    bool verbose = false;
    // The main window's inner size in logical units.
    std::uint32_t window_width = 1920;
    std::uint32_t window_height = 1080;
};

struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
    std::string message;
};

std::variant<RunOptions, ShowHelp, ShowVersion, UsageError> parse_run_options(const std::vector<std::string>& arguments);
std::string run_options_help(const std::string& program);
// A `--project` file the resource folders do not hold, named with the path it
// was looked for at (once the program has registered its folders).
std::optional<UsageError> missing_project_file(const RunOptions& options);

// The environment variable that, set to 1, shows debug detail on the console as --verbose does.
inline constexpr const char* verbose_variable = "TAVIK_VERBOSE";

inline constexpr std::uint32_t default_fixed_step_seed = 1;
// The largest window side the options take, in logical units.
inline constexpr std::uint32_t largest_window_side = 16384;

// The exit code of a command line the program does not understand.
inline constexpr int usage_exit_code = 2;

}  // namespace tavik
