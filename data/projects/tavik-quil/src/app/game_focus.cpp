#include "app/game_focus.hpp"

#include "app/app.hpp"
#include "app/frame.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

// The pointer is held while the game runs unpaused; over a menu (the in-race
// one included) and the setup a click does not capture it.
void game_focus_step(App& app, FrameContext& frame) {
    if (app.setup_run) {
        frame.engine.force_cursor_capture(false);
        return;
    }
    const bool focus = in_game(app) && !frame.paused;
    frame.engine.force_cursor_capture(focus);
    frame.engine.allow_cursor_capture(focus && !app.race_menu);
}

bool in_game(const App& app) { return app.race.has_value() || (app.frontend && app.level_run); }

}  // namespace tavik_quil::app
