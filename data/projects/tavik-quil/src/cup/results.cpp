/*
 * Lays out the championship table and the verdict around it on a virtual overlay, then paints it.
 * CupScreen::draw secures the font, compose_results places the table first and the state's texts
 * after it, and both parts read the Cup without changing it. The row count sets the panel's height
 * and the position of the closing lines, so table and verdict fit together without passing
 * positions between them.
 */
#include "cup/results.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "hud/hud_pages.hpp"
#include "hud/text.hpp"
#include "hud/time_format.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::cup {

namespace {

constexpr Rgba panel_fill{14, 14, 16, 160};
constexpr Rgba panel_border{192, 48, 40, 255};
constexpr Rgba white{255, 255, 255, 255};
constexpr Rgba highlight{255, 119, 34, 255};
constexpr Rgba header{0, 255, 255, 255};
constexpr Rgba places_colour{0, 255, 0, 255};
constexpr Rgba points_colour{255, 255, 0, 255};
constexpr Rgba new_points_colour{255, 0, 0, 255};

constexpr auto centre = OverlayAnchor::Centre;
constexpr float cell_width = 8.0f;
constexpr float cell_height = 16.0f;
constexpr float column_width = 56.0f;
constexpr float bottom_limit = 440.0f;

void text_at(Overlay2d& overlay, float x, float y, Rgba colour, std::string_view text) {
    overlay.draw_text(centre, x, y, cell_width, cell_height, colour, text);
}

// The last text line's y: below the rows, at most 440.
float bottom_line(std::size_t rows) {
    // Three rows give 208 + 16 * 4.5 = 280; from 13 rows on the limit of 440 holds.
    return std::min(208.0f + 16.0f * (static_cast<float>(rows) + 1.5f), bottom_limit);
}

void compose_table(Overlay2d& overlay, const Cup& cup) {
    const float r = static_cast<float>(cup.race);
    const std::size_t columns = cup.race + 1;
    const float c = static_cast<float>(columns);
    // Each further race adds a column of 56 and moves the left edge by 28, so the panel stays
    // centred on 320: race 0 spans 184 to 456, race 1 spans 156 to 484.
    const float x0 = 200.0f - 28.0f * r;
    const float t = x0 + column_width * c;
    overlay.push_rect(centre, {x0 - 16.0f, 164.0f, 216.0f + column_width * c, 56.0f + 16.0f * static_cast<float>(cup.order.size())},
                      panel_fill, panel_border, 2.0f, 8.0f);

    text_at(overlay, x0, 176.0f, header, "Car");
    // A number stands 8 to the right of its column's places, over the middle of a three-character
    // text such as "1st".
    for (std::size_t i = 0; i < columns; ++i)
        text_at(overlay, x0 + 152.0f + column_width * static_cast<float>(i), 176.0f, header, fmt::format("{}", i + 1));
    text_at(overlay, t + 140.0f, 176.0f, header, "Pnts");

    for (std::size_t k = 0; k < cup.order.size(); ++k) {
        // order holds row indices in display order; rows itself is not sorted here.
        const CupRow& row = cup.rows[cup.order[k]];
        const float y = 208.0f + 16.0f * static_cast<float>(k);
        text_at(overlay, x0, y, row.player ? highlight : white, text::first_chars(row.name, shown_name_length));
        // A row may hold fewer places than there are columns; the missing ones stay blank, as a
        // place of 0 does.
        for (std::size_t i = 0; i < std::min(columns, row.places.size()); ++i) {
            const std::uint32_t place = row.places[i];
            if (place == 0) continue;
            text_at(overlay, x0 + 144.0f + column_width * static_cast<float>(i), y, places_colour,
                    fmt::format("{}{}", place, hud::place_suffix(place)));
        }
        text_at(overlay, t + 148.0f, y, points_colour, fmt::format("{:02}", row.points));
        if (row.new_points != 0) text_at(overlay, t + 172.0f, y, new_points_colour, fmt::format("+{}", row.new_points));
    }
}

void compose_verdict(Overlay2d& overlay, const Cup& cup) {
    const float b = bottom_line(cup.order.size());
    switch (cup.state) {
        case CupState::Racing: return;
        case CupState::Table: {
            text_at(overlay, 256.0f, 100.0f, white, "CONGRATULATIONS!");
            // race counts from 0, so in a cup of four races race 3 is the last and 3 + 1 < 4
            // fails.
            if (cup.race + 1 < cup.race_count()) {
                text_at(overlay, 264.0f, 116.0f, white, "YOU QUALIFIED!");
            } else {
                text_at(overlay, 232.0f, 116.0f, white, "CHAMPIONSHIP FINISHED!");
            }
            // The prompt waits until no row has new points left, so it does not show while the
            // count is still running.
            const bool counted =
                std::none_of(cup.rows.begin(), cup.rows.end(), [](const CupRow& row) { return row.new_points > 0; });
            if (counted) text_at(overlay, 228.0f, b, header, "Press Enter to continue");
            return;
        }
        case CupState::Failed: {
            text_at(overlay, 232.0f, 100.0f, white, "YOU FAILED TO QUALIFY!");
            const std::string line =
                fmt::format("You have {} {}  Try Again?", cup.tries, cup.tries == 1 ? "Try Left." : "Tries Left.");
            // Centred by characters, not bytes, since the line's length varies with the tries.
            text_at(overlay, (640.0f - cell_width * static_cast<float>(text::char_count(line))) / 2.0f, b, white, line);
            text_at(overlay, 272.0f, b + 24.0f, cup.give_up == 0 ? highlight : white, "Yes");
            text_at(overlay, 344.0f, b + 24.0f, cup.give_up == 1 ? highlight : white, "No");
            return;
        }
        case CupState::GameOver:
            text_at(overlay, 232.0f, 100.0f, white, "YOU FAILED TO QUALIFY!");
            text_at(overlay, 184.0f, b, white, "Game Over!  Better Luck Next Time!");
            return;
    }
}

}  // namespace

void compose_results(Overlay2d& overlay, const Cup& cup) {
    compose_table(overlay, cup);
    compose_verdict(overlay, cup);
}

void CupScreen::draw(tavik::Engine& engine, const Cup& cup) {
    // A failure is remembered, so a missing page is tried and logged only once per screen object.
    if (!font_ && !font_failed_) {
        tavik::Result<tavik::GuiTexture> page =
            hud::load_page(engine, folder_, "font", std::string(results_font_name));
        if (page) {
            font_ = std::move(*page);
        } else {
            tavik::log_warning(log_target, "cup: {}", page.error().to_string());
            font_failed_ = true;
        }
    }
    if (!font_) return;
    Overlay2d overlay = Overlay2d::fitted({{0.0f, 0.0f}, engine.screen_size()}, {font_->overlay_texture()});
    compose_results(overlay, cup);
    std::move(overlay).paint_all(engine.overlay());
}

}  // namespace tavik_quil::cup
