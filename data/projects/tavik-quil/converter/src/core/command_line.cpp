/*
 * Walks the arguments once from left to right, filling one CommandLine, and gives up with none at
 * the first argument that does not fit; a repeated option keeps its last value.
 */
#include "core/command_line.hpp"

namespace dravon_converter {

std::optional<CommandLine> parse_command_line(std::span<const std::string_view> arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view flag = arguments[i];
        if (flag == "--help" || flag == "-h" || flag == "--version") {
            // Starts from a fresh CommandLine, so options parsed earlier are dropped and later
            // arguments are never looked at.
            CommandLine asked;
            (flag == "--version" ? asked.version : asked.help) = true;
            return asked;
        }
        if (flag == "--sample") {
            line.sample = true;
            continue;
        }
        if (i + 1 >= arguments.size()) return std::nullopt;
        // The next argument is taken as it stands, even if it begins with "--".
        const std::string_view value = arguments[++i];
        if (flag == "--legacy") {
            line.legacy = value;
        } else if (flag == "--out") {
            line.out = value;
        } else if (flag == "--start-car") {
            line.start_car = std::string(value);
        } else {
            return std::nullopt;
        }
    }
    // Exactly one source: the legacy game or the sample.
    if (line.legacy.empty() == !line.sample) return std::nullopt;
    return line;
}

}  // namespace dravon_converter
