/*
 * Uploads pictures to textures on a real device and reads the texels back, so format, mip level
 * and position are checked by value. The device and the helpers for pipelines come from
 * GpuFixture. Colours are compared as packed 32-bit values and depths as the bit pattern of a
 * float, which is why the expected depths are exact binary fractions. The refusal test covers
 * input that must fail before it becomes a texture.
 */
#include "rendering/gpu/texture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "gpu_fixture.hpp"

namespace tavik::gpu {
namespace {

using testing::bgra;
using testing::GpuFixture;

// Depth texels are read back as raw 32-bit words, so an expected float is turned into its bit
// pattern. memcpy does this without breaking the aliasing rules.
std::uint32_t bits(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Four bytes are appended per texel, row after row without padding: a 4x2 picture gets 32 bytes.
image::Image solid(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba) {
    image::Image picture{image::PixelKind::Rgba8, width, height, {}};
    for (std::uint32_t i = 0; i < width * height; ++i) picture.bytes.insert(picture.bytes.end(), rgba.begin(), rgba.end());
    return picture;
}

TEST(TextureKind, EachKindHasItsFormatAndEveryOtherValueIsSrgbColour) {
    EXPECT_EQ(kind_format(TextureKind::Colour), TextureFormat::Rgba8UnormSrgb);
    EXPECT_EQ(kind_format(TextureKind::LinearColour), TextureFormat::Rgba8Unorm);
    EXPECT_EQ(kind_format(TextureKind::Gray), TextureFormat::R8Unorm);
    EXPECT_EQ(kind_format(TextureKind::Depth), TextureFormat::Depth32Float);
    EXPECT_EQ(kind_format(TextureKind::Float), TextureFormat::R32Float);
    EXPECT_EQ(kind_format(static_cast<TextureKind>(9)), TextureFormat::Rgba8UnormSrgb);
}

TEST_F(GpuFixture, ImageTexturesUploadEveryMipLevel) {
    const image::Image picture = solid(4, 2, {255, 0, 0, 255});
    // Together with the 4x2 base these make levels 0 to 2, hence the 3 levels expected below. Each
    // level has its own colour, so one uploaded to the wrong place shows up.
    const std::array mips{solid(2, 1, {0, 255, 0, 255}), solid(1, 1, {0, 0, 255, 255})};
    auto made = create_image_texture(*device, "bricks", picture, mips, TextureKind::LinearColour);
    ASSERT_TRUE(made.ok()) << made.error().to_string();
    Texture texture = std::move(made).value();
    EXPECT_EQ(texture.name, "bricks");
    EXPECT_EQ(texture.view(), texture.texture);
    const TextureDesc& desc = device->texture_desc(texture.texture);
    EXPECT_EQ(desc.label, "bricks Texture");
    EXPECT_EQ(desc.mip_levels, 3u);
    EXPECT_EQ(desc.format, TextureFormat::Rgba8Unorm);
    EXPECT_EQ(device->read_texture(texture.texture).at(3, 1), bgra(255, 0, 0));
    for (std::uint32_t level : {1u, 2u}) {
        // The view starts at the wanted level, so texel 0, 0 of the read-back comes from that
        // level and not from the base.
        const TextureHandle view = device->create_texture_view(texture.texture, {.label = "level", .base_mip_level = level});
        EXPECT_EQ(device->read_texture(view).at(0, 0), level == 1 ? bgra(0, 255, 0) : bgra(0, 0, 255)) << level;
        device->destroy(view);
    }
    texture.release(*device);
    EXPECT_FALSE(texture.texture);
}

TEST_F(GpuFixture, PicturesThatDoNotFitTheirKindOrSizeAreRefused) {
    const image::Image rgba = solid(4, 4, {1, 2, 3, 4});
    image::Image short_bytes = rgba;
    // 4x4 RGBA needs 64 bytes; only 10 are left while width and height still claim the full size.
    short_bytes.bytes.resize(10);
    const image::Image empty{image::PixelKind::Rgba8, 0, 0, {}};
    struct Case {
        const char* what;
        // A reference, so the pictures used in the table must outlive it; the mips are held by
        // value.
        const image::Image& picture;
        std::vector<image::Image> mips;
        TextureKind kind;
    };
    const std::array cases{
        Case{"bytes shorter than the size", short_bytes, {}, TextureKind::Colour},
        Case{"an RGBA picture as one channel", rgba, {}, TextureKind::Gray},
        Case{"an empty picture", empty, {}, TextureKind::Colour},
        Case{"a mip image of the wrong size", rgba, {solid(1, 1, {0, 0, 0, 0})}, TextureKind::Colour},
        Case{"more mip images than levels", rgba,
             {solid(2, 2, {0, 0, 0, 0}), solid(1, 1, {0, 0, 0, 0}), solid(1, 1, {0, 0, 0, 0})}, TextureKind::Colour},
    };
    // A 4x4 picture has levels 4x4, 2x2 and 1x1, so it takes at most two mip images and the first
    // must be 2x2. One case offers 1x1 in that place, another a third image.
    for (const Case& c : cases) {
        auto made = create_image_texture(*device, "broken", c.picture, c.mips, c.kind);
        EXPECT_FALSE(made.ok()) << c.what;
    }
    // One byte per texel does fit this kind. A row is 2 bytes long, so an upload with OpenGL's
    // default row alignment of 4 would look for the second row at byte 4 instead of byte 2.
    image::Image gray{image::PixelKind::Luma8, 2, 2, {0, 64, 128, 255}};
    auto made = create_image_texture(*device, "gray", gray, {}, TextureKind::Gray);
    ASSERT_TRUE(made.ok()) << made.error().to_string();
    EXPECT_EQ(device->read_texture(made->texture).at(1, 1), 255u);
}

TEST_F(GpuFixture, PlaceholdersAreOneNeutralTexel) {
    const Texture colour = create_placeholder_texture(*device, "base", TextureKind::Colour);
    EXPECT_EQ(device->texture_desc(colour.texture).label, "base Empty Texture");
    EXPECT_EQ(colour.width, 1u);
    EXPECT_EQ(device->read_texture(colour.texture).at(0, 0), bgra(255, 255, 255));
    const Texture depth = create_placeholder_texture(*device, "shadow", TextureKind::Depth);
    EXPECT_EQ(device->read_texture(depth.texture).at(0, 0), bits(1.0f));
}

// A depth-only quad over the left half of the target at depth 0.25.
constexpr const char* left_half_shader = R"(#version 450
#ifdef VERTEX_SHADER
void vs_main() {
    const vec2 quad[6] = vec2[6](vec2(-1, -1), vec2(0, -1), vec2(0, 1), vec2(-1, -1), vec2(0, 1), vec2(-1, 1));
    gl_Position = vec4(quad[gl_VertexID], 0.25, 1.0);
}
#endif
)";

TEST_F(GpuFixture, MultisampledDepthIsResolvedToTheMeanOfItsSamples) {
    if (device->max_samples(TextureFormat::Depth32Float) < 4) GTEST_SKIP() << "no 4x multisampled depth";
    const Texture depth = create_depth_texture(*device, 4, 64, 64);
    RenderPipelineDesc desc;
    desc.label = "left half";
    desc.depth_stencil = DepthStencilState{};
    desc.sample_count = 4;
    const PipelineHandle left_half = pipeline(left_half_shader, desc);
    DepthAttachment attachment;
    attachment.view = depth.view();
    // The quad at 0.25 must pass the depth test against this value for the left half to change;
    // the right half keeps it.
    attachment.clear_value = 0.75f;
    RenderPass pass = device->begin_render_pass({.label = "depth only", .depth_attachment = attachment});
    pass.set_pipeline(left_half);
    pass.draw(6);
    pass.end();

    const image::ReadbackImage values = device->read_texture(depth.texture);
    ASSERT_EQ(values.width, 64u);
    // Reading 0.25 needs a clip depth range of 0 to 1: OpenGL's default of -1 to 1 would store
    // 0.625. The quad ends at column 32, so all four samples agree in both pixels checked.
    EXPECT_EQ(values.at(10, 10), bits(0.25f));
    EXPECT_EQ(values.at(50, 40), bits(0.75f));
}

}  // namespace
}  // namespace tavik::gpu
