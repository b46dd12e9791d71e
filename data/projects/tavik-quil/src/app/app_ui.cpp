// App::ui: the menu page over the front-end scene while the menus run.
#include "app/app.hpp"
#include "app/menu_overlay.hpp"
#include "hud/overlay2d.hpp"
#include "interface/engine.hpp"
#include "menu/menu_draw.hpp"

namespace tavik_quil::app {

void App::ui(tavik::Engine& engine, tavik::GuiArea& /*root*/) {
    if (!frontend || race || level_run || frontend->race_request) return;
    Frontend& front = *frontend;
    front.menu.version_text = version_text(engine);
    std::optional<Overlay2d> overlay = menu_overlay(engine, front);
    if (!overlay) return;
    menu::MenuCanvas canvas = menu_canvas(*overlay, front);
    menu::draw_menu(canvas, front.menu, front.cars, front.tracks);
    std::move(*overlay).paint_all(engine.overlay());
}

}  // namespace tavik_quil::app
