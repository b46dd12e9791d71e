/*
 * Checks the conversion of captured 32-bit pixels to byte images and the saving of images to disk.
 * Saved files are read back with stb_image and libwebp directly, so the encoders are judged by
 * independent decoders. Folder listings then show whether a save, successful or not, left anything
 * extra behind.
 */
#include "helper/image.hpp"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <webp/decode.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/helper/scratch_folder.hpp"

namespace tavik::image {
namespace {

// A capture's pixels are 32-bit words, so float samples travel as their bit patterns. memcpy
// copies the bits without breaking the aliasing rules.
std::uint32_t float_bits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Every folder entry's name.
std::vector<std::string> entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // directory_iterator gives no particular order, so the names are sorted to compare with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ImageConversion, BgraCaptureBecomesRgbaInPlace) {
    // 1x1: bytes 10, 20, 30, 40 from the low byte are blue, green, red, alpha.
    const Image one = rgba_from_bgra({1, 1, {0x281E140Au}});
    EXPECT_EQ(one.kind, PixelKind::Rgba8);
    EXPECT_EQ(one.bytes, (std::vector<std::uint8_t>{30, 20, 10, 40}));

    // 2x2: pixel order stays row after row from the top.
    const Image four = rgba_from_bgra({2, 2, {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu}});
    // The first word 0xFF0000FF has 255 in its low byte, blue, and comes out as 0, 0, 255, 255.
    // The last pixel's alpha 0x80 stays 128 and does not scale its colours.
    EXPECT_EQ(four.bytes, (std::vector<std::uint8_t>{0, 0, 255, 255, 0, 255, 0, 255,  //
                                                     255, 0, 0, 255, 255, 255, 255, 128}));
}

TEST(ImageConversion, FloatsBecomeClampedTruncatedGrey) {
    // 0.5 × 255 = 127.5 is cut to 127, and 0.999 × 255 = 254.7 to 254. NaN needs its own rule,
    // here 0, because converting it to an integer is undefined.
    const std::vector<std::pair<float, std::uint8_t>> cases{{-0.5f, 0}, {0.5f, 127}, {1.0f, 255},
                                                            {2.0f, 255}, {0.999f, 254}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    // One row, one pixel per case, so output byte i belongs to case i.
    ReadbackImage capture{static_cast<std::uint32_t>(cases.size()), 1, {}};
    for (const auto& [value, grey] : cases) capture.pixels.push_back(float_bits(value));
    const Image grey = luma_from_f32(capture);
    ASSERT_EQ(grey.bytes.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(grey.bytes[i], cases[i].second) << cases[i].first;
}

TEST(ImageSave, PngAndWebpDecodeToTheSamePixels) {
    // The second pixel is half transparent, so a lossy encoding or colours multiplied by alpha
    // would show in the exact comparison.
    const Image picture{PixelKind::Rgba8, 2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
    const auto folder = testing_support::scratch_folder("image_test");
    for (const char* name : {"pair.png", "pair.webp"}) {
        const auto path = folder / name;
        ASSERT_TRUE(save(picture, path).ok()) << name;
        EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
        std::ifstream file(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        int w = 0, h = 0, channels = 0;
        std::vector<std::uint8_t> decoded;
        // stb_image cannot read WebP, so each format gets its own decoder.
        if (path.extension() == ".png") {
            // The final 4 asks for RGBA whatever the file stores, which makes the buffer w × h × 4
            // bytes long.
            stbi_uc* p = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
            ASSERT_NE(p, nullptr);
            decoded.assign(p, p + w * h * 4);
            // Each buffer goes back to the library that allocated it.
            stbi_image_free(p);
        } else {
            std::uint8_t* p = WebPDecodeRGBA(bytes.data(), bytes.size(), &w, &h);
            ASSERT_NE(p, nullptr);
            decoded.assign(p, p + w * h * 4);
            WebPFree(p);
        }
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 1);
        EXPECT_EQ(decoded, picture.bytes) << name;
    }
    // No temporary file of any name stays behind.
    EXPECT_EQ(entries(folder), (std::vector<std::string>{"pair.png", "pair.webp"}));
}

TEST(ImageSave, FailuresLeaveNoFileBehind) {
    const Image picture{PixelKind::Rgba8, 1, 1, {1, 2, 3, 4}};
    // The test above uses the same folder name, and the listing at the end expects nothing, so
    // scratch_folder has to hand out an empty folder.
    const auto folder = testing_support::scratch_folder("image_test");
    const auto unknown = folder / "picture.tga";
    EXPECT_FALSE(save(picture, unknown).ok());
    EXPECT_FALSE(std::filesystem::exists(unknown));

    // The parent folder does not exist, and save must report that instead of creating it; the
    // empty listing below would reveal a new folder.
    const auto nowhere = folder / "missing-folder" / "shot.png";
    const Status failed = save(picture, nowhere);
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    EXPECT_FALSE(std::filesystem::exists(nowhere.string() + ".tmp"));
    EXPECT_TRUE(entries(folder).empty());
}

}  // namespace
}  // namespace tavik::image
