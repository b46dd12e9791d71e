// The label panel's gaps and colours and the "Finished" panel's rule.

#include <gtest/gtest.h>

#include "game/hud/overlay_reading.hpp"
#include "hud/finished_panel.hpp"
#include "hud/label_panel.hpp"

namespace tavik_quil::hud {
namespace {

using testing::glyphs_of;
using testing::plain_overlay;
using testing::Word;
using testing::words_at;

// Draws the label and finished panels into a plain overlay and reads the font page back as words
// and glyph colours. At scale 1 positions are whole pixels, so this lookup can compare a glyph's
// top left corner exactly. A miss records a failure and returns a zero colour, letting the
// remaining cases run. The standings come from small builders, in which a racer without a finish
// time is still driving.
Rgba colour_at(const std::vector<testing::ShownGlyph>& glyphs, glm::vec2 at) {
    for (const auto& g : glyphs)
        if (g.min == at) return g.colour;
    ADD_FAILURE() << "no glyph at " << at.x << ", " << at.y;
    return Rgba(0);
}

TEST(LabelPanel, GapsTurnFromGreenToRedOneWayAheadAndTheOtherWayBehind) {
    struct Case {
        float ahead, behind;
        Rgba ahead_colour, behind_colour;
    };
    // The colours fit a ramp over 50 units that passes yellow halfway. Ahead by 10 is a fifth of
    // the way: red is 0.2 * 510 = 102 with green still full. Behind by 10 swaps the two. A gap of
    // 90 stays at the end colour.
    const Case cases[] = {
        {10.0f, 10.0f, Rgba(102, 255, 0, 255), Rgba(255, 102, 0, 255)},
        {30.0f, 30.0f, Rgba(255, 204, 0, 255), Rgba(204, 255, 0, 255)},
        {0.0f, 90.0f, Rgba(0, 255, 0, 255), Rgba(0, 255, 0, 255)},
    };
    for (const Case& c : cases) {
        RacerStanding racer;
        racer.labels[0] = RacerLabel{"A very long name", c.ahead};
        racer.labels[1] = RacerLabel{"Behind", c.behind};
        Overlay2d overlay = plain_overlay();
        draw_label_panel(overlay, racer);
        const auto glyphs = glyphs_of(overlay);
        // The line for the racer ahead has its top at 432, the one behind at 448. The first glyph
        // of each stands for the gap's colour.
        EXPECT_EQ(colour_at(glyphs, {16, 432}), c.ahead_colour) << c.ahead;
        EXPECT_EQ(colour_at(glyphs, {16, 448}), c.behind_colour) << c.behind;
    }
    RacerStanding racer;
    // A name is cut where the panel ends, not before: "Sample Trolley" stays whole.
    racer.labels[0] = RacerLabel{"Sample Trolley 12345", 12.9f};
    Overlay2d overlay = plain_overlay();
    draw_label_panel(overlay, racer);
    // The gap drops its fraction, 12.9 to 12. The name starts at 72 and keeps 16 characters of 8
    // pixels, ending at 200, so only the "1" of "12345" is left.
    EXPECT_EQ(words_at(glyphs_of(overlay), 432),
              (std::vector<Word>{{16, "-12m"}, {72, "Sample"}, {128, "Trolley"}, {192, "1"}}));
    // With no second label its line stays empty, but the panel behind the first is still drawn.
    EXPECT_TRUE(words_at(glyphs_of(overlay), 448).empty());
    EXPECT_FALSE(overlay.shapes().empty());
}

TEST(LabelPanel, NoLabelsNoPanel) {
    Overlay2d overlay = plain_overlay();
    draw_label_panel(overlay, RacerStanding{});
    EXPECT_TRUE(overlay.shapes().empty());
    EXPECT_TRUE(overlay.pages()[0].vertices.empty());
}

RacerStanding racer(const char* name, bool player, std::uint32_t place, std::optional<double> finish_time = {}) {
    RacerStanding r;
    r.name = name;
    r.player = player;
    r.place = place;
    r.finish_time = finish_time;
    return r;
}

// Racer 0 is a player who has finished, racer 1 a player still driving and racer 2 a bot without a
// finish time.
Standings two_players() {
    Standings standings;
    standings.racers = {racer("P1", true, 2, 83.4567), racer("P2", true, 3), racer("Bot", false, 1)};
    return standings;
}

TEST(FinishedPanel, ShownToAFinishedPlayerWhileAnotherPlayerStillDrives) {
    Overlay2d overlay = plain_overlay();
    draw_finished_panel(overlay, two_players(), 0);
    const auto glyphs = glyphs_of(overlay);
    // Each line is centred on 320 with its own glyph width: 3 * 16 = 48 starts at 296, 8 * 12 = 96
    // at 272 and 9 * 8 = 72 at 284.
    EXPECT_EQ(words_at(glyphs, 120), (std::vector<Word>{{296, "2nd"}}));
    EXPECT_EQ(words_at(glyphs, 158), (std::vector<Word>{{272, "Finished"}}));
    EXPECT_EQ(words_at(glyphs, 192), (std::vector<Word>{{284, "01:23:456"}}));
}

TEST(FinishedPanel, NotShownOtherwise) {
    Standings all_through = two_players();
    all_through.racers[1].finish_time = 90.0;
    Standings over = two_players();
    over.over = true;
    // In order: the viewer is still driving, both players are through though the bot is not, the
    // race is over, the field is empty, and the index lies past the racers.
    const std::pair<Standings, std::size_t> cases[] = {
        {two_players(), 1}, {all_through, 0}, {over, 0}, {Standings{}, 0}, {two_players(), 7},
    };
    for (const auto& [standings, racer] : cases) {
        Overlay2d overlay = plain_overlay();
        draw_finished_panel(overlay, standings, racer);
        EXPECT_TRUE(overlay.shapes().empty()) << racer;
        EXPECT_TRUE(overlay.pages()[0].vertices.empty()) << racer;
    }
}

}  // namespace
}  // namespace tavik_quil::hud
