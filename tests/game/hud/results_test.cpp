// The results table laid out from a standings value: columns of 15 rows, the
// stable order by place, race and battle times, and an empty field.

#include "hud/results.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/hud/overlay_reading.hpp"

namespace tavik_quil::hud {
namespace {

using testing::glyphs_of;
using testing::line_at;
using testing::Word;
using testing::words_at;
using testing::plain_overlay;

Standings field_of(std::size_t n) {
    Standings standings;
    for (std::size_t i = 0; i < n; ++i) {
        RacerStanding racer;
        racer.name = fmt::format("Car{}", i + 1);
        racer.place = static_cast<std::uint32_t>(i + 1);
        standings.racers.push_back(racer);
    }
    return standings;
}

// The left edge of the first panel (the first shape's leftmost vertex).
float panel_left(const Overlay2d& overlay) {
    float left = 1e9f;
    for (const auto& v : overlay.shapes().batches()[0].vertices) left = std::min(left, v.pos.x);
    return left;
}

TEST(Results, SixteenRacersTakeTwoColumnsOfFifteenRows) {
    Overlay2d overlay = plain_overlay();
    draw_results(overlay, field_of(16), false);
    EXPECT_FLOAT_EQ(panel_left(overlay), 20);
    const auto glyphs = glyphs_of(overlay);
    EXPECT_EQ(line_at(glyphs, 70), "Results");
    // Row 15 (the 16th) starts the second column, on the first line.
    const float first_line = 70 + 36;
    EXPECT_EQ(words_at(glyphs, first_line), (std::vector<Word>{{36, "1st"}, {84, "Car1"}, {224, "--:--:---"},
                                                               {336, "16th"}, {384, "Car16"}, {524, "--:--:---"}}));
    EXPECT_EQ(words_at(glyphs, first_line + 20 * 14)[0], (Word{36, "15th"}));
    EXPECT_TRUE(words_at(glyphs, first_line + 20 * 15).empty());
}

TEST(Results, OneColumnSortsStablyByPlaceAndShowsRaceOrBattleTimes) {
    Standings standings = field_of(3);
    standings.racers[0].place = 2;
    standings.racers[1].place = 1;
    standings.racers[2].place = 2;
    standings.racers[1].finish_time = 83.4567;
    standings.racers[2].player = true;
    Overlay2d overlay = plain_overlay();
    draw_results(overlay, standings, true);
    EXPECT_FLOAT_EQ(panel_left(overlay), 150);
    const auto glyphs = glyphs_of(overlay);
    EXPECT_EQ(words_at(glyphs, 156), (std::vector<Word>{{166, "1st"}, {214, "Car2"}, {394, "01:23:456"}}));
    EXPECT_EQ(line_at(glyphs, 176).substr(0, 10), "2nd   Car1");
    EXPECT_EQ(words_at(glyphs, 196), (std::vector<Word>{{166, "2nd"}, {214, "Car3"}, {394, "--:--:---"}}));
    // The player's name and time are orange, the place cyan.
    for (const auto& g : glyphs) {
        if (g.min.y != 196) continue;
        EXPECT_EQ(g.colour, g.min.x < 214 ? Rgba(0, 255, 255, 255) : Rgba(255, 170, 34, 255)) << g.code;
    }
    EXPECT_EQ(line_at(glyphs, 120 + 48 + 60 + 16), "Enter: menu");

    standings.battle = BattleStandings{.holder = 0, .times = {33.25}, .star_pointers = {}};
    Overlay2d battle = plain_overlay();
    draw_results(battle, standings, false);
    const auto battle_glyphs = glyphs_of(battle);
    EXPECT_EQ(words_at(battle_glyphs, 176).back(), (Word{394, "00:33:250"}));
    // A racer without a hold time has the full two minutes.
    EXPECT_EQ(words_at(battle_glyphs, 156).back(), (Word{394, "02:00:000"}));
}

TEST(Results, AnEmptyFieldDrawsThePanelAndTheHeading) {
    Overlay2d overlay = plain_overlay();
    draw_results(overlay, Standings{}, true);
    const auto glyphs = glyphs_of(overlay);
    EXPECT_EQ(line_at(glyphs, 120), "Results");
    EXPECT_EQ(line_at(glyphs, 120 + 48 + 20 + 16), "Enter: menu");
    EXPECT_FLOAT_EQ(panel_left(overlay), 150);
}

}  // namespace
}  // namespace tavik_quil::hud
