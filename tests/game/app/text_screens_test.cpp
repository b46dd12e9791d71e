// The showroom and star-hunt text screens as their overlay records them: the
// framed title sized to the car's name, the hints that come and go with the
// hint timer and the in-race menu, the stars in their found colours, the
// counter that turns yellow, and the version text in the right corner.

#include "app/text_screens.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "app/front_end.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/hud/overlay_reading.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "state/state.hpp"

namespace tavik_quil::app {
namespace {

using tavik_quil::testing::glyphs_of;
using tavik_quil::testing::line_at;
using tavik_quil::testing::line_x;
using tavik_quil::testing::plain_overlay;
using tavik_quil::testing::ShownGlyph;

const Rgba yellow(255, 255, 0, 255);
const Rgba white(255, 255, 255, 255);
const Rgba grey(136, 136, 136, 255);
const Rgba box_fill(4, 10, 34, 176);
const Rgba key_ground(4, 10, 34, 230);
const Rgba found_centre(255, 250, 200, 255);
const Rgba missing_centre(48, 48, 56, 192);

// The tops of every text line, from the top down.
std::vector<float> line_tops(const std::vector<ShownGlyph>& glyphs) {
    std::vector<float> tops;
    for (const ShownGlyph& g : glyphs)
        if (std::find(tops.begin(), tops.end(), g.min.y) == tops.end()) tops.push_back(g.min.y);
    std::sort(tops.begin(), tops.end());
    return tops;
}

// Whether the line at y has glyphs, all in `colour`.
bool line_in(const std::vector<ShownGlyph>& glyphs, float y, Rgba colour) {
    bool any = false;
    for (const ShownGlyph& g : glyphs) {
        if (g.min.y != y) continue;
        if (g.colour != colour) return false;
        any = true;
    }
    return any;
}

// Horizontal extent of the shape vertices in `colour`.
std::pair<float, float> extent_of(const Overlay2d& overlay, Rgba colour) {
    float least = 1e9f;
    float most = -1e9f;
    for (const auto& batch : overlay.shapes().batches()) {
        for (const auto& vertex : batch.vertices) {
            if (vertex.rgba != colour) continue;
            least = std::min(least, vertex.pos.x);
            most = std::max(most, vertex.pos.x);
        }
    }
    return {least, most};
}

std::size_t vertices_in(const Overlay2d& overlay, Rgba colour) {
    std::size_t count = 0;
    for (const auto& batch : overlay.shapes().batches())
        count += static_cast<std::size_t>(std::count_if(batch.vertices.begin(), batch.vertices.end(),
                                                        [&](const auto& v) { return v.rgba == colour; }));
    return count;
}

TEST(ShowroomScreen, TheCarsNameInCapitalsIsFramedToItsLengthWithHintsWhileTheTimerRuns) {
    Overlay2d overlay = plain_overlay();
    draw_showroom_screen(overlay, {.car_name = "Rc Sedan", .race_menu_open = false, .hint_running = true}, "Game v1.2");
    const auto glyphs = glyphs_of(overlay);
    EXPECT_EQ(line_at(glyphs, 22.0f), "RC SEDAN");
    EXPECT_FLOAT_EQ(line_x(glyphs, 22.0f), 288.0f);
    EXPECT_TRUE(line_in(glyphs, 22.0f, yellow));
    // Eight cells: the box runs from 320 - 32 - 16 to 320 + 32 + 16.
    const auto [left, right] = extent_of(overlay, box_fill);
    EXPECT_FLOAT_EQ(left, 272.0f);
    EXPECT_FLOAT_EQ(right, 368.0f);
    EXPECT_EQ(line_at(glyphs, 436.0f), "Enter: next car   Bksp: car before");
    EXPECT_FLOAT_EQ(line_x(glyphs, 436.0f), 184.0f);
    EXPECT_EQ(line_at(glyphs, 460.0f), "P: menu");
    EXPECT_FLOAT_EQ(line_x(glyphs, 460.0f), 292.0f);
    EXPECT_EQ(line_at(glyphs, 468.5f), "Game v1.2");
    EXPECT_FLOAT_EQ(line_x(glyphs, 468.5f), 634.0f - 45.0f);
}

TEST(ShowroomScreen, TheHintGoesWithTheTimerAndTheMenuKeyWhileTheMenuIsOpen) {
    Overlay2d overlay = plain_overlay();
    draw_showroom_screen(overlay, {.car_name = "Rc Sedan", .race_menu_open = true, .hint_running = false}, "v");
    const auto glyphs = glyphs_of(overlay);
    EXPECT_EQ(line_tops(glyphs), (std::vector<float>{22.0f, 468.5f}));

    // Without a car the title names the showroom and the hint stays.
    Overlay2d plain = plain_overlay();
    draw_showroom_screen(plain, {.car_name = std::nullopt, .race_menu_open = true, .hint_running = false}, "v");
    const auto shown = glyphs_of(plain);
    EXPECT_EQ(line_at(shown, 22.0f), "Car Showroom");
    EXPECT_EQ(line_tops(shown), (std::vector<float>{22.0f, 436.0f, 468.5f}));
}

TEST(StarsScreen, EveryStarInItsColoursAndTheCounterYellowOnlyWhenAllAreFound) {
    const std::array<bool, 3> some{true, false, true};
    Overlay2d overlay = plain_overlay();
    draw_stars_screen(overlay, {.found = some, .race_menu_open = false}, "v");
    const auto glyphs = glyphs_of(overlay);
    EXPECT_EQ(line_at(glyphs, 40.0f), "2/3");
    EXPECT_TRUE(line_in(glyphs, 40.0f, white));
    EXPECT_EQ(line_at(glyphs, 460.0f), "Enter / Esc: menu");
    EXPECT_FLOAT_EQ(line_x(glyphs, 460.0f), 252.0f);
    // Each star's fan has one centre vertex; the row of 66 is centred, the box 10 wider each side.
    EXPECT_EQ(vertices_in(overlay, found_centre), 2u);
    EXPECT_EQ(vertices_in(overlay, missing_centre), 1u);
    const auto [left, right] = extent_of(overlay, box_fill);
    EXPECT_FLOAT_EQ(left, 287.0f - 10.0f);
    EXPECT_FLOAT_EQ(right, 353.0f + 10.0f);

    const std::array<bool, 3> all{true, true, true};
    Overlay2d complete = plain_overlay();
    draw_stars_screen(complete, {.found = all, .race_menu_open = true}, "v");
    const auto counted = glyphs_of(complete);
    EXPECT_EQ(line_at(counted, 40.0f), "3/3");
    EXPECT_TRUE(line_in(counted, 40.0f, yellow));
    EXPECT_EQ(line_tops(counted), (std::vector<float>{40.0f, 468.5f}));
    EXPECT_EQ(vertices_in(complete, found_centre), 3u);
}

// Without stars only the help line on its dark ground and the version are drawn;
// with the race menu open the help line goes with its ground.
TEST(StarsScreen, WithoutStarsOnlyTheHelpLineAndTheVersionAreDrawn) {
    Overlay2d overlay = plain_overlay();
    draw_stars_screen(overlay, {.found = {}, .race_menu_open = false}, "Tavik-Quil v0.1");
    const auto glyphs = glyphs_of(overlay);
    EXPECT_EQ(line_tops(glyphs), (std::vector<float>{460.0f, 468.5f}));
    EXPECT_TRUE(line_in(glyphs, 460.0f, grey));
    // 17 cells from 252: the ground reaches 12 beyond each end, and it is the only shape.
    const auto [left, right] = extent_of(overlay, key_ground);
    EXPECT_FLOAT_EQ(left, 240.0f);
    EXPECT_FLOAT_EQ(right, 400.0f);
    std::size_t shape_vertices = 0;
    for (const auto& batch : overlay.shapes().batches()) shape_vertices += batch.vertices.size();
    EXPECT_EQ(shape_vertices, vertices_in(overlay, key_ground));

    Overlay2d open = plain_overlay();
    draw_stars_screen(open, {.found = {}, .race_menu_open = true}, "v");
    EXPECT_EQ(line_tops(glyphs_of(open)), (std::vector<float>{468.5f}));
    EXPECT_TRUE(open.shapes().empty());
}

TEST(TextScreens, TheVersionKeepsToTheRightEdgeOfAWideScreen) {
    Overlay2d overlay({{0, 0}, {1280, 480}}, 1.0f, 0.0f,
                      {{tavik::gpu::TextureHandle{11}, {}}, {tavik::gpu::TextureHandle{22}, {}}});
    draw_stars_screen(overlay, {.found = {}, .race_menu_open = true}, "ab");
    const auto glyphs = glyphs_of(overlay);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(glyphs.back().max.x, 1274.0f);
    EXPECT_FLOAT_EQ(glyphs.front().max.y - glyphs.front().min.y, 7.5f);
}

TEST(TextScreens, WithoutTheMenusFontNothingIsPainted) {
    tavik::console_log::set_console_enabled(false);
    tavik::testing_support::LogWatch log;
    tavik::Engine engine{tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make())};
    Frontend front;
    front.asset_folder = "/nonexistent/text-screens-test";
    const std::array<bool, 2> found{true, false};
    draw_stars_screen(engine, front, {.found = found, .race_menu_open = false});
    draw_showroom_screen(engine, front, {.car_name = "Rc Sedan", .race_menu_open = false, .hint_running = true});
    tavik::console_log::set_console_enabled(true);
    EXPECT_TRUE(engine.overlay().empty());
    EXPECT_TRUE(front.pages.tried);
    EXPECT_TRUE(log.saw(tavik::LogLevel::Warning, "font.png"));
}

}  // namespace
}  // namespace tavik_quil::app
