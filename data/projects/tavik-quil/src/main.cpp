// The game's entry point: reads the automated-run options and hands the engine
// its run. The game's App registers itself with the engine (app/app_factory.cpp);
// the game's folder (installed, or the build folder's link to the sources) joins
// the resource folders, so that the shipped project is found as project/app.project.
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "core/game_folder.hpp"
#include "interface/run_options.hpp"
#include "interface/window_handler.hpp"
#include "resources/resources.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    const std::string program = arguments.empty() ? "tavik-quil" : arguments[0];
    auto parsed = tavik::parse_run_options(arguments);
    if (std::holds_alternative<tavik::ShowHelp>(parsed)) {
        std::fputs(tavik::run_options_help(program).c_str(), stdout);
        std::fprintf(stdout, "The game's files are looked for in %s; %s names another folder.\n",
                     dravon_converter::game_folder::searched().c_str(),
                     dravon_converter::game_folder::override_variable);
        return 0;
    }
    if (std::holds_alternative<tavik::ShowVersion>(parsed)) {
        std::fputs("tavik-quil " TAVIK_VERSION "\n", stdout);
        return 0;
    }
    if (const auto* error = std::get_if<tavik::UsageError>(&parsed)) {
        std::fprintf(stderr, "tavik-quil: %s\n%s", error->message.c_str(), tavik::run_options_help(program).c_str());
        return tavik::usage_exit_code;
    }
    const auto& options = std::get<tavik::RunOptions>(parsed);
    if (const auto folder = dravon_converter::game_folder::find()) {
        tavik::resources::add_folder(folder->string());
    } else if (!options.project) {
        std::fprintf(stderr, "tavik-quil: the game's files are in none of %s: reinstall, or name their folder in %s\n",
                     dravon_converter::game_folder::searched().c_str(),
                     dravon_converter::game_folder::override_variable);
        return 1;
    }
    // A project named by the flag must be there; a bare ".project" argument, as a file
    // manager passes it, opens what it can.
    if (const auto missing = tavik::missing_project_file(options)) {
        std::fprintf(stderr, "tavik-quil: %s\n", missing->message.c_str());
        return tavik::usage_exit_code;
    }
    tavik::run(std::nullopt, options);
    return 0;
}
