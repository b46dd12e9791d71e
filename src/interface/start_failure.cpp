#include "interface/start_failure.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "helper/console_log.hpp"

namespace tavik {

void fail_start(std::string_view reason, const RunOptions& options) {
    const std::string message(reason);
    // Said once, on the error stream, as a program that can not start says it; the
    // in-memory log keeps the record too.
    console_log::record(message, LogLevel::Error, false);
    std::fflush(stdout);
    std::fprintf(stderr, "error: %s\n", message.c_str());
    std::fflush(stderr);
    if (!options.frames && !options.input_script) {
        // Without a display this fails at once, and the console line stands alone.
        const std::string text = message + "\n\nThe program ends.";
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tavik can not start", text.c_str(), nullptr);
    }
    // The engine's threads and objects are left to the system, as after a crash
    // without its dump: nothing of them is half-way to a file at this point.
    std::_Exit(start_failure_exit_code);
}

}  // namespace tavik
