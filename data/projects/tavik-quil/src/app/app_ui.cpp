// App::ui: the menu page over the front-end scene while the menus run.
#include "app/app.hpp"
#include "app/node_extras.hpp"
#include "hud/overlay2d.hpp"
#include "interface/engine.hpp"
#include "menu/menu_draw.hpp"

namespace tavik_quil::app {

void App::ui(tavik::Engine& engine, tavik::GuiArea& /*root*/) {
    if (!frontend || race || level_run || frontend->race_request) return;
    if (podium) {
        podium->draw(engine);
        return;
    }
    Frontend& front = *frontend;
    menu::load_menu_pages(front.pages, engine, front.asset_folder, project_folder(engine));
    if (!front.pages.has(menu::MenuPicture::Font)) return;

    const glm::vec2 screen = engine.screen_size();
    Overlay2d overlay = Overlay2d::fitted({{0.0f, 0.0f}, screen}, front.pages.overlay_pages());
    menu::MenuCanvas canvas{overlay, front.pages.has(menu::MenuPicture::Icons), front.pages.has(menu::MenuPicture::Logo)};
    if (const auto& icons = front.pages.pages[static_cast<std::size_t>(menu::MenuPicture::Icons)]) {
        canvas.icons_size = {static_cast<float>(icons->width()), static_cast<float>(icons->height())};
    }
    menu::draw_menu(canvas, front.menu, front.cars, front.tracks);
    std::move(overlay).paint_all(engine.overlay());
}

}  // namespace tavik_quil::app
