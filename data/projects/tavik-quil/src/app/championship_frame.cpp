/*
 * Carries a championship from a finished race to its results, one step at a time each frame.
 * race_result_step works while the cup is Racing, and the two results steps only once it has left
 * that state, so the cup's state decides which of them acts. An open race menu holds back both
 * input steps, but not the drawing.
 */
#include "app/championship_frame.hpp"

#include "app/championship.hpp"
#include "app/flow.hpp"
#include "app/frame.hpp"
#include "app/race_menu_frame.hpp"
#include "app/screen.hpp"
#include "cup/results.hpp"
#include "interface/engine.hpp"
#include "race/pad.hpp"

namespace tavik_quil::cup {

void race_result_step(app::Flow flow, app::FrameContext& frame) {
    app::Screens& screens = flow.screens;
    const std::optional<RaceSession>& race = screens.race();
    if (!screens.cup || !race || screens.race_menu() || screens.cup->state != CupState::Racing) return;
    // The key that started the race does not end it.
    if (flow.frame == race->started_frame || !app::players_done(*race)) return;
    const pad::MenuControls& controls = flow.pads.any;
    if (!controls[pad::Control::Confirm] && !controls[pad::Control::SecondConfirm]) return;
    apply_actions(flow, frame.engine, screens.cup->record_race(*race));
    // The results show over the race just run.
    if (screens.current == app::Screen::Race && results_due(flow))
        app::change_screen(flow, frame.engine, app::Screen::CupResults);
}

void results_input_step(app::Flow flow, app::FrameContext& frame) {
    app::Screens& screens = flow.screens;
    if (screens.current != app::Screen::CupResults || !results_due(flow) || screens.race_menu()) return;
    apply_actions(flow, frame.engine, screens.cup->handle_results_input(flow.pads.any, frame.dt));
}

void draw_results_step(app::Screen screen, const std::optional<Cup>& cup, std::optional<CupScreen>& results,
                       app::FrameContext& frame) {
    if (!results_shown(screen, cup, results)) return;
    results->draw(frame.engine, *cup);
}

}  // namespace tavik_quil::cup
