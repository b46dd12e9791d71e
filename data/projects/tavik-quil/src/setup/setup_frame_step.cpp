#include "setup/setup_frame_step.hpp"

#include <optional>
#include <string>

#include "app/app.hpp"
#include "app/frame.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::setup {

namespace {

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

}  // namespace

void start_first_run_setup(app::App& app, tavik::Engine& engine, std::uint32_t boot_scene) {
    if (app.setup_started) return;
    app.setup_started = true;
    app.setup_run = std::make_unique<SetupRun>(engine, boot_scene, standard_services());
}

void first_run_setup_step(app::App& app, app::FrameContext& frame) {
    if (!app.setup_started) {
        if (const std::optional<tavik::SceneInfo> boot = boot_scene_that_can_not_load(frame.engine)) {
            if (boot->file_path) {
                tavik::log_warning(log_target,
                                   "setup: the boot scene {} is missing or did not load - starting without it",
                                   *boot->file_path);
            } else {
                tavik::log_warning(log_target,
                                   "setup: the project {} has no scene to show - starting without the boot scene",
                                   frame.engine.project_path().value_or(""));
            }
            start_first_run_setup(app, frame.engine, boot->id);
        }
    }
    if (app.setup_run && app.setup_run->update(frame.engine)) app.setup_run.reset();
}

}  // namespace tavik_quil::setup
