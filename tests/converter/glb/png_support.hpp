#pragma once
// Small RGBA pictures as PNG bytes for tests, and back.

#include <cstdint>
#include <vector>

namespace dravon_converter::testing {

struct Rgba {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // 4 bytes per pixel, rows from the top
};

std::vector<std::uint8_t> encode_png(const Rgba& picture);
// Empty pixels when the bytes are no picture.
Rgba decode_png(const std::vector<std::uint8_t>& png);

}  // namespace dravon_converter::testing
