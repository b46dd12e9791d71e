// The wrong-way icon blinks by the HUD's clock and only for a racer still driving the wrong way.

#include "hud/warning_icon.hpp"

#include <gtest/gtest.h>

#include "game/hud/overlay_reading.hpp"

namespace tavik_quil::hud {
namespace {

// Checks the blink on its own and then the icon drawn with it. The clock is in seconds; bit eight
// of its milliseconds is worth 256, so the icon is lit for 256 ms and dark for the next 256. 300
// has the bit, 600 = 512 + 88 does not, and a negative clock is dark.
TEST(WarningIcon, ShownWhileBitEightOfTheClocksMillisecondsIsSet) {
    const std::pair<double, bool> cases[] = {{0.3, true}, {0.6, false}, {0.255, false}, {0.256, true}, {0.512, false}, {-1.0, false}};
    for (const auto& [clock, lit] : cases) EXPECT_EQ(warning_icon_lit(clock), lit) << clock;
}

TEST(WarningIcon, OnlyAWrongWayRacerWithoutAFinishSeesIt) {
    struct Case {
        bool wrong_way;
        std::optional<double> finish_time;
        double clock;
        bool shown;
    };
    // Only the first case meets all three conditions; each of the others breaks a single one.
    const Case cases[] = {{true, {}, 0.3, true}, {true, {}, 0.6, false}, {false, {}, 0.3, false}, {true, 12.0, 0.3, false}};
    for (const Case& c : cases) {
        Overlay2d overlay = testing::plain_overlay();
        RacerStanding racer;
        racer.finish_time = c.finish_time;
        racer.wrong_way = c.wrong_way;
        draw_warning_icon(overlay, racer, c.clock);
        const auto& page = overlay.pages()[1];
        EXPECT_EQ(page.vertices.size(), c.shown ? 4u : 0u) << c.clock;
        // A hidden icon leaves the page empty, so there is no vertex 0 to read.
        if (!c.shown) continue;
        EXPECT_EQ(page.vertices[0].pos, glm::vec2(288, 16));
        EXPECT_EQ(page.vertices[0].uv * 256.0f, glm::vec2(129, 65));
        EXPECT_EQ(page.vertices[0].rgba, Rgba(192, 192, 192, 192));
    }
}

}  // namespace
}  // namespace tavik_quil::hud
