/*
 * Draws up to two rows in a panel at the bottom left, each with a signed, coloured distance and a
 * shortened name. Label 0 is the car ahead, in the upper row with a minus sign; label 1 is the car
 * behind, with a plus sign. An absent label leaves its row blank, so the other one doesn't move.
 */
#include "hud/label_panel.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "hud/style.hpp"
#include "hud/panel.hpp"
#include "hud/text.hpp"
#include "hud/time_format.hpp"

namespace tavik_quil::hud {

namespace {

// 0 for a gap of 0 m, 511 from 50 m on.
// What fits between x 72 and the panel's inner border at 8 units a character.
constexpr std::size_t label_name_chars = 16;

std::uint8_t channel(std::int64_t level) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(level, 0, 255)); }

// The level runs from one end colour through yellow to the other. For the car ahead, 10 m gives
// level 102 and (102, 255, 0), nearly green; 40 m gives level 409 and (255, 102, 0), nearly red.
// Behind, 10 m gives (255, 102, 0).
Rgba gap_colour(float distance, bool ahead) {
    const std::int64_t level = std::clamp<std::int64_t>(truncated(10.24 * static_cast<double>(distance)), 0, 511);
    if (ahead) return level < 256 ? Rgba(channel(level), 255, 0, 255) : Rgba(255, channel(511 - level), 0, 255);
    return level < 256 ? Rgba(255, channel(level), 0, 255) : Rgba(channel(511 - level), 255, 0, 255);
}

}  // namespace

void draw_label_panel(Overlay2d& overlay, const RacerStanding& racer) {
    if (!racer.labels[0] && !racer.labels[1]) return;
    const auto l = OverlayAnchor::Left;
    draw_panel(overlay, l, {8.0f, 426.0f, 200.0f, 46.0f});
    for (std::size_t k = 0; k < 2; ++k) {
        if (!racer.labels[k]) continue;
        const RacerLabel& label = *racer.labels[k];
        const bool ahead = k == 0;
        const float y = ahead ? 432.0f : 448.0f;
        const std::string gap = fmt::format("{}{}m", ahead ? '-' : '+', truncated(label.distance));
        overlay.draw_text(l, 16.0f, y, 8.0f, 16.0f, gap_colour(label.distance, ahead), gap);
        overlay.draw_text(l, 72.0f, y, 8.0f, 16.0f, white, text::first_chars(label.name, label_name_chars));
    }
}

}  // namespace tavik_quil::hud
