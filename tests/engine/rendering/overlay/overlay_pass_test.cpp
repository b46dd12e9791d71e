// The overlay pass on the GPU, read back: premultiplied blending (light added by
// alpha 0, half cover over white), placement in frame pixels, a page's glyphs in
// one draw, and textured sampling of the page.

#include "rendering/overlay/overlay_pass.hpp"

#include <gtest/gtest.h>

#include <array>

#include "engine/rendering/window_gpu_fixture.hpp"
#include "rendering/overlay/fixed_cell_font.hpp"

namespace tavik::overlay {
namespace {

int red(std::uint32_t bgra) { return static_cast<int>((bgra >> 16) & 0xFF); }
int green(std::uint32_t bgra) { return static_cast<int>((bgra >> 8) & 0xFF); }
int blue(std::uint32_t bgra) { return static_cast<int>(bgra & 0xFF); }

class OverlayPassTest : public testing::WindowGpuFixture {
protected:
    void SetUp() override {
        WindowGpuFixture::SetUp();
        device = &gpu->device();
        pass = std::make_unique<OverlayPass>(*device);
        gpu::TextureDesc desc;
        desc.label = "overlay test target";
        desc.width = desc.height = 64;
        desc.usage = gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopySrc;
        target = device->create_texture(desc);
    }
    void TearDown() override {
        pass.reset();
        for (gpu::TextureHandle t : {target, page})
            if (t) device->destroy(t);
        if (nearest) device->destroy(nearest);
        WindowGpuFixture::TearDown();
    }

    void clear(gpu::Color colour) {
        gpu::ColorAttachment attachment;
        attachment.view = target;
        attachment.clear_value = colour;
        device->begin_render_pass({.label = "clear", .color_attachments = {attachment}}).end();
    }

    // A flat quad over the pixels from `min` to `max`.
    static void quad(OverlayList& list, glm::vec2 min, glm::vec2 max, Rgba rgba) {
        const std::array<OverlayVertex, 4> v{{{min, {0, 0}, rgba},
                                              {{max.x, min.y}, {1, 0}, rgba},
                                              {{min.x, max.y}, {0, 1}, rgba},
                                              {max, {1, 1}, rgba}}};
        const std::array<std::uint32_t, 6> i{0, 1, 2, 2, 1, 3};
        list.add_mesh({}, v, i);
    }

    // A 4x4 page: its top-left 2x2 texels opaque red, the rest empty; read texel by texel.
    OverlayTexture red_corner_page() {
        gpu::TextureDesc desc;
        desc.label = "overlay test page";
        desc.width = desc.height = 4;
        desc.usage = gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopyDst;
        page = device->create_texture(desc);
        std::array<std::uint8_t, 64> texels{};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                texels[(y * 4 + x) * 4 + 0] = 255;
                texels[(y * 4 + x) * 4 + 3] = 255;
            }
        device->write_texture(page, std::as_bytes(std::span(texels)));
        nearest = device->create_sampler({.label = "nearest"});
        return {page, nearest};
    }

