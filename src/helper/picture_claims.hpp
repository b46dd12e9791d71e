#pragma once
// What a picture file of the formats the picture library reads (PNG, JPEG,
// BMP, GIF, PSD, PIC, PNM, HDR, TGA) claims in its header, checked against
// what its bytes can hold. The library allocates the whole picture from the
// header and fills in whatever the data lacks, so a few bytes could claim a
// picture of any size: a file must hold at least the bytes its format needs
// for the claimed pixels at that format's best compression. The engine's
// textures and the converter's pictures are both held to these checks and to
// `max_memory`.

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

// What one picture may take on its way to use: the decoder's work, the decoded
// picture and what is made of it.
inline constexpr std::uint64_t max_memory = std::uint64_t{1} << 30;

// The claim of a picture whose bytes can hold it, else an error that says
// what the header claims and what the file lacks. A PNG chunk that declares
// more bytes than the file has left is refused too: the decoder would reserve
// what it declares before it finds the bytes missing.
Result<Claim> read(std::span<const std::uint8_t> bytes);

// The bytes decoding the claimed picture takes: the decoder's own form of the
// pixels and the RGBA8 picture it hands back.
std::uint64_t decoded_bytes(const Claim& claim);

// The claim of a picture that can be decoded within `max_memory`, else the
// error of `read` or one that says what decoding would take.
Result<Claim> read_decodable(std::span<const std::uint8_t> bytes);

}  // namespace tavik::picture_claims
