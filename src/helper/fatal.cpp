/*
 * Keeps the message in the log buffer, prints it to standard error and aborts.
 */
#include "helper/fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "helper/console_log.hpp"

namespace tavik {

void fatal(std::string_view message) {
    console_log::record(std::string(message), LogLevel::Error, false);
    // Abort need not flush streams, so pending output is pushed out first.
    std::fflush(stdout);
    std::fprintf(stderr, "\x1b[31mfatal: %.*s\x1b[0m\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace tavik
