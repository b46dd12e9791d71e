// SSAO: the uniform record, the pass rectangles at half resolution, the target
// sizes, what each pass's group holds, and the occlusion drawn for real in a
// crease between a floor and a wall.

#include <gtest/gtest.h>

#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>

#include "lit_scene_fixture.hpp"
#include "rendering/binding_points.hpp"
#include "rendering/ssao.hpp"

namespace tavik {
namespace {

using gpu::testing::GpuFixture;

// Checks the occlusion passes first as plain data, then as drawn pixels. The early tests need no
// drawing: they pin the byte layout of the record, the matrices put in it and the rounding of
// halved rectangles. A GPU test then looks at texture sizes and at which texture each pass reads.
// The draw tests share one fixture whose strength and half_res members feed settings(), so a test
// sets them before calling frame() and then reads the picture, the blur texture or the draw
// counts.
TEST(SsaoUniformRecord, FieldsSitAtTheirOffsets) {
    EXPECT_EQ(offsetof(SsaoUniform, inv_proj), 64u);
    EXPECT_EQ(offsetof(SsaoUniform, full_origin), 128u);
    EXPECT_EQ(offsetof(SsaoUniform, full_size), 136u);
    EXPECT_EQ(offsetof(SsaoUniform, pass_origin), 144u);
    EXPECT_EQ(offsetof(SsaoUniform, pass_size), 152u);
    EXPECT_EQ(offsetof(SsaoUniform, radius), 160u);
    EXPECT_EQ(offsetof(SsaoUniform, bias), 164u);
    EXPECT_EQ(offsetof(SsaoUniform, samples), 168u);
    EXPECT_EQ(offsetof(SsaoUniform, padding), 172u);
}

// The record carries its own depth mapping, so the test pushes a point on the near plane (z =
// -0.1) through proj and divides by w, instead of comparing matrix entries that depend on the
// convention of the input.
TEST(SsaoUniformRecord, DepthMapsToTheGpuRangeAndASingularProjectionGetsTheIdentity) {
    const glm::mat4 projection = glm::perspective(1.0f, 1.5f, 0.1f, 100.0f);
    const PixelViewport full{10, 20, 300, 200};
    for (const bool reverse_z : {false, true}) {
        SCOPED_TRACE(reverse_z);
        const SsaoUniform u = ssao::make_uniform(projection, reverse_z, full, {0.7f, 0.05f, false});
        // The near plane lands at 0, or at 1 reversed.
        const glm::vec4 near = u.proj * glm::vec4(0, 0, -0.1f, 1);
        EXPECT_NEAR(near.z / near.w, reverse_z ? 1.0f : 0.0f, 1e-5f);
        // The shader needs inv_proj to undo the remapped proj, not the projection passed in.
        // Multiplying the two catches an inverse taken before the depth remap or the reversal.
        const glm::mat4 round_trip = u.inv_proj * u.proj;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(round_trip[c][r], c == r ? 1.0f : 0.0f, 1e-4f);
        EXPECT_EQ(u.full_origin[0], 10.0f);
        // At full resolution the pass rectangle equals the full one, so its height stays 200.
        EXPECT_EQ(u.pass_size[1], 200.0f);
        EXPECT_EQ(u.radius, 0.7f);
        EXPECT_EQ(u.bias, 0.05f);
        EXPECT_EQ(u.samples, 16u);
    }
    // An all-zero matrix has determinant 0 and its inverse would fill the record with infinities
    // or NaN, hence the identity as fallback.
    const SsaoUniform singular = ssao::make_uniform(glm::mat4(0.0f), false, full, {});
    EXPECT_EQ(singular.inv_proj, glm::mat4(1.0f));
    // Half resolution halves the pass rectangle, x 10 to 5 and width 300 to 150, and doubles the
    // samples from 16 to 32.
    const SsaoUniform half = ssao::make_uniform(projection, false, full, {0.5f, 0.02f, true});
    EXPECT_EQ(half.samples, 32u);
    EXPECT_EQ(half.pass_origin[0], 5.0f);
    EXPECT_EQ(half.pass_size[0], 150.0f);
}

// The edges are halved and rounded, and the size is the difference between them. Rectangles that
// share an edge therefore still share it after halving, which rounding x and width separately
// would not ensure.
TEST(SsaoRects, HalfResolutionHalvesEachEdgeRoundingHalvesAwayFromZero) {
    struct Case {
        PixelViewport full;
        PixelViewport half;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, {0, 0, 960, 540}},
        {{0, 0, 1921, 1081}, {0, 0, 961, 541}},  // 1921 / 2 = 960.5 rounds to 961
        {{3, 5, 4, 4}, {2, 3, 2, 2}},            // edges 3..7 -> 2..4, 5..9 -> 3..5
        {{0, 0, 1, 1}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.full.x << " " << c.full.y << " " << c.full.width << " " << c.full.height);
        EXPECT_EQ(ssao::half_rect(c.full), c.half);
    }
    // half_up rounds a single length the same way, so a target of 961 texels has room for the
    // halved rectangle of a 1921 pixel wide view.
    EXPECT_EQ(ssao::half_up(1), 1u);
    EXPECT_EQ(ssao::half_up(1921), 961u);
    EXPECT_EQ(ssao::half_up(1080), 540u);
}

// A 1 x 1 view must still get targets of at least one texel in both modes. The odd size 1921 x 9
// then shows the rounding: 961 x 5 when halved.
TEST_F(GpuFixture, SsaoTargetsTakeTheirSizesAndEveryPassGroupHoldsTheDepth) {
    for (const bool half : {false, true}) {
        SCOPED_TRACE(half);
        SsaoTextures one(*device, 1, 1, half);
        EXPECT_EQ(one.occlusion().width, 1u);
        EXPECT_EQ(one.blur_half().height, 1u);
        EXPECT_EQ(one.blur().width, 1u);
    }
    SsaoTextures textures(*device, 1921, 9, false);
    EXPECT_EQ(textures.occlusion().width, 1921u);
    // blur_half is half size even while half resolution is off; set_half_res changes the size of
    // the occlusion target.
    EXPECT_EQ(textures.blur_half().width, 961u);
    EXPECT_EQ(textures.blur_half().height, 5u);
    EXPECT_EQ(textures.blur().width, 1921u);
    textures.set_half_res(true);
    EXPECT_EQ(textures.occlusion().width, 961u);
    EXPECT_EQ(device->texture_desc(textures.occlusion().texture).format, gpu::TextureFormat::R8Unorm);
    // Made white: no occlusion until a pass writes some.
    EXPECT_EQ(device->read_texture(textures.blur().texture).at(1920, 8) & 0xFF, 0xFFu);

    // The blur and the upsample read the depth too, at the binding their shader declares.
    const gpu::BufferHandle uniform = device->create_buffer({"u", sizeof(SsaoUniform), gpu::BufferUsage::Uniform});
    const gpu::Texture depth = gpu::create_depth_texture(*device, 1, 4, 4);
    for (const SsaoPass pass : {SsaoPass::Occlusion, SsaoPass::Blur, SsaoPass::Upsample}) {
        SCOPED_TRACE(static_cast<int>(pass));
        const gpu::BindGroupDesc desc = ssao_group_desc(pass, uniform, depth.view(), textures);
        // Looks for a texture entry at the binding and compares its handle. A missing binding, or
        // one that holds a buffer or another kind of resource, gives false.
        const auto holds = [&](std::uint32_t binding, gpu::TextureHandle texture) {
            for (const gpu::BindGroupEntry& e : desc.entries)
                if (const auto* t = std::get_if<gpu::TextureBinding>(&e.resource); t && e.binding == binding)
                    return t->texture == texture;
            return false;
        };
        EXPECT_TRUE(holds(binding::ssao_depth, depth.view()));
        // The inputs give the order of the passes: the blur reads the raw occlusion, and the
        // upsample reads the blurred half-size result.
        if (pass == SsaoPass::Blur) {
            EXPECT_TRUE(holds(binding::ssao_input, textures.occlusion().view()));
        }
        if (pass == SsaoPass::Upsample) {
            EXPECT_TRUE(holds(binding::ssao_input, textures.blur_half().view()));
        }
    }
    device->destroy(uniform);
    gpu::Texture(depth).release(*device);
}

// A floor meeting a wall along the z axis, under a sky light only, seen from above the floor.
class SsaoDrawTest : public testing::LitSceneFixture {
protected:
    // settings() is read here with the members at their defaults, so the renderer is made at
    // strength 1 and full resolution. Values a test assigns later reach it through the settings
    // that frame() hands to draw.
    void SetUp() override {
        GpuFixture::SetUp();
        start_renderer(96, settings());
        // The corners of both quads run counter-clockwise seen from the camera's side, giving
        // normals of +y for the floor and +x for the wall. The wall stands at x = 0, so the x of a
        // floor point is its distance from the crease.
        add_grey_node("floor", MeshResource::quad("floor", {-4, 0, 4}, {4, 0, 4}, {4, 0, -4}, {-4, 0, -4}));
        add_grey_node("wall", MeshResource::quad("wall", {0, 0, 4}, {0, 0, -4}, {0, 4, -4}, {0, 4, 4}));
        scene.lights.push_back({Light::new_hemispheric("sky", {0, 1, 0}, {1, 1, 1}, {0, 0, 0}, 1.0f)});
        add_camera({0, 0, 1, 1});
    }
    // The view direction is the negated eye position, so the camera looks straight at the origin,
    // the middle of the crease. Cameras are appended, and pixel_of takes their index in that
    // order.
    void add_camera(CameraViewport viewport) {
        Camera camera("crease");
        camera.data.eye_pos = {3, 2.5f, 0};
        camera.data.dir = {-3, -2.5f, 0};
        camera.data.fovy = 1.0f;
        camera::set_viewport_and_resolution(camera.data, viewport, size, size);
        scene.cameras.push_back(std::move(camera));
    }

