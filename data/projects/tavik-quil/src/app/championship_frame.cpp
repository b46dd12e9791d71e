#include "app/championship_frame.hpp"

#include "app/app.hpp"
#include "app/frame.hpp"
#include "app/screen.hpp"
#include "app/race_menu_frame.hpp"
#include "app/championship.hpp"
#include "cup/results.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::cup {

void race_result_step(app::App& app, app::FrameContext& frame) {
    if (!app.cup || !app.race || app.race_menu || app.cup->state != CupState::Racing) return;
    // The key that started the race does not end it.
    if (app.frame == app.race->started_frame || !app::players_done(*app.race)) return;
    const pad::MenuControls& controls = app.pads.any;
    if (!controls[pad::Control::Confirm] && !controls[pad::Control::SecondConfirm]) return;
    apply_actions(app, frame.engine, app.cup->record_race(*app.race));
    // The results show over the race just run.
    if (app.screen == app::Screen::Race && results_due(app)) app::change_screen(app, frame.engine, app::Screen::CupResults);
}

void results_input_step(app::App& app, app::FrameContext& frame) {
    if (app.screen != app::Screen::CupResults || !results_due(app) || app.race_menu) return;
    apply_actions(app, frame.engine, app.cup->handle_results_input(app.pads.any, frame.dt));
}

void draw_results_step(app::Screen screen, const std::optional<Cup>& cup, std::optional<CupScreen>& results,
                       app::FrameContext& frame) {
    if (!results_shown(screen, cup, results)) return;
    results->draw(frame.engine, *cup);
}

}  // namespace tavik_quil::cup
