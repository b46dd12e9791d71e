#pragma once
// The two text screens over a level run: the car showroom's title and hints,
// and the star hunt's row of stars with its counter. Both sit in the same
// framed box and end with the version text in the bottom right corner.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hud/overlay2d.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

struct Frontend;

struct ShowroomScreen {
    std::optional<std::string> car_name;  // the current car's display name
    bool race_menu_open = false;
    bool hint_running = false;  // the run's hint timer is above 0
};

struct StarsScreen {
    std::span<const bool> found;  // one flag per star of the level
    bool race_menu_open = false;
};

// The screens' items on `overlay`, whose page 0 is the font.
void draw_showroom_screen(Overlay2d& overlay, const ShowroomScreen& screen, std::string_view version);
void draw_stars_screen(Overlay2d& overlay, const StarsScreen& screen, std::string_view version);

// Drawn with the menu's pages over the whole screen and painted, with the
// menu's version text; nothing while the font page is missing.
void draw_showroom_screen(tavik::Engine& engine, Frontend& front, const ShowroomScreen& screen);
void draw_stars_screen(tavik::Engine& engine, Frontend& front, const StarsScreen& screen);

}  // namespace tavik_quil::app
