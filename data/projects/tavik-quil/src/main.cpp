// The game's entry point: reads the automated-run options and hands the engine
// its run. The game's App registers itself with the engine (app/app_factory.cpp);
// the game's folder of the source tree joins the resource folders, so that the
// shipped project is found as project/app.project.
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "interface/run_options.hpp"
#include "interface/window_handler.hpp"
#include "resources/resources.hpp"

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
    tavik::resources::add_folder(TAVIK_GAME_DIR);
    tavik::run(std::nullopt, std::get<tavik::RunOptions>(parsed));
    return 0;
}
