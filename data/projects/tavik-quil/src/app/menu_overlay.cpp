/*
 * Builds the overlay and canvas the front end draws its menus with, and formats the project's
 * version text. The overlay loads the pages the canvas then checks for.
 */
#include "app/menu_overlay.hpp"

#include <fmt/format.h>

#include "level/node_extras.hpp"
#include "app/front_end.hpp"
#include "helper/ascii.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

std::optional<Overlay2d> menu_overlay(tavik::Engine& engine, Frontend& front) {
    menu::load_menu_pages(front.pages, engine, front.asset_folder, project_folder(engine));
    // Tested after the load, so a font page that has just been read counts at once.
    if (!front.pages.has(menu::MenuPicture::Font)) return std::nullopt;
    return Overlay2d::fitted({{0.0f, 0.0f}, engine.screen_size()}, front.pages.overlay_pages());
}

menu::MenuCanvas menu_canvas(Overlay2d& overlay, const Frontend& front) {
    menu::MenuCanvas canvas{overlay, front.pages.has(menu::MenuPicture::Icons),
                            front.pages.has(menu::MenuPicture::Logo), front.pages.has(menu::MenuPicture::Loading)};
    // Without the icons page, icons_size keeps its default.
    if (const auto& icons = front.pages.pages[static_cast<std::size_t>(menu::MenuPicture::Icons)]) {
        canvas.icons_size = {static_cast<float>(icons->width()), static_cast<float>(icons->height())};
    }
    return canvas;
}

// A project named " Demo " with version "1.2 " gives "Demo v1.2".
std::string version_text(const tavik::Engine& engine) {
    const tavik::ProjectData project = engine.project_info();
    return fmt::format("{} v{}", tavik::ascii::trimmed(project.name), tavik::ascii::trimmed(project.version));
}

}  // namespace tavik_quil::app
