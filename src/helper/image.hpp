#pragma once
// Image records for encoding, and the conversions of GPU read-backs into them.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "helper/result.hpp"

namespace tavik::image {

// A texture copied back from the GPU: one 32-bit value per pixel, rows from the top.
struct ReadbackImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels;  // width * height values

    std::uint32_t at(std::uint32_t x, std::uint32_t y) const { return pixels[std::size_t{y} * width + x]; }
};

enum class PixelKind : std::uint8_t { Rgba8, Luma8 };

// Pixel bytes row after row from the top, rows packed without gaps.
struct Image {
    PixelKind kind = PixelKind::Rgba8;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bytes;

    std::uint32_t channels() const { return kind == PixelKind::Rgba8 ? 4 : 1; }
};

// Packed colours whose bytes are blue, green, red, alpha from the low byte up.
Image rgba_from_bgra(ReadbackImage capture);
// 32-bit floats, written as grey bytes f * 255 clamped to [0, 255].
Image luma_from_f32(ReadbackImage capture);

// Encodes by the file's extension (".png" or ".webp", lossless). The file is written
// beside its final name first and moved into place, so a failure never leaves
// half a picture behind.
Status save(const Image& image, const std::filesystem::path& path);

}  // namespace tavik::image
