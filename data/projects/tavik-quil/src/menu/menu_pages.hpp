#pragma once
// The menu's picture pages: the bitmap font, the title icons, the logo and the
// loading picture, read on the first draw and registered as GUI textures named
// "dravon_menu_" and the page's word. A page that fails is logged once and left
// out; without the font nothing is drawn.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "interface/engine.hpp"

namespace tavik_quil::menu {

// The overlay's page numbers of the menu pages; the font is page 0, as the overlay's text needs.
enum class MenuPicture : std::size_t { Font = 0, Icons = 1, Logo = 2, Loading = 3 };
inline constexpr std::size_t menu_picture_count = 4;

// The logo: a transparent picture named after the program, in the project folder.
inline constexpr std::string_view logo_file = "tavik-quil_alpha.png";

struct MenuPages {
    std::array<std::optional<tavik::GuiTexture>, menu_picture_count> pages;
    bool tried = false;
    bool failed = false;  // some page could not be read; it is not tried again

    bool has(MenuPicture picture) const { return pages[static_cast<std::size_t>(picture)].has_value(); }
    // One overlay page per picture; a missing one stands in as the font page and receives nothing.
    std::vector<tavik::overlay::OverlayTexture> overlay_pages() const;
};

// Reads the pages once: the font, icons and loading picture from `asset_folder`/gfx, the logo from `project_folder`.
void load_menu_pages(MenuPages& pages, tavik::Engine& engine, const std::string& asset_folder,
                     const std::string& project_folder);

}  // namespace tavik_quil::menu
