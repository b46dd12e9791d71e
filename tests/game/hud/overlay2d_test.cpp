// The overlay on the virtual 640 by 480 screen over the engine's real overlay
// list: the font page's texels, the text cells, the anchors and the lower
// offset, the rounded corners, and the order in which shapes and pages paint.

#include "hud/overlay2d.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/hud/overlay_reading.hpp"
#include "hud/text.hpp"

namespace tavik_quil {
namespace {

using tavik::overlay::OverlayList;
using tavik::overlay::OverlayTexture;
using testing::glyphs_of;
using testing::plain_overlay;

// Fills overlays in virtual units and checks what comes out as screen pixels, texels and draw
// batches. Glyphs land in page 0, quads and markers in page 1, while rectangles and stars collect
// apart in shapes(). Pages and shapes can be read as soon as something is pushed. Painting is
// called on a moved overlay, so those tests look only at the list afterwards, where the texture
// ids 11 and 22 tell the two pages apart.
const Rgba white(255, 255, 255, 255);

// One printable character and the top left texel its quad must sample, in texels of the 256-wide
// page rather than in 0 to 1.
struct GlyphTexels {
    const char* text;
    float u, v;
};

class FontTexels : public ::testing::TestWithParam<GlyphTexels> {};

// The cases sit at row ends and at the last glyph. '~' is 93 past '!', so it falls in row 2,
// column 29: u = 29 * 8 + 0.5 = 232.5 and v = 2 * 16 = 32.
TEST_P(FontTexels, AGlyphSamplesItsCellHalfATexelInAndSevenWide) {
    Overlay2d overlay = plain_overlay();
    overlay.draw_text(OverlayAnchor::Left, 0, 0, 8, 16, white, GetParam().text);
    const auto& page = overlay.pages()[0];
    ASSERT_EQ(page.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(page.vertices[0].uv.x * 256, GetParam().u);
    EXPECT_FLOAT_EQ(page.vertices[0].uv.y * 256, GetParam().v);
    // Vertex 3 is the bottom right corner. Seven texels from a half-texel start leave half a texel
    // of the cell unused on either side; the height takes all 16.
    EXPECT_FLOAT_EQ(page.vertices[3].uv.x * 256, GetParam().u + 7);
    EXPECT_FLOAT_EQ(page.vertices[3].uv.y * 256, GetParam().v + 16);
}

INSTANTIATE_TEST_SUITE_P(Overlay2d, FontTexels,
                         ::testing::Values(GlyphTexels{"!", 0.5f, 0}, GlyphTexels{"@", 248.5f, 0},
                                           GlyphTexels{"A", 0.5f, 16}, GlyphTexels{"~", 232.5f, 32}));

TEST(Overlay2d, TextAdvancesOneCellPerCharacterAndDrawsOnlyPrintableAscii) {
    Overlay2d overlay = plain_overlay();
    overlay.draw_text(OverlayAnchor::Left, 100, 10, 8, 16, white, "A B");
    // A two-byte character takes one cell, like the space and the control character.
    overlay.draw_text(OverlayAnchor::Left, 100, 40, 8, 16, white, "\xC3\xA9Z\tQ");
    const auto glyphs = glyphs_of(overlay);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[0].code, 'A');
    EXPECT_FLOAT_EQ(glyphs[0].min.x, 100);
    EXPECT_EQ(glyphs[1].code, 'B');
    // The space draws no quad but still moves the pen: A at 100, the space at 108, B at 116.
    EXPECT_FLOAT_EQ(glyphs[1].min.x, 116);
    EXPECT_EQ(glyphs[1].max, glm::vec2(124, 26));
    EXPECT_EQ(glyphs[2].code, 'Z');
    EXPECT_FLOAT_EQ(glyphs[2].min.x, 108);
    EXPECT_EQ(glyphs[3].code, 'Q');
    EXPECT_FLOAT_EQ(glyphs[3].min.x, 124);
}

TEST(Overlay2d, AQuadTakesItsTexelsOverTheWholePageAndANegativeWidthMirrors) {
    Overlay2d overlay = plain_overlay();
    // The texel rectangle is a corner and a size, so the right edge samples 127 - 62 = 65. Only
    // the texels mirror; the screen rectangle still runs from 10 to 74.
    overlay.push_quad(1, OverlayAnchor::Left, {10, 20, 64, 64}, {127, 1, -62, 62}, white);
    const auto& v = overlay.pages()[1].vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].uv * 256.0f, glm::vec2(127, 1));
    EXPECT_EQ(v[1].uv * 256.0f, glm::vec2(65, 1));
    EXPECT_EQ(v[2].uv * 256.0f, glm::vec2(127, 63));
    EXPECT_EQ(v[1].pos, glm::vec2(74, 20));
    EXPECT_EQ(v[2].pos, glm::vec2(10, 84));
    // Vertices go top left, top right, bottom left, bottom right, and the two triangles share the
    // edge from 1 to 2.
    EXPECT_EQ(overlay.pages()[1].indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
}

TEST(Overlay2d, AWideWindowKeepsTheHeightAndSpreadsTheAnchors) {
    // The smaller quotient wins: 1920 / 640 = 3 against 1080 / 480 = 2.25. The height is then used
    // up, which leaves no lower offset.
    const OverlayFit fit = fit_overlay({1920, 1080});
    EXPECT_FLOAT_EQ(fit.scale, 2.25f);
    EXPECT_FLOAT_EQ(fit.lower_offset, 0);
    const Overlay2d overlay = Overlay2d::fitted({{0, 0}, {1920, 1080}}, {});
    // Centre measures from the middle of the window and Right from its right edge: 1920 - (640 -
    // 624) * 2.25 = 1884. Left is plain scaling, 16 * 2.25 = 36.
    EXPECT_FLOAT_EQ(overlay.map_x(OverlayAnchor::Centre, 320), 960);
    EXPECT_FLOAT_EQ(overlay.map_x(OverlayAnchor::Right, 624), 1884);
    EXPECT_FLOAT_EQ(overlay.map_x(OverlayAnchor::Left, 16), 36);
}

TEST(Overlay2d, ATallWindowPushesTheLowerHalfDownToTheBottom) {
    // Here the width limits the scale to 1, and the spare height, 960 - 480, becomes the offset
    // for everything from y = 240 down.
    const OverlayFit fit = fit_overlay({640, 960});
    EXPECT_FLOAT_EQ(fit.scale, 1);
    EXPECT_FLOAT_EQ(fit.lower_offset, 480);
    const Overlay2d overlay = Overlay2d::fitted({{0, 0}, {640, 960}}, {});
    EXPECT_FLOAT_EQ(overlay.map_y(239), 239);
    // 240 itself already belongs to the lower half, so neighbouring units 239 and 240 end up 481
    // pixels apart.
    EXPECT_FLOAT_EQ(overlay.map_y(240), 720);
    // Each corner of a rectangle across the middle takes its own side: it stretches.
    const auto rect = overlay.map_rect(OverlayAnchor::Left, {0, 200, 10, 80});
    EXPECT_FLOAT_EQ(rect.min.y, 200);
    EXPECT_FLOAT_EQ(rect.max.y, 760);
    // A quotient that is no number gives way to the other.
    EXPECT_FLOAT_EQ(fit_overlay({NAN, 960}).scale, 2);
}

// The first outline point of a rounded rectangle lies on its left edge, one radius down.
float first_corner_radius(const OverlayList& list, float top) { return list.batches()[0].vertices[0].pos.y - top; }

TEST(Overlay2d, CornerRadiiScaleRoundToWholePixelsAndStopAt255) {
    // 8 * 40 = 320 pixels is over the limit of 255, though the rectangle, 4000 pixels a side, has
    // room for it.
    Overlay2d large({{0, 0}, {25600, 19200}}, 40.0f, 0.0f, {});
    large.push_rect(OverlayAnchor::Left, {0, 0, 100, 100}, white, Rgba(0), 0, 8);
    OverlayList large_list;
    std::move(large).paint_all(large_list);
    EXPECT_FLOAT_EQ(first_corner_radius(large_list, 0), 255);

    // 8 * 0.1 = 0.8 pixels rounds up to 1; cutting off the fraction would give a square corner.
    Overlay2d small({{0, 0}, {64, 48}}, 0.1f, 0.0f, {});
    small.push_rect(OverlayAnchor::Left, {0, 0, 640, 480}, white, Rgba(0), 0, 8);
    OverlayList small_list;
    std::move(small).paint_all(small_list);
    EXPECT_NEAR(first_corner_radius(small_list, 0), 1, 1e-4);
}

TEST(Overlay2d, ShapesPaintBeneathThePagesAndEachPageOnceInTheOrderAsked) {
    Overlay2d overlay = plain_overlay();
    overlay.draw_text(OverlayAnchor::Left, 0, 0, 8, 16, white, "AB");
    overlay.push_quad(1, OverlayAnchor::Left, {0, 0, 8, 8}, {0, 0, 8, 8}, white);
    overlay.push_rect(OverlayAnchor::Left, {0, 0, 50, 50}, Rgba(10, 10, 10, 255), Rgba(0), 0, 0);
    OverlayList list;
    // The repeated 1 paints nothing more and 5, which names no page, is passed over. Page 0 holds
    // text but is not asked for, so it is left out.
    const std::size_t order[] = {1, 1, 5};
    std::move(overlay).paint(list, order);
    const auto batches = list.batches();
    ASSERT_EQ(batches.size(), 2u);
    // The rectangle was pushed last, yet it comes first, as the batch without a texture.
    EXPECT_EQ(batches[0].texture, OverlayTexture{});
    EXPECT_EQ(batches[1].texture.texture.id, 22u);
    EXPECT_EQ(batches[1].vertices.size(), 4u);
}

TEST(Overlay2d, EveryPageIsOneDrawHoweverManyItemsItHolds) {
    Overlay2d overlay = plain_overlay();
    // Text, quads and rectangles alternate on purpose: a batch for each change of texture would
    // give far more than three.
    for (int row = 0; row < 20; ++row) {
        overlay.draw_text(OverlayAnchor::Right, 400, 16.0f * row, 8, 16, white, "Lap 1/3");
        overlay.push_quad(1, OverlayAnchor::Centre, {288, 16, 64, 64}, {129, 65, 62, 62}, white);
        overlay.push_rect(OverlayAnchor::Left, {8, 16.0f * row, 100, 10}, Rgba(4, 10, 34, 176), white, 1, 3);
    }
    OverlayList list;
    std::move(overlay).paint_all(list);
    const auto batches = list.batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[1].texture.texture.id, 11u);
    // "Lap 1/3" has six visible glyphs, as the space makes no quad, and each takes six indices.
    EXPECT_EQ(batches[1].indices.size(), 20u * 6 * 6);
    EXPECT_EQ(batches[2].texture.texture.id, 22u);
}

