#include "app/game_focus.hpp"

#include "app/frame.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

// The pointer is held while the game runs unpaused; over a menu (the in-race
// one included) and the setup a click does not capture it.
void game_focus_step(Screen screen, bool race_menu_open, FrameContext& frame) {
    if (screen == Screen::FirstRunSetup) {
        frame.engine.force_cursor_capture(false);
        return;
    }
    const bool focus = in_game(screen) && !frame.paused;
    frame.engine.force_cursor_capture(focus);
    frame.engine.allow_cursor_capture(focus && !race_menu_open);
}

}  // namespace tavik_quil::app
