#include "interface/app_dummy.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "helper/console_log.hpp"
#include "interface/main_interface.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::interface::app_dummy";

// The read error's text, or nothing when the file could be read.
std::optional<std::string> read_error(const char* name) {
    std::ifstream file(name, std::ios::binary);
    if (!file) return std::string(std::strerror(errno));
    return std::nullopt;
}

}  // namespace

void DemoApp::start(MainInterface& /*engine*/) {
    // Sounds are read through the resources folder and registered in the state's sound
    // store (kept in `bump` and `hit`) once both exist.
    if (auto error = read_error("resourcesLocal/sounds/bump.wav"))
        log_error(log_target, "can not load the bump sound: {}", *error);
    if (auto error = read_error("resourcesLocal/sounds/hit.wav"))
        log_error(log_target, "can not load the hit sound: {}", *error);
    // The picture load and the cone worker for the first active scene start here once
    // the engine state exists.
}

void DemoApp::update(MainInterface& /*engine*/) {
    // Borrows the engine state for writing and releases it at once, once the state exists.
}

}  // namespace tavik
