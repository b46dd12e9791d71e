#pragma once
// The overlay the front end draws on: the whole screen, the menu's picture
// pages (read on first use), and the version text the screens show.

#include <optional>
#include <string>

#include "hud/overlay2d.hpp"
#include "menu/menu_draw.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

struct Frontend;

// Over the whole screen with the menu's pages; none while the font page is missing.
std::optional<Overlay2d> menu_overlay(tavik::Engine& engine, Frontend& front);
// Which of the menu's pictures `overlay` can draw.
menu::MenuCanvas menu_canvas(Overlay2d& overlay, const Frontend& front);

// "{} v{}": the open project's name and version, each without surrounding blanks.
std::string version_text(const tavik::Engine& engine);

}  // namespace tavik_quil::app
