/*
 * Checks the conversion of a picture for additive blending into one with alpha: the brightest
 * channel m of a pixel becomes its alpha, and its colour is scaled by 255 / m.
 */
#include "glb/additive_png.hpp"

#include <gtest/gtest.h>

#include "glb/png_codec.hpp"

namespace dravon_converter::texture {
namespace {

TEST(AdditivePng, BrightnessBecomesAlphaAndColourIsStretched) {
    texture::RgbaPicture picture{4, 1,
                          {
                              200, 100, 50, 7,    // m = 200
                              0, 0, 0, 255,       // black: transparent, stays black
                              255, 255, 255, 0,   // white: opaque white, input alpha dropped
                              3, 1, 2, 128,       // m = 3: 255, 85, 170
                          }};
    auto additive = additive_png(texture::encode_png_rgba(picture).value());
    ASSERT_TRUE(additive.ok()) << additive.error().to_string();
    const texture::RgbaPicture result = texture::decode_picture_rgba(*additive).value();
    ASSERT_EQ(result.width, 4u);
    // Fractions are cut off: with m = 200, 100 * 255 / 200 = 127.5 is stored as 127 and 50 * 255 /
    // 200 = 63.75 as 63. The black pixel has m = 0 and must come out as zeros without a division.
    EXPECT_EQ(result.pixels, (std::vector<std::uint8_t>{255, 127, 63, 200, 0, 0, 0, 0, 255, 255, 255, 255, 255, 85, 170, 3}));
}

TEST(AdditivePng, BytesThatAreNoPictureFail) {
    const std::vector<std::uint8_t> junk = {1, 2, 3};
    auto additive = additive_png(junk);
    ASSERT_FALSE(additive.ok());
    EXPECT_EQ(additive.error().message(), "cannot decode the picture");
}

}  // namespace
}  // namespace dravon_converter::texture