TEST(Overlay2d, TheMarkerTurnsItsSquareAndEachCornerMapsOnItsOwn) {
    // Built by hand for a tall window: scale 1 with the lower half moved down by 480. Only page 1
    // gets a texture.
    Overlay2d overlay({{0, 0}, {640, 960}}, 1.0f, 480.0f, {{}, {tavik::gpu::TextureHandle{22}, {}}});
    overlay.push_marker(OverlayAnchor::Left, {100, 240}, 0.0f, white);
    const auto& v = overlay.pages()[1].vertices;
    ASSERT_EQ(v.size(), 4u);
    // Each corner lies 32 units from the centre, so at angle 0 it is 32 / sqrt(2), about 22.6,
    // away along both axes.
    const float d = 32.0f / std::numbers::sqrt2_v<float>;
    // The upper corners stay above the middle, the lower ones take the offset.
    EXPECT_NEAR(v[0].pos.x, 100 - d, 1e-3);
    EXPECT_NEAR(v[0].pos.y, 240 - d, 1e-3);
    EXPECT_NEAR(v[2].pos.x, 100 + d, 1e-3);
    // Unlike a quad's, a marker's vertices run around the square, so vertex 2 is the bottom right
    // corner. It lies at about 262.6, below the middle, and lands at 742.6.
    EXPECT_NEAR(v[2].pos.y, 240 + d + 480, 1e-3);
    EXPECT_EQ(v[1].uv * 256.0f, glm::vec2(62, 66));
    EXPECT_EQ(v[3].uv * 256.0f, glm::vec2(2, 126));
}

