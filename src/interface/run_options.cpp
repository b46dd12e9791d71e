/*
 * Turns the command line into RunOptions, or into a reason not to run: help, version or a usage
 * error. One pass over the arguments stops at the first of these, with small helpers that accept a
 * number only if the whole text is one. The environment and the default seed are applied after
 * that pass, so the order of the options does not affect them. Whether the named project exists is
 * a separate question, answered by missing_project_file from finished options.
 */
#include "interface/run_options.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <limits>

#include <fmt/format.h>

#include "input/input_script.hpp"
#include "resources/resources.hpp"

namespace tavik {

namespace {

// A time step in seconds: a finite number above 0 whose frame factor (60 per second) is finite too.
std::optional<double> time_step(const std::string& text) {
    // from_chars ignores the locale and stops at the first character that does not fit, so the end
    // is compared too: "0.016s" is refused, as is an empty text.
    double seconds = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // from_chars also reads "inf" and "nan", which the finite test drops. The last test guards the
    // frame factor: 1e38 seconds fits a float, but 60 times that does not.
    if (!std::isfinite(seconds) || !(seconds > 0.0) || seconds * 60.0 > std::numeric_limits<float>::max())
        return std::nullopt;
    return seconds;
}

// A window side in logical units: a whole number from 1 to the largest the window system takes.
std::optional<std::uint32_t> window_side(const std::string* text) {
    std::uint32_t side = 0;
    // A null text means the option was the last argument. It gives the same empty result as a bad
    // number, and the caller tells the two apart for its message.
    if (text == nullptr) return std::nullopt;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), side);
    if (text->empty() || error != std::errc{} || end != text->data() + text->size()) return std::nullopt;
    if (side < 1 || side > largest_window_side) return std::nullopt;
    return side;
}

// The whole unsigned 32-bit range is valid, 0 included. "-1" is refused because from_chars takes
// no sign for unsigned types, and 4294967296 because it overflows.
std::optional<std::uint32_t> seed_number(const std::string& text) {
    std::uint32_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return seed;
}

}  // namespace

// The first decisive argument wins: "--help --frames 0" shows the help, "--frames 0 --help"
// reports the bad number. An option given twice keeps its last value.
std::variant<RunOptions, ShowHelp, ShowVersion, UsageError> parse_run_options(const std::vector<std::string>& arguments) {
    RunOptions options;
    // The arguments are kept whole because a bare project file is only let through by the loop;
    // find_project_file picks it out of this list later.
    options.arguments = arguments;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Fetching a value also moves i past it, so the loop does not read it again as an option.
        // Call it once per option; null means that no argument is left.
        auto value = [&]() -> const std::string* { return i + 1 < arguments.size() ? &arguments[++i] : nullptr; };
        if (argument == "--help" || argument == "-h") return ShowHelp{};
        if (argument == "--version") return ShowVersion{};
        if (argument == "--frames") {
            const std::string* text = value();
            if (text == nullptr) return UsageError{"--frames needs a number of frames"};
            std::uint64_t frames = 0;
            const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), frames);
            // A sign, trailing characters, a number too large for 64 bits and 0 all end in the
            // same message.
            if (error != std::errc{} || end != text->data() + text->size() || frames == 0)
                return UsageError{fmt::format("--frames needs a positive whole number, not '{}'", *text)};
            options.frames = frames;
        } else if (argument == "--screenshot") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return UsageError{"--screenshot needs a file path"};
            options.screenshot = *text;
        } else if (argument == "--project") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return UsageError{"--project needs a project file"};
            options.project = *text;
        } else if (argument == "--fixed-dt") {
            const std::string* text = value();
            if (text == nullptr) return UsageError{"--fixed-dt needs a time step in seconds"};
            options.fixed_dt = time_step(*text);
            if (!options.fixed_dt)
                return UsageError{fmt::format("--fixed-dt needs a time step in seconds above 0, not '{}'", *text)};
        } else if (argument == "--input-script") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return UsageError{"--input-script needs a file path"};
            // Read now, so that a broken script ends the run before a window opens.
            if (auto script = input::read_input_script(*text); !script)
                return UsageError{fmt::format("--input-script: {}", script.error().to_string())};
            // Only the path is kept; the script parsed above served as a check and is dropped.
            options.input_script = *text;
        } else if (argument == "--seed") {
            const std::string* text = value();
            if (text == nullptr) return UsageError{"--seed needs a whole number from 0 to 4294967295"};
            options.seed = seed_number(*text);
            // The test is for an absent number, not for 0, so "--seed 0" counts as given and is
            // not replaced by the fixed-step default below.
            if (!options.seed)
                return UsageError{fmt::format("--seed needs a whole number from 0 to 4294967295, not '{}'", *text)};
        } else if (argument == "--edit-mode") {
            options.edit_mode = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--window-width" || argument == "--window-height") {
            const std::string* text = value();
            // A missing value is passed on as null, so one message serves both faults and quotes
            // the text only when there is one.
            const std::optional<std::uint32_t> side = window_side(text);
            if (!side)
                return UsageError{fmt::format("{} needs a whole number from 1 to {}{}", argument, largest_window_side,
                                              text ? fmt::format(", not '{}'", *text) : std::string())};
            (argument == "--window-width" ? options.window_width : options.window_height) = *side;
        } else if (argument.ends_with(".project") && !argument.starts_with("-")) {
            // A bare project file, as file managers pass it.
        } else {
            // Other bare file names end up here as well, since only those ending in ".project" are
            // let through.
            return UsageError{fmt::format("unknown option '{}'", argument)};
        }
    }
    // The variable can switch the detail on but not off: exactly "1" counts, and any other value
    // leaves --verbose as the command line set it.
    if (const char* verbose = std::getenv(verbose_variable); verbose != nullptr && std::string_view(verbose) == "1")
        options.verbose = true;
    // A repeatable run repeats its random draws too.
    if (options.fixed_dt && !options.seed) options.seed = default_fixed_step_seed;
    return options;
}

