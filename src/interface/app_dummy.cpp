#include "interface/app_dummy.hpp"

#include "helper/console_log.hpp"
#include "interface/main_interface.hpp"
#include "resources/resources.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::interface::app_dummy";


}  // namespace

void DemoApp::start(MainInterface& /*engine*/) {
    // The bytes are registered in the state's sound store (kept in `bump` and `hit`)
    // once the engine state exists.
    if (auto bump = resources::read_file("resourcesLocal/sounds/bump.wav"); !bump)
        log_error(log_target, "can not load the bump sound: {}", bump.error().to_string());
    if (auto hit = resources::read_file("resourcesLocal/sounds/hit.wav"); !hit)
        log_error(log_target, "can not load the hit sound: {}", hit.error().to_string());
    // The picture load and the cone worker for the first active scene start here once
    // the engine state exists.
}

void DemoApp::update(MainInterface& engine) {
    // The borrow alone: a state the shell still held would end the program here.
    auto borrowed = engine.state.write();
}

}  // namespace tavik
