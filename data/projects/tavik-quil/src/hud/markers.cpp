/*
 * Draws the target rings and the screen flashes as shapes in real screen pixels, past the virtual
 * mapping of Overlay2d. The rings come first and the flashes after them, so a flash tints the
 * rings too. Movement is computed from the clock alone, so no state is kept between frames.
 */
#include "hud/markers.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavik_quil::hud {

namespace overlay = tavik::overlay;

namespace {

// A colour at an alpha of level (at most 1) times `most`, premultiplied with rounding.
Rgba flash_colour(float level, float r, float g, float b, float most) {
    // A level of 0.5 with most at 170 gives alpha 85, and a red of 170 becomes 170 * 85 / 255,
    // rounded to 57. The level must not be negative; callers pass only levels above 0.
    const float alpha = std::trunc(std::min(level, 1.0f) * most);
    const auto channel = [&](float c) { return static_cast<std::uint8_t>(std::round(c * alpha / 255.0f)); };
    return {channel(r), channel(g), channel(b), static_cast<std::uint8_t>(alpha)};
}

}  // namespace

void draw_markers(Overlay2d& overlay, const overlay::OverlayRect& screen, std::span<const ScreenMarker> markers,
                  double clock, const ScreenFlashes& flashes) {
    const glm::vec2 size = screen.max - screen.min;
    // On a screen 960 pixels high the unit is 2, so the ring's radius is 16 pixels and swings by a
    // tenth either way.
    const float unit = size.y / 480.0f;
    const float t = static_cast<float>(clock);
    const float radius = unit * 8.0f * (1.0f + 0.1f * std::sin(8.0f * t));
    for (const ScreenMarker& marker : markers) {
        const glm::vec2 at = screen.min + glm::vec2(marker.x, marker.y) * size;
        // Written as a negated range test so that a position that is not a number is skipped as
        // well.
        if (!(at.x >= screen.min.x && at.x <= screen.max.x && at.y >= screen.min.y && at.y <= screen.max.y)) continue;
        const overlay::Stroke stroke{unit * 1.5f, marker.locked ? Rgba(230, 54, 45, 230) : Rgba(81, 230, 72, 230)};
        overlay.shapes().add_circle(at, radius, Rgba(0), stroke);
        // Locked markers turn the other way and faster, 4 radians a second against 3.
        const float turn = marker.locked ? -4.0f * t : 3.0f * t;
        for (int k = 0; k < 4; ++k) {
            const float angle = turn + static_cast<float>(k) * std::numbers::pi_v<float> / 2.0f;
            const glm::vec2 direction(std::cos(angle), std::sin(angle));
            overlay.shapes().add_line(at + 0.5f * radius * direction, at + 1.5f * radius * direction, stroke);
        }
    }
    if (flashes.blue_flash > 0.0f) overlay.shapes().add_rect(screen, flash_colour(flashes.blue_flash, 170, 200, 255, 170));
    if (flashes.white_flash > 0.0f) overlay.shapes().add_rect(screen, flash_colour(flashes.white_flash, 235, 240, 255, 150));
}

}  // namespace tavik_quil::hud
