// The overlay list on the CPU: batching by texture in drawing order, meshes it
// refuses, the area each shape covers (no overlaps, no gaps, no fringes) and
// shapes that draw nothing. The font's cells and texels; the pixels are read back
// in overlay_pass_test.cpp.

#include "rendering/overlay/overlay_list.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "engine/helper/log_watch.hpp"
#include "rendering/overlay/fixed_cell_font.hpp"

namespace tavik::overlay {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Three vertices, so 3 is the first index out of range; the refusal test below relies on that.
const std::array<OverlayVertex, 3> triangle{{{{0, 0}, {0, 0}, Rgba(255)}, {{1, 0}, {1, 0}, Rgba(255)}, {{0, 1}, {0, 1}, Rgba(255)}}};
const std::array<std::uint32_t, 3> corners{0, 1, 2};

// The summed area of a batch's triangles.
float covered_area(const OverlayBatch& batch) {
    // Sums absolute areas, so the winding of a triangle does not matter and opposite windings
    // cannot cancel out. An overlap is counted twice and a gap not at all, which is how a wrong
    // outline shows up as a wrong sum.
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < batch.indices.size(); i += 3) {
        const glm::vec2 a = batch.vertices[batch.indices[i]].pos;
        const glm::vec2 b = batch.vertices[batch.indices[i + 1]].pos;
        const glm::vec2 c = batch.vertices[batch.indices[i + 2]].pos;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0f;
    }
    return area;
}

TEST(OverlayList, ItemsOfOneTextureShareABatchUntilAnotherTextureComesBetween) {
    const OverlayTexture page_a{gpu::TextureHandle{7}, {}};
    const OverlayTexture page_b{gpu::TextureHandle{9}, {}};
    OverlayList list;
    list.add_mesh(page_a, triangle, corners);
    list.add_mesh(page_a, triangle, corners);
    list.add_mesh(page_b, triangle, corners);
    list.add_rect({{0, 0}, {4, 4}}, Rgba(255));
    list.add_circle({8, 8}, 2.0f, Rgba(255));
    list.add_mesh(page_a, triangle, corners);

    const std::span<const OverlayBatch> batches = list.batches();
    // Two meshes of page_a, one of page_b, the two shapes together, then page_a again. The last
    // mesh must not join the first batch, since it would then be drawn beneath the items added in
    // between.
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].texture, page_a);
    EXPECT_EQ(batches[1].texture, page_b);
    EXPECT_EQ(batches[2].texture, OverlayTexture{});  // the two shapes, untextured
    EXPECT_EQ(batches[3].texture, page_a);
    // The second mesh's indices name its own vertices, after the first mesh's.
    ASSERT_EQ(batches[0].vertices.size(), 6u);
    // Indices are relative to the batch: the second mesh's 0, 1, 2 are shifted by the three
    // vertices already there.
    EXPECT_EQ(batches[0].indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    // A shape's vertices sample the white texel at (0, 0) in their own colour.
    for (const OverlayVertex& v : batches[2].vertices) {
        EXPECT_EQ(v.uv, glm::vec2(0.0f));
        EXPECT_EQ(v.rgba, Rgba(255));
    }
    list.clear();
    EXPECT_TRUE(list.empty());
    // The next frame's items start afresh in the kept storage.
    list.add_mesh(page_b, triangle, corners);
    // One batch with indices from 0 shows that clearing dropped the old vertices and also forgot
    // the last texture, page_a, so that nothing of the earlier frame is continued.
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].texture, page_b);
    EXPECT_EQ(list.batches()[0].vertices.size(), 3u);
    EXPECT_EQ(list.batches()[0].indices, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(OverlayList, AMeshThatIsNotTrianglesOfItsOwnVerticesIsLeftOutAndLogged) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> indices;
        const char* logged;
    };
    // The huge index is the largest 32-bit value, where adding a vertex offset before the range
    // check would wrap around to a small, valid-looking number.
    const Case cases[] = {
        {"an index past the vertices", {0, 1, 3}, "a mesh of 3 vertices names vertex 3"},
        {"a huge index", {0, 1, 0xFFFFFFFFu}, "names vertex 4294967295"},
        {"a broken triangle", {0, 1, 2, 0}, "a mesh of 4 indices is not made of triangles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new watch for each case, so a warning from an earlier one cannot satisfy this one.
        testing_support::LogWatch watch;
        OverlayList list;
        list.add_mesh({}, triangle, c.indices);
        // The mesh is refused whole: neither its valid leading triangle nor an empty batch may
        // remain.
        EXPECT_TRUE(list.empty());
        EXPECT_TRUE(watch.saw(LogLevel::Warning, c.logged));
    }
}

