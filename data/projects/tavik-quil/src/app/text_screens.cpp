/*
 * Lays out two text screens in a virtual space 640 units wide and hands the items to an Overlay2d.
 * Each screen has two overloads: the one taking the engine fetches an overlay from menu_overlay,
 * passes it to the one that pushes the boxes, stars and text, then paints the result. Positions
 * are worked out from character counts times a fixed cell width, so boxes grow with their text.
 */
#include "app/text_screens.hpp"

#include <cstdint>
#include <cstddef>

#include <fmt/format.h>

#include "app/menu_overlay.hpp"
#include "app/front_end.hpp"
#include "helper/utf8.hpp"
#include "hud/style.hpp"
#include "hud/text.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::app {

namespace {

// The screens' colours are written as 0xAABBGGRR.
constexpr Rgba packed(std::uint32_t abgr) {
    // The lowest byte is red and the highest alpha: 0xff00ffff gives red 255, green 255, blue 0
    // and alpha 255, which is yellow.
    return Rgba(static_cast<std::uint8_t>(abgr & 0xffu), static_cast<std::uint8_t>((abgr >> 8) & 0xffu),
                static_cast<std::uint8_t>((abgr >> 16) & 0xffu), static_cast<std::uint8_t>(abgr >> 24));
}

constexpr Rgba box_fill = packed(0xb0220a04);
constexpr Rgba box_outline = packed(0xffa82c1c);
constexpr Rgba inner_outline = packed(0xfffc7864);
constexpr Rgba yellow = packed(0xff00ffff);
constexpr Rgba white = packed(0xffffffff);
constexpr Rgba grey = packed(0xff888888);
constexpr Rgba key_ground = packed(0xe6220a04);  // the box's colour, nearly opaque

struct StarColours {
    Rgba centre;
    Rgba tip;
    Rgba outline;
};
constexpr StarColours found_star{packed(0xffc8faff), packed(0xff00b8ff), packed(0xff004880)};
constexpr StarColours missing_star{packed(0xc0383030), packed(0xc01a1414), packed(0xff706060)};

constexpr float cell_width = 8.0f;
constexpr float cell_height = 12.0f;
constexpr float star_spacing = 22.0f;

// The outer box and, 2.5 inside it, the thin inner outline.
void draw_frame(Overlay2d& overlay, const VirtualRect& outer) {
    overlay.push_rect(OverlayAnchor::Centre, outer, box_fill, box_outline, 2.5f, 8.0f);
    // The inset equals the outer outline's 2.5, and the last value shrinks by the same amount,
    // from 8 to 5.5. The inner box has no fill, so the translucent outer fill is not laid down
    // twice.
    const VirtualRect inner{outer.x + 2.5f, outer.y + 2.5f, outer.width - 5.0f, outer.height - 5.0f};
    overlay.push_rect(OverlayAnchor::Centre, inner, Rgba(0), inner_outline, 1.0f, 5.5f);
}

void draw_centred(Overlay2d& overlay, std::string_view text, float y, Rgba colour) {
    overlay.draw_text(OverlayAnchor::Centre, hud::centred_x(text, cell_width), y, cell_width, cell_height, colour, text);
}

// The grey key at the bottom stands on a dark ground 12 wider each side: the
// level behind it (the showroom's floor and cars, a grey road) can be grey too.
void draw_menu_key(Overlay2d& overlay, std::string_view key) {
    // "P: menu" has 7 characters, so the ground is 56 + 24 = 80 wide and starts at 280. Its height
    // of 20 leaves 4 above and below the 12 high text at 460.
    const float width = cell_width * static_cast<float>(text::char_count(key)) + 24.0f;
    overlay.push_rect(OverlayAnchor::Centre, {320.0f - width / 2.0f, 456.0f, width, 20.0f}, key_ground, Rgba(0), 0.0f,
                      4.0f);
    draw_centred(overlay, key, 460.0f, grey);
}

void draw_version(Overlay2d& overlay, std::string_view version) {
    // Right-aligned by hand: the text ends at 634 whatever its length, so 6 characters of width 5
    // start at 604.
    const float x = 634.0f - 5.0f * static_cast<float>(text::char_count(version));
    overlay.draw_text(OverlayAnchor::Right, x, 468.5f, 5.0f, 7.5f, white, version);
}

}  // namespace

void draw_showroom_screen(Overlay2d& overlay, const ShowroomScreen& screen, std::string_view version) {
    const std::string title = screen.car_name ? tavik::utf8::to_upper(*screen.car_name) : std::string("Car Showroom");
    // Counted on the upper-cased title because that is the text drawn; the frame adds 16 on each
    // side of it.
    const float length = static_cast<float>(text::char_count(title));
    draw_frame(overlay, {(640.0f - cell_width * length) / 2.0f - 16.0f, 14.0f, cell_width * length + 32.0f, 32.0f});
    draw_centred(overlay, title, 22.0f, yellow);
    // With a car named, the hint goes once its timer has run out; without one it stays.
    if (!screen.car_name || screen.hint_running) draw_centred(overlay, "Enter: next car   Bksp: car before", 436.0f, white);
    if (!screen.race_menu_open) draw_menu_key(overlay, "P: menu");
    draw_version(overlay, version);
}

void draw_stars_screen(Overlay2d& overlay, const StarsScreen& screen, std::string_view version) {
    const std::size_t count = screen.found.size();
    // A level without stars gets neither frame nor counter, but still the key and the version.
    if (count > 0) {
        std::size_t found = 0;
        const float width = star_spacing * static_cast<float>(count);
        const float left = (640.0f - width) / 2.0f;
        draw_frame(overlay, {left - 10.0f, 10.0f, width + 20.0f, 46.0f});
        for (std::size_t i = 0; i < count; ++i) {
            const StarColours& colours = screen.found[i] ? found_star : missing_star;
            if (screen.found[i]) ++found;
            // The half step puts each star in the middle of its 22 wide slot: with 10 stars the
            // row is 220 wide from 210, and the centres run from 221 to 419.
            const glm::vec2 centre{(static_cast<float>(i) + 0.5f) * star_spacing + left, 28.0f};
            overlay.push_star(OverlayAnchor::Centre, centre, 9.0f, colours.centre, colours.tip, colours.outline);
        }
        // The count is above 0 here, so yellow means that the level's stars are all found.
        draw_centred(overlay, fmt::format("{}/{}", found, count), 40.0f, found == count ? yellow : white);
    }
    if (!screen.race_menu_open) draw_menu_key(overlay, "Enter / Esc: menu");
    draw_version(overlay, version);
}

void draw_showroom_screen(tavik::Engine& engine, Frontend& front, const ShowroomScreen& screen) {
    std::optional<Overlay2d> overlay = menu_overlay(engine, front);
    if (!overlay) return;
    draw_showroom_screen(*overlay, screen, front.menu.version_text);
    // Painting takes the overlay as an rvalue, so nothing may be drawn on it afterwards.
    std::move(*overlay).paint_all(engine.overlay());
}

void draw_stars_screen(tavik::Engine& engine, Frontend& front, const StarsScreen& screen) {
    std::optional<Overlay2d> overlay = menu_overlay(engine, front);
    if (!overlay) return;
    draw_stars_screen(*overlay, screen, front.menu.version_text);
    std::move(*overlay).paint_all(engine.overlay());
}

}  // namespace tavik_quil::app
