// Target markers and flashes over the whole screen.

#include "hud/markers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/hud/overlay_reading.hpp"

namespace tavik_quil::hud {
namespace {

const tavik::overlay::OverlayRect screen{{0, 0}, {1920, 1080}};

TEST(Markers, ARingWithFourSpokesSizedByTheScreenHeight) {
    Overlay2d overlay = Overlay2d::fitted(screen, {});
    const ScreenMarker markers[] = {{0.5f, 0.5f, false}, {1.2f, 0.5f, false}, {NAN, 0.5f, true}};
    draw_markers(overlay, screen, markers, 0.0, {});
    const auto& v = overlay.shapes().batches()[0].vertices;
    ASSERT_FALSE(v.empty());
    for (const auto& vertex : v) EXPECT_EQ(vertex.rgba, Rgba(81, 230, 72, 230));
    // The ring: radius 8 units of 2.25 pixels, its stroke 1.5 units wide about it.
    float farthest = 0.0f, nearest = 1e9f;
    for (const auto& vertex : v) {
        const float d = glm::length(vertex.pos - glm::vec2(960, 540));
        farthest = std::max(farthest, d);
        nearest = std::min(nearest, d);
    }
    // The spokes reach 1.5 radii out and start half a radius in (less their half width).
    EXPECT_NEAR(farthest, std::hypot(27.0f, 1.6875f), 1e-3);
    EXPECT_NEAR(nearest, std::hypot(9.0f, 1.6875f), 0.2);
}

TEST(Markers, ALockedMarkerTurnsTheOtherWayInRed) {
    Overlay2d overlay = Overlay2d::fitted(screen, {});
    const ScreenMarker markers[] = {{0.25f, 0.25f, true}};
    const double clock = std::numbers::pi / 8;  // locked: -pi / 2, the spokes stand upright
    draw_markers(overlay, screen, markers, clock, {});
    const auto& v = overlay.shapes().batches()[0].vertices;
    for (const auto& vertex : v) EXPECT_EQ(vertex.rgba, Rgba(230, 54, 45, 230));
    // At 8 x clock = pi the ring has its plain radius; a spoke tip stands 27 pixels straight above.
    const bool tip_above = std::any_of(v.begin(), v.end(), [](const auto& vertex) {
        return std::abs(vertex.pos.y - (270 - 27)) < 1e-2 && std::abs(std::abs(vertex.pos.x - 480) - 1.6875f) < 1e-2;
    });
    EXPECT_TRUE(tip_above);
}

TEST(Markers, FlashesFillTheScreenPremultiplied) {
    Overlay2d overlay = Overlay2d::fitted(screen, {});
    draw_markers(overlay, screen, {}, 0.0, {.blue_flash = 0.5f, .white_flash = 3.0f});
    const auto& v = overlay.shapes().batches()[0].vertices;
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[0].rgba, Rgba(57, 67, 85, 85));
    EXPECT_EQ(v[4].rgba, Rgba(138, 141, 150, 150));
    Overlay2d none = Overlay2d::fitted(screen, {});
    draw_markers(none, screen, {}, 0.0, {});
    EXPECT_TRUE(none.shapes().empty());
}

}  // namespace
}  // namespace tavik_quil::hud