    gpu::Device* device = nullptr;
    std::unique_ptr<OverlayPass> pass;
    gpu::TextureHandle target;
    gpu::TextureHandle page;
    gpu::SamplerHandle nearest;
};

TEST_F(OverlayPassTest, AColourOfAlphaZeroAddsLightWhereItsQuadLies) {
    clear({0.25, 0.25, 0.25, 1.0});
    const int before = red(device->read_texture(target).at(4, 4));
    OverlayList list;
    quad(list, {0, 0}, {16, 16}, Rgba(64, 0, 0, 0));
    EXPECT_EQ(pass->draw(list, target), 1u);
    const image::ReadbackImage picture = device->read_texture(target);
    // The top-left quad: red risen by 64, the other channels kept.
    EXPECT_NEAR(red(picture.at(4, 4)), before + 64, 1);
    EXPECT_EQ(green(picture.at(4, 4)), green(picture.at(40, 40)));
    EXPECT_EQ(blue(picture.at(4, 4)), blue(picture.at(40, 40)));
    // Outside it, in the frame's lower right, nothing changed.
    EXPECT_EQ(red(picture.at(40, 40)), before);
    EXPECT_EQ(red(picture.at(20, 4)), before);
}

TEST_F(OverlayPassTest, AHalfCoveringPremultipliedQuadOverWhiteReadsBackHalf) {
    clear({1.0, 1.0, 1.0, 1.0});
    OverlayList list;
    // Half-covering blue: (0, 0, 128, 128) premultiplied.
    quad(list, {0, 0}, {64, 64}, Rgba(0, 0, 128, 128));
    pass->draw(list, target);
    const image::ReadbackImage picture = device->read_texture(target);
    EXPECT_NEAR(red(picture.at(32, 32)), 127, 1);
    EXPECT_NEAR(green(picture.at(32, 32)), 127, 1);
    EXPECT_EQ(blue(picture.at(32, 32)), 255);
}

TEST_F(OverlayPassTest, ShapesCoverTheirPixelsWithHardEdges) {
    clear({0.0, 0.0, 0.0, 1.0});
    OverlayList list;
    // A green rectangle with a red stroke 4 pixels wide laid inside its edge.
    list.add_rect({{8, 8}, {40, 40}}, Rgba(0, 255, 0, 255), {4.0f, Rgba(255, 0, 0, 255)});
    list.add_circle({52, 52}, 6.0f, Rgba(0, 0, 255, 255));
    EXPECT_EQ(pass->draw(list, target), 1u);
    const image::ReadbackImage picture = device->read_texture(target);
    EXPECT_EQ(red(picture.at(9, 20)), 255);     // in the stroke
    EXPECT_EQ(green(picture.at(9, 20)), 0);
    EXPECT_EQ(green(picture.at(24, 24)), 255);  // inside it, the fill
    EXPECT_EQ(red(picture.at(24, 24)), 0);
    EXPECT_EQ(red(picture.at(7, 20)), 0);       // outside, untouched: no fringe
    EXPECT_EQ(green(picture.at(7, 20)), 0);
    EXPECT_EQ(blue(picture.at(52, 52)), 255);
    EXPECT_EQ(blue(picture.at(52, 44)), 0);
}

// Glyph after glyph added on its own, the page's quads still make one draw; what
// lies between two runs of the page starts another.
TEST_F(OverlayPassTest, APagesGlyphsCostOneDrawAndSampleTheirCells) {
    clear({0.0, 0.0, 0.0, 1.0});
    FixedCellFont font;
    font.page = red_corner_page();
    font.page_texels = {4, 4};
    font.cell_texels = {2, 2};
    font.glyph_left = 0.0f;
    font.glyph_width = 2.0f;
    font.columns = 2;
    OverlayList list;
    // '!' shows the red cell, '"' the empty one next to it.
    const std::vector<GlyphQuad> glyphs = font.glyph_quads("!\"!!\"!!!", {0, 0}, {8, 8});
    ASSERT_EQ(glyphs.size(), 8u);
    for (const GlyphQuad& glyph : glyphs) add_glyphs(list, font, std::span(&glyph, 1), Rgba(255));
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(pass->draw(list, target), 1u);
    const image::ReadbackImage picture = device->read_texture(target);
    EXPECT_EQ(red(picture.at(4, 4)), 255);   // cell 0: '!'
    EXPECT_EQ(red(picture.at(12, 4)), 0);    // cell 1: '"'
    EXPECT_EQ(red(picture.at(20, 4)), 255);  // cell 2
    EXPECT_EQ(red(picture.at(4, 12)), 0);    // below the line

    list.add_rect({{0, 32}, {8, 40}}, Rgba(0, 0, 255, 255));
    add_glyphs(list, font, std::span(glyphs).first(1), Rgba(255));
    EXPECT_EQ(pass->draw(list, target), 3u);
    list.clear();
    EXPECT_EQ(pass->draw(list, target), 0u);
}

// A vertex colour multiplies the texel: a page texel at half colour and half cover,
// drawn in full white, blends as the texel would.
TEST_F(OverlayPassTest, TheVertexColourMultipliesThePagesTexel) {
    clear({1.0, 1.0, 1.0, 1.0});
    const OverlayTexture red_page = red_corner_page();
    OverlayList list;
    const std::array<OverlayVertex, 4> v{{{{0, 0}, {0, 0}, Rgba(128)},
                                          {{64, 0}, {0.5f, 0}, Rgba(128)},
                                          {{0, 64}, {0, 0.5f}, Rgba(128)},
                                          {{64, 64}, {0.5f, 0.5f}, Rgba(128)}}};
    const std::array<std::uint32_t, 6> i{0, 1, 2, 2, 1, 3};
    list.add_mesh(red_page, v, i);
    pass->draw(list, target);
    const image::ReadbackImage picture = device->read_texture(target);
    // (128, 0, 0, 128) over white.
    EXPECT_EQ(red(picture.at(32, 32)), 255);
    EXPECT_NEAR(green(picture.at(32, 32)), 127, 1);
}

}  // namespace
}  // namespace tavik::overlay
