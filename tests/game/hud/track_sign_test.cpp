// The track sign's picture, fade and rule.

#include "hud/track_sign.hpp"

#include <gtest/gtest.h>

#include "game/hud/overlay_reading.hpp"

namespace tavik_quil::hud {
namespace {

// Checks the sign's alpha, its texels and when it is held back. The slide is a position between
// 640 and 0, and alpha gains two steps per unit from either end, capped at 255: 640 - 600 = 40
// gives 80, and 100 gives 200. Outside that range the sign is invisible.
TEST(TrackSign, FadesInOverTheFirst128AndOutOverTheLast128) {
    const std::pair<float, int> cases[] = {{640, 0}, {600, 80}, {512, 255}, {300, 255}, {128, 255}, {100, 200}, {0, 0}, {-5, 0}, {900, 0}};
    for (const auto& [slide, alpha] : cases) EXPECT_EQ(sign_alpha(slide), alpha) << slide;
}

TEST(TrackSign, KindsPastTheTableShowTheLastAndMirroredOnesRunBackwards) {
    Overlay2d overlay = testing::plain_overlay();
    RacerStanding racer;
    racer.shown_sign = 0;
    racer.sign_slide = 300;
    draw_track_sign(overlay, racer);
    const auto& v = overlay.pages()[1].vertices;
    ASSERT_EQ(v.size(), 4u);
    // Kind 0 is mirrored, so its left edge samples the higher texel, 127, and its right edge 65.
    // At slide 300 it is fully opaque.
    EXPECT_EQ(v[0].uv * 256.0f, glm::vec2(127, 1));
    EXPECT_EQ(v[1].uv * 256.0f, glm::vec2(65, 1));
    EXPECT_EQ(v[0].rgba, Rgba(255, 255, 255, 255));
    EXPECT_EQ(sign_texels(10).u, 193);
    EXPECT_EQ(sign_texels(99).u, 193);
}

TEST(TrackSign, GivesWayToTheWarningAndToTheFinish) {
    RacerStanding wrong_way;
    wrong_way.shown_sign = 3;
    wrong_way.wrong_way = true;
    RacerStanding finished;
    finished.shown_sign = 3;
    finished.finish_time = 10.0;
    // The default racer covers the plain case of no sign to show.
    for (const RacerStanding& racer : {wrong_way, finished, RacerStanding{}}) {
        Overlay2d overlay = testing::plain_overlay();
        draw_track_sign(overlay, racer);
        EXPECT_TRUE(overlay.pages()[1].vertices.empty());
    }
}

}  // namespace
}  // namespace tavik_quil::hud
