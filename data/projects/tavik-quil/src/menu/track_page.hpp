#pragma once
// The track page: the track (or, in a battle tag, the arena) at the page's
// cursor with the race it would start, its variant and the records the save
// holds for that variant.

#include <span>
#include <string>
#include <string_view>

#include "menu/menu_draw.hpp"

namespace tavik_quil::menu {

// "m:ss" of whole seconds: the battle's holding time.
std::string hold_time_text(double seconds);

// `tracks` is the list the page offers in the menu's mode.
void draw_track_page(MenuCanvas& canvas, const Menu& menu, std::span<const LevelEntry> tracks);

}  // namespace tavik_quil::menu
