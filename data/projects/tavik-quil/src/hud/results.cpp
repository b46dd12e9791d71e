/*
 * Draws the results table from the standings alone: it sorts racer indices by place, sizes a panel
 * for their number, and fills its columns from top to bottom. All positions are virtual units with
 * the centre anchor, so the table stays around x 320.
 */
#include "hud/results.hpp"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "hud/style.hpp"
#include "hud/panel.hpp"
#include "hud/text.hpp"
#include "hud/time_format.hpp"

namespace tavik_quil::hud {

namespace {
constexpr std::size_t rows_per_column = 15;
}

void draw_results(Overlay2d& overlay, const Standings& standings, bool menu_closed) {
    const std::size_t n = standings.racers.size();
    std::vector<std::size_t> order(n);
    // Indices are sorted instead of racers because time_left takes the racer's own index; the
    // stable sort keeps racers of equal place in that index order.
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return standings.racers[a].place < standings.racers[b].place;
    });

    // One row for an empty field keeps the division below from dividing by zero. With 20 racers,
    // rows is 15 and columns (20 + 14) / 15 = 2, so the panel is 600 wide and starts at x 20.
    const std::size_t rows = n == 0 ? 1 : std::min(n, rows_per_column);
    const std::size_t columns = (n + rows - 1) / rows;
    const bool several = columns > 1;
    const float column_width = several ? 300.0f : 340.0f;
    const float top = several ? 70.0f : 120.0f;
    const float width = several ? 300.0f * static_cast<float>(columns) : 340.0f;
    const float left = several ? 320.0f - 150.0f * static_cast<float>(columns) : 150.0f;
    const auto c = OverlayAnchor::Centre;

    draw_panel(overlay, c, {left, top - 16.0f, width, static_cast<float>(rows) * 20.0f + 64.0f});
    overlay.draw_text(c, 278.0f, top, 12.0f, 24.0f, cyan, "Results");
    for (std::size_t i = 0; i < n; ++i) {
        const RacerStanding& racer = standings.racers[order[i]];
        const float x = left + static_cast<float>(i / rows) * column_width;
        const float y = top + 36.0f + 20.0f * static_cast<float>(i % rows);
        const Rgba colour = racer.player ? orange : white;
        std::string time;
        if (standings.battle) {
            time = format_time(standings.battle->time_left(order[i]));
        } else {
            time = racer.finish_time ? format_time(*racer.finish_time) : "--:--:---";
        }
        overlay.draw_text(c, x + 16.0f, y, 8.0f, 16.0f, cyan, fmt::format("{}{}", racer.place, place_suffix(racer.place)));
        overlay.draw_text(c, x + 64.0f, y, 8.0f, 16.0f, colour, text::first_chars(racer.name, 16));
        overlay.draw_text(c, x + column_width - 96.0f, y, 8.0f, 16.0f, colour, time);
    }
    if (menu_closed) {
        // The panel ends at top + 48 + 20 * rows, so the hint stands 16 units beneath it.
        overlay.draw_text(c, 276.0f, top + 48.0f + 20.0f * static_cast<float>(rows) + 16.0f, 8.0f, 16.0f, cyan,
                          "Enter: menu");
    }
}

}  // namespace tavik_quil::hud
