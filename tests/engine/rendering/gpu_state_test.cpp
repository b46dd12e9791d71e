/*
 * Checks the GPU facts reported after set-up, the window and multisample targets across resizes,
 * the choice of present mode, and the way of a captured picture to disk. The window tests share
 * the gpu and info members that the fixture provides. The capture test decodes its saved files
 * with stb_image and libwebp directly, so an error shared by an engine writer and reader could not
 * cancel out.
 */
#include "rendering/gpu_state.hpp"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <webp/decode.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "window_gpu_fixture.hpp"
#include "engine/helper/scratch_folder.hpp"

namespace tavik {
namespace {

using testing::WindowGpuFixture;

// Binary mode keeps the bytes as they are, and the empty braces stand for the end-of-stream
// iterator. A file that can not be opened gives an empty vector.
std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST_F(WindowGpuFixture, SetUpFillsTheGpuFactsAndConfiguresTheWindowSize) {
    EXPECT_EQ(info.backend_name, "Gl");
    EXPECT_FALSE(info.not_gl);
    EXPECT_GE(info.max_texture_width, 2048u);
    // The smallest uniform block every GL 4.5 device offers.
    EXPECT_GE(gpu->device().limits().max_uniform_block_size, 16384u);
    EXPECT_EQ(gpu->config().width, 64u);
    EXPECT_EQ(gpu->config().height, 64u);
    EXPECT_EQ(gpu->config().desired_maximum_frame_latency, 1u);
    // A software rasteriser runs without multisampling.
    if (gpu->device().adapter_info().software) {
        EXPECT_EQ(info.max_msaa_samples, 1u);
    }
}

TEST_F(WindowGpuFixture, ResizeAndSampleCountKeepTheTargetsInStep) {
    // A size of 0 is raised to 1, since a texture needs at least one texel each way. The next
    // resize shows that the raised size does not stick.
    gpu->resize(0, 0);
    EXPECT_EQ(gpu->config().width, 1u);
    EXPECT_EQ(gpu->config().height, 1u);
    gpu->resize(40, 20);
    auto frame = gpu->acquire_frame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(gpu->device().texture_desc(frame->view).width, 40u);
    EXPECT_FALSE(frame->msaa_view);

    if (gpu->device().max_samples(gpu::TextureFormat::Rgba8Unorm) >= 4) {
        gpu->set_msaa_samples(4);
        ASSERT_TRUE(gpu->msaa_texture());
        EXPECT_EQ(gpu->device().texture_desc(gpu->msaa_texture()).sample_count, 4u);
        // The multisampled target has to follow the window, because it is resolved into a frame of
        // the same size.
        gpu->resize(30, 30);
        EXPECT_EQ(gpu->device().texture_desc(gpu->msaa_texture()).width, 30u);
    }
    gpu->set_msaa_samples(1);
    EXPECT_FALSE(gpu->msaa_texture());
    EXPECT_FALSE(gpu->acquire_frame()->msaa_view);
}

TEST(PresentMode, FastVSyncFallsBackWithoutMailbox) {
    EXPECT_EQ(choose_present_mode(PresentModeSetting::VSync, true), PresentMode::AutoVsync);
    // The flag tells whether mailbox presentation is on offer. Without it FastVSync still gets a
    // synchronised mode.
    EXPECT_EQ(choose_present_mode(PresentModeSetting::FastVSync, true), PresentMode::Mailbox);
    EXPECT_EQ(choose_present_mode(PresentModeSetting::FastVSync, false), PresentMode::AutoVsync);
    EXPECT_EQ(choose_present_mode(PresentModeSetting::VSyncOff, false), PresentMode::AutoNoVsync);
}

// Red over blue must come back red over blue: neither swapped channels nor flipped rows.
TEST_F(WindowGpuFixture, CaptureSavesWithTheRightColoursAndOrientation) {
    CaptureTarget capture = gpu->create_capture_target(PhysicalSize{64, 64});
    paint_halves(capture.texture);
    const image::Image picture = gpu->read_capture(capture);
    ASSERT_EQ(picture.width, 64u);
    // Four bytes per texel and no padding at the row ends: 16384 bytes.
    ASSERT_EQ(picture.bytes.size(), 64u * 64u * 4u);

    const std::filesystem::path folder = testing_support::scratch_folder("gpu_state_test");
    ASSERT_TRUE(image::save(picture, folder / "shot.png").ok());
    ASSERT_TRUE(image::save(picture, folder / "shot.webp").ok());

    const auto png = read_file(folder / "shot.png");
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file stores, so the offsets below fit
    // both decoders.
    stbi_uc* decoded = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    ASSERT_NE(decoded, nullptr);
    const auto webp = read_file(folder / "shot.webp");
    int ww = 0, wh = 0;
    std::uint8_t* decoded_webp = WebPDecodeRGBA(webp.data(), webp.size(), &ww, &wh);
    ASSERT_NE(decoded_webp, nullptr);

    for (const std::uint8_t* pixels : {static_cast<const std::uint8_t*>(decoded), static_cast<const std::uint8_t*>(decoded_webp)}) {
        // Row 5 lies in the upper half and row 60 in the lower, both at column 7: byte offsets
        // 1308 and 15388. Exact equality also rules out colour loss in the WebP file.
        const std::uint8_t* top = pixels + (5 * 64 + 7) * 4;
        const std::uint8_t* bottom = pixels + (60 * 64 + 7) * 4;
        EXPECT_EQ((std::array{top[0], top[1], top[2], top[3]}), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
        EXPECT_EQ((std::array{bottom[0], bottom[1], bottom[2], bottom[3]}), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    }
    // Each buffer goes back to the library that allocated it.
    stbi_image_free(decoded);
    WebPFree(decoded_webp);
}

}  // namespace
}  // namespace tavik