    Rendering settings() const {
        Rendering rendering;
        rendering.ssao = true;
        rendering.ssao_strength = strength;
        rendering.ssao_half_res = half_res;
        // Test points at x = 0.08 to 0.6 lie within this radius of the wall, while the open floor
        // at x = 1.6 lies beyond it.
        rendering.ssao_radius = 1.0f;
        rendering.occlusion_culling = false;  // one depth pass, so the draw counts are the passes named
        return rendering;
    }

    image::ReadbackImage frame() { return draw(settings()); }

    // The pixel of the floor point (x, 0, 0) for camera `index`.
    std::pair<std::uint32_t, std::uint32_t> pixel_of(float x, std::size_t index = 0) const {
        // Projects the point, divides by w and maps -1..1 onto the camera's pixel rectangle. Y is
        // flipped because picture rows count downwards. The cast truncates to the pixel that
        // contains the point.
        const CameraData& c = scene.cameras[index].data;
        const glm::vec4 clip = c.projection * c.view * glm::vec4(x, 0, 0, 1);
        const PixelViewport v = viewport_pixels(c.viewport, size, size);
        return {static_cast<std::uint32_t>(v.x + (clip.x / clip.w * 0.5f + 0.5f) * v.width),
                static_cast<std::uint32_t>(v.y + (0.5f - clip.y / clip.w * 0.5f) * v.height)};
    }
    // Uses camera 0. The nodes are grey under a white light, so the red channel alone serves as
    // brightness.
    int floor_at(const image::ReadbackImage& picture, float x) const {
        const auto [px, py] = pixel_of(x);
        return red(picture.at(px, py));
    }