TEST(Overlay2d, AStarIsAFanUnderItsOutlineAndAZeroOutlineDrawsNone) {
    Overlay2d outlined = plain_overlay();
    outlined.push_star(OverlayAnchor::Centre, {320, 44}, 22, Rgba(255, 250, 200, 255), Rgba(255, 184, 0, 255),
                       Rgba(128, 72, 0, 255));
    const auto& both = outlined.shapes().batches()[0];
    // A star without an outline has 11 vertices, so more than that means the outline was added to
    // the same batch.
    ASSERT_GT(both.vertices.size(), 11u);
    EXPECT_EQ(both.vertices[0].pos, glm::vec2(320, 44));
    EXPECT_EQ(both.vertices[1].rgba, Rgba(255, 184, 0, 255));
    // The first tip points up, 22 units out.
    EXPECT_NEAR(both.vertices[1].pos.y, 22, 1e-4);
    EXPECT_EQ(both.vertices.back().rgba, Rgba(128, 72, 0, 255));

    Overlay2d bare = plain_overlay();
    bare.push_star(OverlayAnchor::Centre, {320, 44}, 22, white, white, Rgba(0));
    // One centre and ten rim points, five tips and five notches, make ten triangles of three
    // indices.
    EXPECT_EQ(bare.shapes().batches()[0].vertices.size(), 11u);
    EXPECT_EQ(bare.shapes().batches()[0].indices.size(), 30u);
}