// The window size and the fixed-step seed are written into the text as plain numbers, so a changed
// default must be changed here by hand. Only the program name and the variable's name are filled
// in.
std::string run_options_help(const std::string& program) {
    return fmt::format(
        "usage: {} [options] [FILE.project]\n"
        "  --frames N         run N frames, then shut down as a close request would\n"
        "  --screenshot PATH  save the last frame as a picture (PNG or WebP by extension)\n"
        "  --project PATH     open this project file instead of project/app.project\n"
        "  --fixed-dt SECONDS advance every frame by this time step and wait for loads,\n"
        "                     so that a run repeats frame for frame\n"
        "  --input-script PATH  feed the input events of this file, by frame number\n"
        "  --seed N           start the game's random generators from N, not the clock\n"
        "                     (1 under --fixed-dt)\n"
        "  --window-width N   the window's inner width in logical units (1920)\n"
        "  --window-height N  the window's inner height in logical units (1080)\n"
        "  --edit-mode        start in edit mode, which F9 switches on and off: the game\n"
        "                     holds, a click picks a node for the node window and\n"
        "                     F1 to F5 switch the debug views (F1: off, node boxes and\n"
        "                     gizmos, with colliders, with the engine's own lights)\n"
        "  --verbose          show debug detail on the console too (or set {}=1)\n"
        "  --version          print the program's version\n"
        "  --help             show this list\n"
        "Warnings and errors are coloured on a terminal; written elsewhere, their lines\n"
        "begin with \"warning:\" and \"error:\".\n",
        program, verbose_variable);
}

// An empty result means there is nothing to object to. Only --project is checked: a bare project
// file passes unexamined, and if it can not be opened later, that is logged and the run goes on.
std::optional<UsageError> missing_project_file(const RunOptions& options) {
    if (!options.project) return std::nullopt;
    // A full path on the command line is the user's own, not a resource name: it is looked at as it stands.
    std::error_code error;
    // The error_code overload keeps exists from throwing; a path that can not be examined counts
    // as missing.
    const std::filesystem::path named(*options.project);
    if (named.is_absolute() ? std::filesystem::exists(named, error) : resources::exists(*options.project))
        return std::nullopt;
    // The message shows where the name was looked for, or the name as given when it does not
    // resolve.
    const Result<std::string> path = resources::resolve_path(*options.project);
    return UsageError{fmt::format("--project: no project file at {}", path ? *path : *options.project)};
}

}  // namespace tavik
