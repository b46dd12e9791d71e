#include "app/frame_setup.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "app/flow.hpp"
#include "app/frame.hpp"
#include "app/screen.hpp"
#include "app/front_end.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

namespace {

constexpr std::string_view log_target = "tavik_quil";
constexpr std::string_view boot_scene_name = "boot";

// The boot scene when it will never load: registered active but not loaded
// and not loading (its file was not there when the project opened, or its load
// failed). An empty info stands for a project left without any active scene (a
// boot scene file that did not read is dropped by the opening). None while the
// boot scene may still load, and for a project that shows a scene of its own.
std::optional<tavik::SceneInfo> boot_scene_that_can_not_load(const tavik::Engine& engine) {
    if (!engine.project_path()) return std::nullopt;
    if (const std::optional<tavik::SceneInfo> boot = engine.find_scene(boot_scene_name)) {
        if (boot->active && boot->load_state == tavik::Scene::NotLoaded) return boot;
        return std::nullopt;
    }
    for (const tavik::SceneInfo& info : engine.scenes())
        if (info.active) return std::nullopt;
    return tavik::SceneInfo{};
}

// The boot scene holds nothing the setup needs: without it the setup starts
// all the same, else the game would show nothing at all.
void start_without_boot_scene(Flow flow, tavik::Engine& engine) {
    const std::optional<tavik::SceneInfo> boot = boot_scene_that_can_not_load(engine);
    if (!boot) return;
    if (boot->file_path) {
        tavik::log_warning(log_target, "setup: the boot scene {} is missing or did not load - starting without it",
                           *boot->file_path);
    } else {
        tavik::log_warning(log_target, "setup: the project {} has no scene to show - starting without the boot scene",
                           engine.project_path().value_or(""));
    }
    change_screen(flow, engine, Screen::FirstRunSetup);
}

}  // namespace

void first_run_setup_step(Flow flow, FrameContext& frame) {
    Screens& screens = flow.screens;
    // Only before anything was up: a setup that ended leaves a screen behind it.
    if (screens.current == Screen::None && !screens.frontend) start_without_boot_scene(flow, frame.engine);
    if (screens.current != Screen::FirstRunSetup || !screens.setup_run) return;
    const std::optional<std::uint32_t> front_end = screens.setup_run->update(frame.engine);
    if (!front_end) return;
    enter_front_end(flow, frame.engine, *front_end);
    // A front end without its camera ends the setup all the same.
    if (screens.current == Screen::FirstRunSetup) change_screen(flow, frame.engine, Screen::None);
}

}  // namespace tavik_quil::app
