/*
 * Joins the state machine to its screen: each update hands the frame's keys to setup_ and then
 * draws the state that results, except in the frame that returns the front-end scene, which draws
 * nothing.
 */
#include "setup/setup_run.hpp"

#include "helper/ascii.hpp"
#include "level/node_extras.hpp"

namespace tavik_quil::setup {

SetupRun::SetupRun(tavik::Engine& engine, std::uint32_t boot_scene, SetupServices services)
    : setup_(boot_scene, app::project_folder(engine), std::move(services)) {}

std::optional<std::uint32_t> SetupRun::update(tavik::Engine& engine) {
    const SetupSignals signals = read_signals(*engine.input());
    if (const auto front_end = setup_.update(engine, signals)) return front_end;
    screen_.draw(setup_, engine);
    return std::nullopt;
}

bool SetupRun::scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) const {
    // Until a front-end scene is awaited the optional is empty and equals no id, not even 0.
    if (setup_.frontend_scene() != scene_id) return false;
    const auto scene = engine.scene(scene_id);
    return scene && (*scene)->active && tavik::ascii::equals_ignoring_case((*scene)->name, "frontend");
}

}  // namespace tavik_quil::setup
