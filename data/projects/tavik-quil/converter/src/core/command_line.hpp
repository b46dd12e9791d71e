#pragma once
// The arguments of tavik-quil-convert:
//   --legacy DIR [--out DIR] [--start-car NAME]
//   --sample [--out DIR] [--start-car NAME]   (our own sample installation in place of the legacy game)

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dravon_converter {

inline constexpr std::string_view command_line_usage =
    "usage: tavik-quil-convert --legacy DIR [--out DIR] [--start-car NAME]\n"
    "       tavik-quil-convert --sample [--out DIR] [--start-car NAME]\n";

struct CommandLine {
    std::filesystem::path legacy;          // empty with `sample`
    bool sample = false;                   // convert the sample installation
    std::filesystem::path out;             // empty: the per-user data folder
    std::optional<std::string> start_car;  // none: the default start car; empty: no start car
};

// The arguments after the program name; none when they do not fit the usage.
std::optional<CommandLine> parse_command_line(std::span<const std::string_view> arguments);

}  // namespace dravon_converter
