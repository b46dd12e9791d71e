#pragma once
// 8-bit RGBA pictures to and from PNG bytes, for the converter's textures.

#include <cstdint>
#include <span>
#include <vector>

#include "helper/result.hpp"

namespace dravon_converter::texture {

struct RgbaPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // 4 bytes per pixel, rows from the top
};

tavik::Result<RgbaPicture> decode_png_rgba(std::span<const std::uint8_t> png);
tavik::Result<std::vector<std::uint8_t>> encode_png_rgba(const RgbaPicture& picture);

}  // namespace dravon_converter::texture
