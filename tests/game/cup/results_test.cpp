// The championship's results screens read back from the overlay they draw:
// the panel's width by race, the table's names, places and points, the
// bottom line and the verdicts' texts.

#include "cup/results.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/hud/overlay_reading.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "state/state.hpp"

namespace tavik_quil::cup {
namespace {

using testing::glyphs_of;
using testing::line_at;
using testing::words_at;

// A cup of `rows` rows in table order, the player first.
Cup table_of(std::size_t rows) {
    // The player is row 0 and named ANNA; the others are car1, car2 and so on. Race, tries, places
    // and points are left as Cup and CupRow start them, so each test sets only the ones it reads
    // back.
    Cup cup;
    cup.tracks.assign(content::cups[0].tracks.begin(), content::cups[0].tracks.end());
    for (std::size_t i = 0; i < rows; ++i) {
        CupRow row;
        row.name = i == 0 ? "ANNA" : "car" + std::to_string(i);
        row.car = row.name;
        row.player = i == 0;
        cup.rows.push_back(row);
        // The order holds indices into rows, not names. Here index i stands at position i, so
        // rows[2] is also the third line of the table.
        cup.order.push_back(i);
    }
    cup.state = CupState::Table;
    return cup;
}

// The left and right edge of the panel, the first shape drawn.
std::pair<float, float> panel_span(const Overlay2d& overlay) {
    const auto batches = overlay.shapes().batches();
    EXPECT_FALSE(batches.empty());
    // A failed EXPECT does not leave the function, so this return keeps batches[0] from reading an
    // empty list. The zero span then fails the width check too.
    if (batches.empty()) return {0.0f, 0.0f};
    float left = 1e9f;
    float right = -1e9f;
    // The edges are the extremes over the whole first batch, so other shapes sharing that batch do
    // no harm as long as they stay inside the panel.
    for (const auto& vertex : batches[0].vertices) {
        left = std::min(left, vertex.pos.x);
        right = std::max(right, vertex.pos.x);
    }
    return {left, right};
}

// The race index counts from 0. At race 3 the panel is 272 + 3 * 56 = 440 wide and, centred on
// 320, runs from 100 to 540.
TEST(CupResults, ThePanelWidensBy56PerRaceAndStaysCentred) {
    for (std::size_t race = 0; race < 4; ++race) {
        SCOPED_TRACE(race);
        Cup cup = table_of(8);
        cup.race = race;
        // A fresh overlay for each race keeps the shapes and glyphs of the previous pass out of
        // the readings.
        Overlay2d overlay = testing::plain_overlay();
        compose_results(overlay, cup);
        const auto [left, right] = panel_span(overlay);
        EXPECT_FLOAT_EQ(right - left, 272.0f + 56.0f * static_cast<float>(race));
        EXPECT_FLOAT_EQ((left + right) / 2.0f, 320.0f);
        if (race == 0) {
            EXPECT_FLOAT_EQ(left, 184.0f);
            EXPECT_FLOAT_EQ(right, 456.0f);
        }
        const auto header = words_at(glyphs_of(overlay), 176.0f);
        ASSERT_FALSE(header.empty());
        // The panel's left edge moves by half of each 56 it gains, and the heading keeps 16 inside
        // it: 184 and 200 at race 0, 156 and 172 at race 1.
        EXPECT_EQ(header.front(), (testing::Word{200.0f - 28.0f * static_cast<float>(race), "Car"}));
        EXPECT_EQ(header.back().text, "Pnts");
        // Between Car and Pnts stands one word for each race up to the current one: race 0 gives
        // three words, race 3 gives six.
        EXPECT_EQ(header.size(), race + 3);
    }
}

TEST(CupResults, RowsShowNamesCutToFifteenCharactersPlacesAndPoints) {
    Cup cup = table_of(4);
    // Index 1 is the second race, so rows have two place columns, at x 316 and 372.
    cup.race = 1;
    cup.rows[0].name = "ABCDEFGHIJKLMNOPQRST";
    cup.rows[0].places = {1, 4};
    cup.rows[0].points = 13;
    cup.rows[0].new_points = 3;
    // A cut at fifteen bytes would spend two on the first character and end at N; a cut at fifteen
    // characters ends at O.
    cup.rows[1].name = "\xC3\x84" "BCDEFGHIJKLMNOPQRST";  // a two-byte first character
    cup.rows[1].places = {2, 3};
    cup.rows[2].places = {3};  // no place in the second race
    // A place of 0 leaves its cell blank without shifting the next one: car3's 2nd still stands at
    // x 372, in the second column.
    cup.rows[3].places = {0, 2};
    Overlay2d overlay = testing::plain_overlay();
    compose_results(overlay, cup);
    const auto glyphs = glyphs_of(overlay);

    const auto first = words_at(glyphs, 208.0f);
    const std::vector<testing::Word> expected{
        {172.0f, "ABCDEFGHIJKLMNO"}, {316.0f, "1st"}, {372.0f, "4th"}, {432.0f, "13"}, {456.0f, "+3"}};
    EXPECT_EQ(first, expected);
    // The orange of the player's row, the green places, yellow points and red new points.
    for (const auto& glyph : glyphs) {
        // The glyphs of the whole overlay are in one list, so the row is picked by its y. Fifteen
        // letters of 8 from x 172 end at 292, which lets 300 divide the name from the places.
        if (std::abs(glyph.min.y - 208.0f) > 0.01f) continue;
        if (glyph.min.x < 300.0f) {
            EXPECT_EQ(glyph.colour, (Rgba{255, 119, 34, 255}));
        } else if (glyph.min.x >= 456.0f) {
            EXPECT_EQ(glyph.colour, (Rgba{255, 0, 0, 255}));
        }
    }
    // The cut counts characters: the first cell holds the two-byte one (not
    // drawn by the font), then fourteen letters.
    EXPECT_EQ(words_at(glyphs, 224.0f), (std::vector<testing::Word>{
                                            {180.0f, "BCDEFGHIJKLMNO"}, {316.0f, "2nd"}, {372.0f, "3rd"}, {432.0f, "00"}}));
    EXPECT_EQ(words_at(glyphs, 224.0f).size(), 4u);
    EXPECT_EQ(words_at(glyphs, 240.0f), (std::vector<testing::Word>{{172.0f, "car2"}, {316.0f, "3rd"}, {432.0f, "00"}}));
    EXPECT_EQ(words_at(glyphs, 256.0f), (std::vector<testing::Word>{{172.0f, "car3"}, {372.0f, "2nd"}, {432.0f, "00"}}));
}

TEST(CupResults, VerdictsByState) {
    struct Case {
        const char* what;
        std::size_t rows;
        CupState state;
        std::size_t race;
        std::uint32_t tries;
        std::uint32_t new_points;
        // Used for the centring check of the failed cases; the texts themselves are compared
        // through lines.
        float bottom;
        std::vector<std::pair<float, std::string>> lines;  // y and the line
    };
    const Case cases[] = {
        {"qualified, counting", 8, CupState::Table, 0, 3, 4, 360.0f,
         {{100.0f, "CONGRATULATIONS!"}, {116.0f, "YOU QUALIFIED!"}, {360.0f, ""}}},
        {"finished, counted, 20 rows", 20, CupState::Table, 3, 3, 0, 440.0f,
         {{116.0f, "CHAMPIONSHIP FINISHED!"}, {440.0f, "Press Enter to continue"}}},
        {"failed, one try", 8, CupState::Failed, 0, 1, 0, 360.0f,
         {{100.0f, "YOU FAILED TO QUALIFY!"}, {360.0f, "You have 1 Try Left.  Try Again?"}, {384.0f, "Yes      No"}}},
        {"failed, two tries", 8, CupState::Failed, 0, 2, 0, 360.0f,
         {{360.0f, "You have 2 Tries Left.  Try Again?"}}},
        {"game over", 8, CupState::GameOver, 0, 0, 0, 360.0f,
         {{100.0f, "YOU FAILED TO QUALIFY!"}, {360.0f, "Game Over!  Better Luck Next Time!"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cup cup = table_of(c.rows);
        cup.state = c.state;
        cup.race = c.race;
        cup.tries = c.tries;
        // The points go to a row that is not the player's: the first case expects an empty bottom
        // line while another car still has new points.
        cup.rows[1].new_points = c.new_points;
        Overlay2d overlay = testing::plain_overlay();
        compose_results(overlay, cup);
        const auto glyphs = glyphs_of(overlay);
        for (const auto& [y, line] : c.lines) EXPECT_EQ(line_at(glyphs, y), line) << "at y " << y;
        if (c.state == CupState::Failed) {
            const std::string line = line_at(glyphs, c.bottom);
            // Each character is 8 wide on a screen of 640. The line for two tries has 34
            // characters, 272 in all, so it starts at x 184; the one for a single try has 32 and
            // starts at 192.
            EXPECT_FLOAT_EQ(testing::line_x(glyphs, c.bottom), (640.0f - 8.0f * static_cast<float>(line.size())) / 2.0f);
        }
    }
}

TEST(CupResults, TheChosenAnswerIsHighlighted) {
    for (const std::uint64_t give_up : {0u, 1u}) {
        Cup cup = table_of(8);
        cup.state = CupState::Failed;
        cup.give_up = give_up;
        Overlay2d overlay = testing::plain_overlay();
        compose_results(overlay, cup);
        for (const auto& glyph : glyphs_of(overlay)) {
            if (std::abs(glyph.min.y - 384.0f) > 0.01f) continue;
            const bool yes = glyph.min.x < 300.0f;
            // True for Yes when give_up is 0 and for No when it is 1, so one comparison covers
            // both words in both passes.
            const bool chosen = yes == (give_up == 0);
            EXPECT_EQ(glyph.colour, chosen ? (Rgba{255, 119, 34, 255}) : (Rgba{255, 255, 255, 255}));
        }
    }
}

TEST(CupResults, AMissingFontDrawsNothingAndIsNotTriedAgain) {
    // The switch outlives this test, so it is turned back on at the end. The checks between are
    // EXPECTs, which carry on after a failure; an ASSERT could return early and leave the console
    // off for later tests.
    tavik::console_log::set_console_enabled(false);
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    CupScreen screen("no/such/folder");
    const Cup cup = table_of(8);
    screen.draw(engine, cup);
    EXPECT_TRUE(screen.font_failed());
    EXPECT_TRUE(engine.overlay().empty());
    tavik::console_log::set_console_enabled(true);
}

}  // namespace
}  // namespace tavik_quil::cup