// Each shape covers its own area exactly once: strokes lie where they are said to,
// and a stroke's band neither overlaps itself nor leaves a gap.
TEST(OverlayList, EachShapeCoversItsArea) {
    struct Case {
        const char* what;
        void (*add)(OverlayList&);
        float area;
        float tolerance;  // relative; curves are cut into segments
    };
    // The expected areas are worked out by hand. A stroke of 2 inside 10 x 8 leaves a hole of 6 x
    // 4, so 80 - 24 = 56. A corner of radius 4 loses 16 - 4 pi. A radius of 50 on a side of 10 is
    // held to 5, leaving a 10 x 10 middle and one full disc of 25 pi. The ring of width 2 runs
    // from radius 9 to 11, and the line is 5 long and 2 wide.
    const Case cases[] = {
        {"a filled rectangle", [](OverlayList& l) { l.add_rect({{2, 3}, {12, 8}}, Rgba(255)); }, 50.0f, 1e-5f},
        {"a stroke inside the rectangle's edge",
         [](OverlayList& l) { l.add_rect({{0, 0}, {10, 8}}, Rgba(0), {2.0f, Rgba(255)}); }, 80.0f - 6.0f * 4.0f, 1e-5f},
        {"a stroke wider than the rectangle fills it",
         [](OverlayList& l) { l.add_rect({{0, 0}, {10, 4}}, Rgba(0), {9.0f, Rgba(255)}); }, 40.0f, 1e-5f},
        {"rounded corners take their quarter discs off",
         [](OverlayList& l) { l.add_rect({{0, 0}, {20, 10}}, Rgba(255), {}, 4.0f); }, 200.0f - 4.0f * (16.0f - 4.0f * pi), 0.01f},
        {"a corner radius beyond half the side makes a stadium",
         [](OverlayList& l) { l.add_rect({{0, 0}, {20, 10}}, Rgba(255), {}, 50.0f); }, 100.0f + 25.0f * pi, 0.01f},
        {"a disc", [](OverlayList& l) { l.add_circle({5, 5}, 10.0f, Rgba(255)); }, 100.0f * pi, 0.01f},
        {"a ring centred on the radius",
         [](OverlayList& l) { l.add_circle({5, 5}, 10.0f, Rgba(0), {2.0f, Rgba(255)}); }, pi * (121.0f - 81.0f), 0.01f},
        {"a line", [](OverlayList& l) { l.add_line({0, 0}, {3, 4}, {2.0f, Rgba(255)}); }, 10.0f, 1e-5f},
        {"a closed square path with mitred corners",
         [](OverlayList& l) {
             // The stroke is centred on the path, 1 to each side, so the outer square is 12 wide
             // and the hole 8: 144 - 64 = 80. Corners cut off short of the mitre would fall below
             // that.
             const glm::vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
             l.add_path(square, true, {2.0f, Rgba(255)});
         },
         12.0f * 12.0f - 8.0f * 8.0f, 1e-5f},
        {"an open path bends once",
         [](OverlayList& l) {
             // With a mitre the bend adds as much outside as it saves inside: 11 x 2 for the first
             // leg with its corner and 2 x 9 for the rest of the second make 40, the same as two
             // legs of 10 x 2.
             const glm::vec2 bend[] = {{0, 0}, {10, 0}, {10, 10}};
             l.add_path(bend, false, {2.0f, Rgba(255)});
         },
         2.0f * 10.0f + 2.0f * 10.0f, 1e-5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverlayList list;
        c.add(list);
        ASSERT_EQ(list.batches().size(), 1u);
        // The tolerance scales with the area: the disc of about 314 may be off by about 3, because
        // its segments only approximate the circle, while straight shapes get no more than
        // rounding error.
        EXPECT_NEAR(covered_area(list.batches()[0]), c.area, c.area * c.tolerance);
    }
}

TEST(OverlayList, ShapesThatCannotShowAddNothing) {
    const float nan = std::nanf("");
    // Two equal points make a path without length, which has no direction from which to lay out a
    // stroke.
    const glm::vec2 one_point[] = {{1, 1}, {1, 1}};
    struct Case {
        const char* what;
        void (*add)(OverlayList&);
    };
    const Case cases[] = {
        {"an empty rectangle", [](OverlayList& l) { l.add_rect({{4, 4}, {4, 9}}, Rgba(255), {1.0f, Rgba(255)}); }},
        {"an inside-out rectangle", [](OverlayList& l) { l.add_rect({{4, 4}, {2, 2}}, Rgba(255)); }},
        {"a rectangle all transparent", [](OverlayList& l) { l.add_rect({{0, 0}, {4, 4}}, Rgba(0), {1.0f, Rgba(0)}); }},
        {"a zero-width line", [](OverlayList& l) { l.add_line({0, 0}, {5, 5}, {0.0f, Rgba(255)}); }},
        {"a negative-width line", [](OverlayList& l) { l.add_line({0, 0}, {5, 5}, {-2.0f, Rgba(255)}); }},
        {"a line of no length", [](OverlayList& l) { l.add_line({3, 3}, {3, 3}, {2.0f, Rgba(255)}); }},
        {"a circle of radius 0", [](OverlayList& l) { l.add_circle({3, 3}, 0.0f, Rgba(255), {1.0f, Rgba(255)}); }},
        {"a circle at no number", [](OverlayList& l) { l.add_circle({std::nanf(""), 3}, 2.0f, Rgba(255)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverlayList list;
        c.add(list);
        EXPECT_TRUE(list.empty());
    }
    // These two use local variables, which the table's lambdas cannot capture because they are
    // stored as plain function pointers. Comparisons with NaN are false, so a length test such as
    // "less than or equal to zero" would let the second line through.
    OverlayList list;
    list.add_path(one_point, true, {2.0f, Rgba(255)});
    list.add_line({0, 0}, {nan, 1}, {2.0f, Rgba(255)});
    EXPECT_TRUE(list.empty());
}

TEST(FixedCellFont, EveryCharacterTakesOneCellAndOnlyThePagesCodesDraw) {
    const FixedCellFont font;  // 32 glyphs a row from '!', 8 x 16 texel cells on a 256 page
    const std::vector<GlyphQuad> spaced = font.glyph_quads("A B", {10, 20}, {8, 16});
    // Three characters but two quads: the space draws nothing yet still moves the pen, so B stands
    // at 10 + 2 x 8 = 26.
    ASSERT_EQ(spaced.size(), 2u);
    EXPECT_EQ(spaced[0].position, glm::vec2(10, 20));
    EXPECT_EQ(spaced[1].position, glm::vec2(26, 20));
    EXPECT_EQ(spaced[1].size, glm::vec2(8, 16));

    struct Case {
        const char* what;
        std::string text;
        std::size_t cells;
        std::vector<std::size_t> drawn;  // cells with a quad
    };
    // A whole multi-byte character takes one cell, while a stray byte or a sequence cut short
    // takes a cell of its own. The literals are split where a letter from a to f follows an
    // escape, because C++ would otherwise read it as another hex digit.
    const Case cases[] = {
        {"two bytes", "a\xC3\xA9" "b", 3, {0, 2}},
        {"three bytes", "\xE2\x82\xAC!", 2, {1}},
        {"four bytes", "\xF0\x9F\x98\x80" "x\xF0\x9F\x98\x80" "y", 4, {1, 3}},
        {"a byte that starts no character", "\xFF" "a\xC3", 3, {1}},
        {"control characters and DEL", "\t!\x7F~", 4, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FixedCellFont::cell_count(c.text), c.cells);
        const std::vector<GlyphQuad> quads = font.glyph_quads(c.text, {0, 0}, {10, 10});
        std::vector<std::size_t> cells;
        for (const GlyphQuad& q : quads) {
            // Each quad carries the cell it came from, so the skipped cells show up as missing
            // numbers, and its position must be that number times the cell width.
            cells.push_back(q.cell);
            EXPECT_EQ(q.position.x, 10.0f * static_cast<float>(q.cell));
        }
        EXPECT_EQ(cells, c.drawn);
    }
}

TEST(FixedCellFont, GlyphsSampleTheirCellInCodeOrder) {
    const FixedCellFont font;
    struct Case {
        char code;
        glm::vec2 texel;
    };
    // The glyph index is the code minus 33, at 32 to a row. '@' is 31, the last of row 0: 31 x 8 +
    // 0.5 = 248.5. 'A' is 32 and opens row 1 at y = 16. '~' is 93 = 2 x 32 + 29, so x = 232.5 and
    // y = 32.
    const Case cases[] = {{'!', {0.5f, 0}}, {'@', {248.5f, 0}}, {'A', {0.5f, 16}}, {'~', {232.5f, 32}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::vector<GlyphQuad> quads = font.glyph_quads(std::string(1, c.code), {0, 0}, {8, 16});
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].texel_min, c.texel);
        // Samples 7 of the cell's 8 texels across, from 0.5 to 7.5, which keeps half a texel clear
        // of the neighbours on both sides; the full 16 are used in height.
        EXPECT_EQ(quads[0].texel_max, c.texel + glm::vec2(7, 16));
        EXPECT_EQ(quads[0].uv_min, c.texel / 256.0f);
    }
}

TEST(FixedCellFont, AddedGlyphsAreTwoTrianglesEachOnTheFontsPage) {
    FixedCellFont font;
    // The handle is never given to a device here; it just has to differ from the untextured
    // default so that the batch's texture can be told apart.
    font.page = {gpu::TextureHandle{3}, {}};
    OverlayList list;
    add_glyphs(list, font, font.glyph_quads("ab", {0, 0}, {8, 16}), Rgba(9, 8, 7, 6));
    ASSERT_EQ(list.batches().size(), 1u);
    const OverlayBatch& batch = list.batches()[0];
    EXPECT_EQ(batch.texture, font.page);
    ASSERT_EQ(batch.vertices.size(), 8u);
    // Four vertices and two triangles for each glyph, which share the edge between corners 1 and
    // 2; the second glyph repeats the pattern shifted by 4.
    EXPECT_EQ(batch.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
    EXPECT_EQ(batch.vertices[7].pos, glm::vec2(16, 16));
    EXPECT_EQ(batch.vertices[0].rgba, Rgba(9, 8, 7, 6));
    // Exact comparison works because all corners are small whole numbers: two cells of 8 x 16 make
    // 256, with no overlap along the shared edges.
    EXPECT_EQ(covered_area(batch), 2.0f * 8.0f * 16.0f);
}

}  // namespace
}  // namespace tavik::overlay
