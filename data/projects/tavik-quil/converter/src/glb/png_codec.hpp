#pragma once
// 8-bit RGBA pictures decoded from PNG or BMP bytes and encoded as PNG, for
// the converter's textures.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "helper/result.hpp"

namespace dravon_converter::texture {

struct RgbaPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // 4 bytes per pixel, rows from the top

    static RgbaPicture filled(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> colour);
    std::uint8_t* pixel(std::uint32_t x, std::uint32_t y) { return pixels.data() + (std::size_t{y} * width + x) * 4; }
    const std::uint8_t* pixel(std::uint32_t x, std::uint32_t y) const {
        return pixels.data() + (std::size_t{y} * width + x) * 4;
    }
};

// The format is taken from the content (PNG or BMP).
tavik::Result<RgbaPicture> decode_picture_rgba(std::span<const std::uint8_t> bytes);
tavik::Result<std::vector<std::uint8_t>> encode_png_rgba(const RgbaPicture& picture);
// Alpha dropped: an 8-bit RGB PNG.
tavik::Result<std::vector<std::uint8_t>> encode_png_rgb(const RgbaPicture& picture);

}  // namespace dravon_converter::texture
