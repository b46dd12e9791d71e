#pragma once
// The arguments of tavik-quil-convert:
//   --legacy DIR [--out DIR] [--start-car NAME]
//   --sample [--out DIR] [--start-car NAME]   (our own sample installation in place of the legacy game)
//   --help, --version

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dravon_converter {

inline constexpr std::string_view command_line_usage =
    "usage: tavik-quil-convert --legacy DIR [--out DIR] [--start-car NAME]\n"
    "       tavik-quil-convert --sample [--out DIR] [--start-car NAME]\n"
    "       tavik-quil-convert --help | --version\n"
    "  --legacy DIR      the legacy game's installation to convert\n"
    "  --sample          convert the game's own small sample installation instead\n"
    "  --out DIR         the project folder to write into; by default the folder the\n"
    "                    game reads: $XDG_DATA_HOME/tavik-quil/project\n"
    "                    (~/.local/share/tavik-quil/project)\n"
    "  --start-car NAME  the legacy car placed at the start (empty: none)\n";

struct CommandLine {
    std::filesystem::path legacy;          // empty with `sample`
    bool sample = false;                   // convert the sample installation
    std::filesystem::path out;             // empty: the per-user data folder
    std::optional<std::string> start_car;  // none: the default start car; empty: no start car
    bool help = false;                     // print the usage, convert nothing
    bool version = false;                  // print the version, convert nothing
};

// The arguments after the program name; none when they do not fit the usage.
std::optional<CommandLine> parse_command_line(std::span<const std::string_view> arguments);

}  // namespace dravon_converter
