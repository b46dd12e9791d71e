// App::ui: the menu page over the front-end scene while the menus run, and
// the in-race menu over whatever is on the screen.
#include "app/app.hpp"
#include "app/frontend_frame.hpp"
#include "app/node_extras.hpp"
#include "hud/overlay2d.hpp"
#include "interface/engine.hpp"
#include "menu/menu_draw.hpp"

namespace tavik_quil::app {

namespace {

void draw_menu_page(Frontend& front, tavik::Engine& engine) {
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

void draw_race_menu(menu::RaceMenu& race_menu, tavik::Engine& engine) {
    race_menu.load_font(engine);
    if (!race_menu.font) return;
    Overlay2d overlay = Overlay2d::fitted({{0.0f, 0.0f}, engine.screen_size()}, {race_menu.font->overlay_texture()});
    race_menu.draw(overlay);
    std::move(overlay).paint_all(engine.overlay());
}

}  // namespace

void App::ui(tavik::Engine& engine, tavik::GuiArea& /*root*/) {
    if (menu_shown(*this)) draw_menu_page(*frontend, engine);
    if (race_menu) draw_race_menu(*race_menu, engine);
}

}  // namespace tavik_quil::app
