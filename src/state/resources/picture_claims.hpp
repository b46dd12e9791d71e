#pragma once
// What a picture file of the formats the picture library reads (PNG, JPEG,
// BMP, GIF, PSD, PIC, PNM, HDR, TGA) claims in its header, checked against
// what its bytes can hold. The library allocates the whole picture from the
// header and fills in whatever the data lacks, so a few bytes could claim a
// picture of any size: a file must hold at least the bytes its format needs
// for the claimed pixels at that format's best compression.

#include <cstdint>
#include <span>
#include <string_view>

#include "helper/result.hpp"

namespace tavik::picture_claims {

struct Claim {
    std::string_view format;  // "png", "bmp", ...
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // What the decoder holds per pixel while it decodes, beside the RGBA8
    // picture it hands back: its own form of the pixels (wider for 16-bit
    // samples and for the float pixels of HDR).
    std::uint32_t decoder_bytes_per_pixel = 4;
};

// The claim of a picture whose bytes can hold it, else an error that says
// what the header claims and what the file lacks.
Result<Claim> read(std::span<const std::uint8_t> bytes);

}  // namespace tavik::picture_claims
