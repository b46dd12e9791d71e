// The game's entry point: reads the automated-run options and hands the engine
// its run. The game's own App is not registered yet, so the built-in demo runs.
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "interface/run_options.hpp"
#include "interface/window_handler.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    auto parsed = tavik::parse_run_options(arguments);
    if (std::holds_alternative<tavik::ShowHelp>(parsed)) {
        std::fputs(tavik::run_options_help(arguments.empty() ? "tavik-quil" : arguments[0]).c_str(), stdout);
        return 0;
    }
    if (const auto* error = std::get_if<tavik::UsageError>(&parsed)) {
        std::fprintf(stderr, "tavik-quil: %s\n%s", error->message.c_str(),
                     tavik::run_options_help(arguments.empty() ? "tavik-quil" : arguments[0]).c_str());
        return tavik::usage_exit_code;
    }
    tavik::run(std::nullopt, std::get<tavik::RunOptions>(parsed));
    return 0;
}