TEST(Overlay2dDeathTest, APageOutOfRangeEndsTheProgram) {
    // The death test runs the block in a child process and matches the text against its error
    // output. Index 2 is the first one past the two pages.
    EXPECT_DEATH(
        {
            Overlay2d overlay = plain_overlay();
            overlay.push_quad(2, OverlayAnchor::Left, {0, 0, 8, 8}, {0, 0, 8, 8}, white);
        },
        "index out of bounds: the len is 2 but the index is 2");
}

// A UTF-8 text, how many characters to skip, and what must remain.
struct SkipCase {
    const char* text;
    std::size_t n;
    const char* rest;
};

TEST(TextSkipChars, CountsCharactersNotBytes) {
    // Each é is two bytes, so skipping by bytes would cut one in half. A count past the end gives
    // an empty rest, as an exact one does.
    const SkipCase cases[] = {
        {"abc", 0, "abc"}, {"h\xC3\xA9llo", 2, "llo"}, {"\xC3\xA9\xC3\xA9x", 1, "\xC3\xA9x"}, {"ab", 2, ""}, {"ab", 9, ""},
    };
    for (const SkipCase& c : cases) EXPECT_EQ(text::skip_chars(c.text, c.n), c.rest) << c.text << " from " << c.n;
    // The counterpart for the same text and count: joined with the "llo" above, it gives back the
    // whole text.
    EXPECT_EQ(text::first_chars("h\xC3\xA9llo", 2), "h\xC3\xA9");
}

}  // namespace
}  // namespace tavik_quil
