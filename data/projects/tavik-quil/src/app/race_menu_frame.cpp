// The in-race menu's frame steps: during a race it opens on the pause keys
// (or on confirm once the players are through) and is served; without a race
// a menu left over from a level run that is gone closes.
#include "app/race_menu_frame.hpp"

#include "app/championship.hpp"
#include "app/flow.hpp"
#include "app/frame.hpp"
#include "app/frontend_frame.hpp"
#include "app/game_sounds.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "race/pad.hpp"

namespace tavik_quil::app {

// An open menu takes the whole step: it is served and the function returns, so the press that
// closes it cannot open it again in the same frame.
void race_menu_step(Flow flow, FrameContext& frame) {
    Screens& screens = flow.screens;
    if (!screens.visit || !screens.visit->race) return;
    LevelVisit& visit = *screens.visit;
    if (visit.race_menu) {
        // Carrying out a choice can leave the race and reset screens.visit, which leaves the visit
        // reference dangling; nothing after this block may use it, hence the return.
        if (const auto choice = serve_race_menu(visit.race_menu, flow.pads.any, frame.engine)) {
            if (screens.cup) {
                cup::carry_out_choice(flow, frame.engine, *choice);
            } else {
                carry_out_race_choice(flow, frame.engine, *choice);
            }
        }
        return;
    }
    if (flow.frame == visit.race->started_frame) return;  // the key that started the level
    const pad::MenuControls& controls = flow.pads.any;
    const bool done = players_done(*visit.race);
    // Once the players are through, a championship's confirm is its results'.
    if (screens.cup && (done || cup::results_due(flow))) return;
    if (done) {
        // Plain Confirm opens the menu only here; while a player is still racing it is ignored.
        if (controls[pad::Control::Confirm] || controls[pad::Control::SecondConfirm])
            open_race_menu(visit.race_menu, screens.frontend.has_value(), frame.engine, menu::RaceMenuKind::RaceOver);
    } else if (controls[pad::Control::SecondConfirm] || controls[pad::Control::EnterKey] ||
               (controls[pad::Control::Pause] && screens.frontend)) {
        open_race_menu(visit.race_menu, screens.frontend.has_value(), frame.engine,
                       screens.cup ? menu::RaceMenuKind::Championship : menu::RaceMenuKind::RaceRunning);
    }
}

void race_menu_close_step(std::optional<menu::RaceMenu>& race_menu, bool race, const std::optional<LevelRun>& run,
                          Screen screen, FrameContext&) {
    if (race || !race_menu) return;
    // A run keeps the menu only while its own screen is up, so a run that outlasts
    // Screen::LevelRun does not hold it open.
    const bool run_kept = screen == Screen::LevelRun && run && (run->stars || run->is_showroom || run->free_drive);
    if (!run_kept) race_menu.reset();
}

void open_race_menu(std::optional<menu::RaceMenu>& race_menu, bool with_front_end, tavik::Engine& engine,
                    menu::RaceMenuKind kind) {
    race_menu = menu::RaceMenu::open(kind, assets_folder(engine), with_front_end);
    if (kind != menu::RaceMenuKind::RaceOver) engine.set_game_paused(true);
    play_sound(engine, "menunext", {2.0f}, 1.0f);
}

std::optional<menu::RaceMenuChoice> serve_race_menu(std::optional<menu::RaceMenu>& race_menu,
                                                    const pad::MenuControls& controls, tavik::Engine& engine) {
    if (!race_menu) return std::nullopt;
    // The step is held by value, so its choice can still be read after the reset below destroys
    // the menu.
    const menu::RaceMenuStep step = race_menu->handle_input(menu_input(controls, {}));
    // Sounds play before the choice is looked at, so the press that closes the menu is heard too.
    for (const menu::RaceMenuSound& sound : step.sounds) play_sound(engine, sound.name, {sound.speed}, 1.0f);
    // The sentinel has to be ruled out before the cast below, which turns any other number into a
    // RaceMenuChoice unchecked.
    if (step.choice == menu::no_race_menu_choice) return std::nullopt;
    race_menu.reset();
    engine.set_game_paused(false);
    return static_cast<menu::RaceMenuChoice>(step.choice);
}

bool players_done(const RaceSession& race) {
    // Racers that are not players are passed over, so opponents still driving do not hold this up,
    // and a race without players counts as done from the start.
    for (const Racer& racer : race.racers)
        if (racer.is_player() && !racer.finish_time) return false;
    return true;
}

}  // namespace tavik_quil::app
