// The championship's frame steps: a confirm after the players finished the
// cup race records it, the results screens take the input while they show,
// and they are drawn over the HUD.
#include "app/app.hpp"
#include "app/frame.hpp"
#include "app/race_menu_frame.hpp"
#include "cup/championship.hpp"
#include "cup/results.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::cup {

namespace {

void record_step(app::FrameContext& frame) {
    app::App& app = frame.app;
    if (!app.cup || !app.race || app.race_menu || app.cup->state != CupState::Racing) return;
    // The key that started the race does not end it.
    if (app.frame == app.race_frame || !app::players_done(*app.race)) return;
    const pad::MenuControls& controls = app.pads.any;
    if (!controls[pad::Control::Confirm] && !controls[pad::Control::SecondConfirm]) return;
    apply_actions(app, frame.engine, app.cup->record_race(*app.race));
}

void results_step(app::FrameContext& frame) {
    app::App& app = frame.app;
    if (!results_due(app) || app.race_menu) return;
    apply_actions(app, frame.engine, app.cup->handle_results_input(app.pads.any, frame.dt));
}

void draw_step(app::FrameContext& frame) {
    app::App& app = frame.app;
    if (!results_shown(app)) return;
    app.cup_results->draw(frame.engine, *app.cup);
}

[[maybe_unused]] const bool record =
    app::register_frame_step({app::FrameSlot::RaceMenu, app::PauseRule::Runs, "cup: the race's result", record_step});
[[maybe_unused]] const bool results = app::register_frame_step(
    {app::FrameSlot::CupResults, app::PauseRule::Runs, "cup: the results screens' input", results_step});
// Named after the HUD's step, so it draws over it.
[[maybe_unused]] const bool draw = app::register_frame_step(
    {app::FrameSlot::Hud, app::PauseRule::Frozen, "hud: the championship's results", draw_step});

}  // namespace

}  // namespace tavik_quil::cup
