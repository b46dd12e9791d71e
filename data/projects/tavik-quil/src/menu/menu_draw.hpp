#pragma once
// Drawing the menu's pages on the game's 2D overlay (a virtual screen of 640
// by 480): the shared pieces (panels, titles, lists, the logo, the message box
// and the corner text) and each page's own.

#include <span>
#include <string>
#include <string_view>

#include "hud/overlay2d.hpp"
#include "menu/menu.hpp"
#include "menu/menu_pages.hpp"

namespace tavik_quil::menu {

namespace colour {
inline constexpr Rgba panel_fill{14, 14, 16, 192};
inline constexpr Rgba panel_stroke{192, 48, 40, 255};
inline constexpr Rgba orange{255, 119, 34, 255};
inline constexpr Rgba dark_orange{128, 48, 16, 255};
inline constexpr Rgba grey{136, 136, 136, 255};
inline constexpr Rgba dark_grey{68, 68, 68, 255};
inline constexpr Rgba light_blue{112, 200, 255, 255};
inline constexpr Rgba yellow{255, 255, 0, 255};
inline constexpr Rgba white{255, 255, 255, 255};
}  // namespace colour

// What a page is drawn on: the overlay and which of the menu's pictures it has.
struct MenuCanvas {
    Overlay2d& overlay;
    bool icons = false;
    bool logo = false;
    bool loading = false;  // the loading picture
    glm::vec2 icons_size{256.0f};  // texels of the icon page
};

void draw_panel(MenuCanvas& canvas, OverlayAnchor anchor, const VirtualRect& rect, Rgba fill = colour::panel_fill);
void draw_title(MenuCanvas& canvas, std::string_view text, std::size_t icon, bool with_icon);
void draw_logo(MenuCanvas& canvas, float top, float width, float alpha);
void draw_list(MenuCanvas& canvas, const Menu& menu, bool centred, float top);
void draw_centred(MenuCanvas& canvas, std::string_view text, float y, float char_width, float char_height,
                  Rgba colour);

// The current page, the message box in its place while one is shown, and the corner text.
// `tracks` is the list the page offers: the arenas when `Menu::offers_arenas`, else the tracks.
void draw_menu(MenuCanvas& canvas, const Menu& menu, std::span<const CarInfo> cars,
               std::span<const LevelEntry> tracks = {});

// The best trial times of the track at the page's track and variant (draw_tables.cpp).
void draw_best_times(MenuCanvas& canvas, const Menu& menu, std::span<const LevelEntry> tracks);
// Per track whether its race was won in each variant and its practice star found, then the cups won.
void draw_progress(MenuCanvas& canvas, const Menu& menu, std::span<const LevelEntry> tracks);
// The chosen cup's races with their variants' marks and laps, and the rules to go on and to win.
void draw_cup_summary(MenuCanvas& canvas, const Menu& menu, std::span<const LevelEntry> tracks);
// "{:02}:{:02}:{:03}" of whole minutes, seconds and milliseconds (none below 0; 0 for no number).
std::string race_time_text(double seconds);
// "1 lap", "3 laps".
std::string laps_text(std::uint32_t laps);
// "Normal", "Reversed", "Mirrored" or "Reversed Mirrored".
std::string_view variant_name(bool reversed, bool mirrored);
// The key of a track variant's records in the save: the folder, then "_reversed" and "_mirrored".
std::string variant_key(std::string_view folder, bool reversed, bool mirrored);

}  // namespace tavik_quil::menu
