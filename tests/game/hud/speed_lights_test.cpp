// The speed lights follow the gauge at their own rates and glow by level; the
// speed read-out in mph and km/h.

#include "hud/speed_lights.hpp"

#include <gtest/gtest.h>

#include "game/hud/overlay_reading.hpp"

namespace tavik_quil::hud {
namespace {

using testing::glyphs_of;
using testing::plain_overlay;
using testing::Word;
using testing::words_at;

std::vector<RacerStanding> gauges(std::initializer_list<float> values) {
    std::vector<RacerStanding> racers;
    for (float g : values) {
        racers.emplace_back();
        racers.back().gauge = g;
    }
    return racers;
}

TEST(SpeedLights, LevelsRiseFourTimesFasterThanTheyFall) {
    std::vector<SpeedLightLevels> levels;
    update_speed_lights(levels, gauges({2.5f}), 0.1f);
    ASSERT_EQ(levels.size(), 1u);
    const float after_one[7] = {0.4f, 0.4f, 0.4f, 0, 0, 0, 0};
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(levels[0][k], after_one[k], 1e-6) << k;
    update_speed_lights(levels, gauges({2.5f}), 0.1f);
    // The light where the gauge ends stops at its fraction.
    const float after_two[7] = {0.8f, 0.8f, 0.5f, 0, 0, 0, 0};
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(levels[0][k], after_two[k], 1e-6) << k;
    update_speed_lights(levels, gauges({0.0f}), 0.1f);
    const float falling[7] = {0.7f, 0.7f, 0.4f, 0, 0, 0, 0};
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(levels[0][k], falling[k], 1e-6) << k;
    // A full gauge lights all seven; a new racer starts dark, and the list follows the field.
    update_speed_lights(levels, gauges({9.0f, 9.0f}), 10.0f);
    EXPECT_EQ(levels[0], (SpeedLightLevels{1, 1, 1, 1, 1, 1, 1}));
    update_speed_lights(levels, gauges({}), 0.1f);
    EXPECT_TRUE(levels.empty());
}

TEST(SpeedLights, TheReadOutIsPaddedToFourCharacters) {
    const std::tuple<float, bool, const char*> cases[] = {
        {10.0f, true, "  17"}, {10.0f, false, "  11"}, {0.0f, true, "   0"}, {-10.0f, false, " -11"}, {1000.0f, false, "1118"},
    };
    for (const auto& [speed, kmh, text] : cases) EXPECT_EQ(speed_read_out(speed, kmh), text) << speed << " " << kmh;
}

TEST(SpeedLights, ALightGlowsByItsLevelAndTheSpeedStandsAtTheRight) {
    // On a wide screen the lights keep to the right edge.
    Overlay2d dark({{0, 0}, {800, 480}}, 1.0f, 0.0f, {{tavik::gpu::TextureHandle{11}, {}}, {}});
    draw_speed_lights(dark, nullptr, 10.0f, true);
    const auto& shapes = dark.shapes().batches()[0].vertices;
    // Light 0: a disc of radius 7 around (499, 458) moved right by 160, at 0.45 of its dark colour.
    EXPECT_EQ(shapes[0].rgba, Rgba(41, 2, 1, 255));
    EXPECT_NEAR(shapes[0].pos.x, 659 + 7, 1e-4);
    EXPECT_NEAR(shapes[0].pos.y, 458, 1e-4);
    const auto glyphs = glyphs_of(dark);
    EXPECT_EQ(words_at(glyphs, 448), (std::vector<Word>{{736, "17"}, {760, "km/h"}}));

    SpeedLightLevels lit{};
    lit[0] = 1.0f;
    Overlay2d bright = plain_overlay();
    draw_speed_lights(bright, &lit, 10.0f, false);
    const auto& lit_shapes = bright.shapes().batches()[0].vertices;
    EXPECT_EQ(lit_shapes[0].rgba, Rgba(115, 27, 9, 255));
    // The fan's centre, up and left of the middle, at 1.6 times the colour, held to 255.
    const auto fan = std::find_if(lit_shapes.begin(), lit_shapes.end(),
                                  [](const auto& v) { return v.rgba == Rgba(255, 96, 32, 255); });
    ASSERT_NE(fan, lit_shapes.end());
    EXPECT_NEAR(fan->pos.x, 499 - 0.35f * 7, 1e-4);
    EXPECT_NEAR(fan->pos.y, 458 - 0.35f * 7, 1e-4);
    EXPECT_EQ(words_at(glyphs_of(bright), 448).back(), (Word{600, "mph"}));
}

}  // namespace
}  // namespace tavik_quil::hud
