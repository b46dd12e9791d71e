// Opens the project its command line names (--project PATH, --frames N, ...)
// in the engine's window, with the engine's own demo hooks.
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "interface/run_options.hpp"
#include "interface/window_handler.hpp"
#include "resources/resources.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    const auto parsed = tavik::parse_run_options(arguments);
    const auto* options = std::get_if<tavik::RunOptions>(&parsed);
    if (options == nullptr) {
        std::fputs(tavik::run_options_help("open_project").c_str(), stderr);
        return tavik::usage_exit_code;
    }
    tavik::resources::add_folder(TAVIK_RESOURCES_DIR);
    if (const auto missing = tavik::missing_project_file(*options)) {
        std::fprintf(stderr, "open_project: %s\n", missing->message.c_str());
        return tavik::usage_exit_code;
    }
    tavik::run(std::nullopt, *options);
    return 0;
}
