#include "interface/run_options.hpp"

#include <charconv>

#include <fmt/format.h>

namespace tavik {

std::variant<RunOptions, ShowHelp, UsageError> parse_run_options(const std::vector<std::string>& arguments) {
    RunOptions options;
    options.arguments = arguments;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> const std::string* { return i + 1 < arguments.size() ? &arguments[++i] : nullptr; };
        if (argument == "--help" || argument == "-h") return ShowHelp{};
        if (argument == "--frames") {
            const std::string* text = value();
            if (text == nullptr) return UsageError{"--frames needs a number of frames"};
            std::uint64_t frames = 0;
            const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), frames);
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
        } else if (argument.ends_with(".project") && !argument.starts_with("-")) {
            // A bare project file, as file managers pass it.
        } else {
            return UsageError{fmt::format("unknown option '{}'", argument)};
        }
    }
    return options;
}

std::string run_options_help(const std::string& program) {
    return fmt::format(
        "usage: {} [options] [FILE.project]\n"
        "  --frames N         run N frames, then shut down as a close request would\n"
        "  --screenshot PATH  save the last frame as a picture (PNG or WebP by extension)\n"
        "  --project PATH     open this project file instead of project/app.project\n"
        "  --help             show this list\n",
        program);
}

}  // namespace tavik