    float strength = 1.0f;
    bool half_res = false;
};

TEST_F(SsaoDrawTest, TheFloorIsDarkerInTheCreaseThanOutInTheOpen) {
    const image::ReadbackImage picture = frame();
    const int crease = floor_at(picture, 0.08f);
    const int open = floor_at(picture, 1.6f);
    // A lower bound on the open floor keeps the comparison below from being met by a picture that
    // is dark all over.
    EXPECT_GT(open, 150);
    EXPECT_LT(crease, open - 15) << "open " << open << ", crease " << crease;
    EXPECT_EQ(stats.at(0).draw_calls, 2u + 2u + 2u);  // depth, occlusion and blur, colour
}

// The kernel turns from pixel to pixel and the blur evens that out: along the
// crease (the z axis) the occlusion at one distance from the wall is alike,
// with no speckle, and it deepens towards the wall; at full and at half
// resolution.
TEST_F(SsaoDrawTest, TheOcclusionAlongTheCreaseIsEvenAndDeepensTowardsTheWall) {
    for (const bool half : {false, true}) {
        SCOPED_TRACE(half ? "half resolution" : "full resolution");
        half_res = half;
        frame();
        const image::ReadbackImage occlusion = device->read_texture(renderer->ssao_textures().blur().texture);
        const CameraData& c = scene.cameras[0].data;
        // Same mapping as pixel_of, without a viewport offset because the one camera fills the
        // target. The blur texture has full size in both modes, so the same pixels are read in
        // each.
        const auto at = [&](float x, float z) {
            const glm::vec4 clip = c.projection * c.view * glm::vec4(x, 0, z, 1);
            const auto px = static_cast<std::uint32_t>((clip.x / clip.w * 0.5f + 0.5f) * size);
            const auto py = static_cast<std::uint32_t>((0.5f - clip.y / clip.w * 0.5f) * size);
            return static_cast<int>(occlusion.at(px, py) & 0xFF);
        };
        double previous_mean = 0.0;
        // Runs from far to near, so each mean must be lower than the one before; a previous_mean
        // of 0 marks the first distance, which has nothing to compare with.
        for (const float x : {0.6f, 0.4f, 0.2f}) {
            int lowest = 255;
            int highest = 0;
            double sum = 0.0;
            int count = 0;
            // Adding 0.05f repeatedly gathers rounding error, so the number of steps is counted
            // instead of assumed when taking the mean.
            for (float z = -0.5f; z <= 0.5f; z += 0.05f) {
                lowest = std::min(lowest, at(x, z));
                highest = std::max(highest, at(x, z));
                sum += at(x, z);
                ++count;
            }
            const double mean = sum / count;
            EXPECT_LE(highest - lowest, 4) << "at " << x << " m from the wall";
            if (previous_mean > 0.0) {
                EXPECT_LT(mean, previous_mean - 10.0) << "at " << x << " m from the wall";
            }
            previous_mean = mean;
        }
    }
}

TEST_F(SsaoDrawTest, HalfResolutionDarkensTheCreaseThroughItsUpsample) {
    half_res = true;
    const image::ReadbackImage picture = frame();
    EXPECT_LT(floor_at(picture, 0.08f), floor_at(picture, 1.6f) - 15);
    // Two depth draws, then occlusion, blur and upsample, then two colour draws.
    EXPECT_EQ(stats.at(0).draw_calls, 2u + 3u + 2u);
}

// The ssao setting stays true here. A strength of 0 must by itself skip the passes, leaving two
// depth and two colour draws.
TEST_F(SsaoDrawTest, WithoutStrengthTheCreaseIsLitAsTheOpenFloor) {
    strength = 0.0f;
    const image::ReadbackImage picture = frame();
    EXPECT_NEAR(floor_at(picture, 0.08f), floor_at(picture, 1.6f), 4);
    EXPECT_EQ(stats.at(0).draw_calls, 4u);
}

// A renderer made with SSAO drops it and takes it back as the settings in
// force change (as a game asks for it screen by screen): no occlusion pass and
// an evenly lit crease while it is off.
TEST_F(SsaoDrawTest, SwitchedOffAndOnAgainOnARunningRenderer) {
    for (const bool half : {false, true}) {
        SCOPED_TRACE(half ? "half resolution" : "full resolution");
        half_res = half;
        const image::ReadbackImage first = frame();
        EXPECT_LT(floor_at(first, 0.08f), floor_at(first, 1.6f) - 15);
        Rendering off = settings();
        off.ssao = false;
        // The off frame comes between two frames with occlusion, so a stale occlusion texture
        // still applied to the lighting would show as a dark crease here.
        const image::ReadbackImage plain = draw(off);
        EXPECT_NEAR(floor_at(plain, 0.08f), floor_at(plain, 1.6f), 4);
        EXPECT_EQ(stats.at(0).draw_calls, 4u) << "depth and colour only";
        const image::ReadbackImage again = frame();
        EXPECT_LT(floor_at(again, 0.08f), floor_at(again, 1.6f) - 15);
        EXPECT_EQ(stats.at(0).draw_calls, half ? 2u + 3u + 2u : 2u + 2u + 2u);
    }
}

// Both cameras write into the same blur texture, which is read after the second has drawn. If the
// later camera's passes cleared or covered the whole target, the first camera's half would come
// back white, near 255, and miss the limit of 230.
TEST_F(SsaoDrawTest, ALaterCameraKeepsTheOcclusionEarlierCamerasDrew) {
    // Upper and lower halves, both looking at the crease.
    scene.cameras.clear();
    add_camera({0, 0.5f, 1, 0.5f});
    add_camera({0, 0, 1, 0.5f});
    frame();
    const image::ReadbackImage occlusion = device->read_texture(renderer->ssao_textures().blur().texture);
    for (std::size_t camera = 0; camera < 2; ++camera) {
        SCOPED_TRACE(camera);
        int darkest = 255;
        const auto [px, py] = pixel_of(0.08f, camera);
        // Takes the darkest of three neighbouring pixels in the row, so the check doesn't hang on
        // one exact pixel.
        for (std::uint32_t x = px - 1; x <= px + 1; ++x) darkest = std::min(darkest, static_cast<int>(occlusion.at(x, py) & 0xFF));
        EXPECT_LT(darkest, 230) << "the crease stays occluded in this camera's half";
    }
}

}  // namespace
}  // namespace tavik
