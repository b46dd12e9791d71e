#pragma once
// Picture files made in memory for the texture and loader tests.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <stb_image_write.h>

namespace tavik::testing_support {

// A PNG of `channels` channels (1 grey, 2 grey+alpha, 3 RGB, 4 RGBA), every
// byte `fill`; `last_alpha` replaces the alpha of the last pixel.
inline std::vector<std::uint8_t> png_bytes(int width, int height, int channels, std::uint8_t fill = 200,
                                           int last_alpha = -1) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * std::size_t(channels), fill);
    if (last_alpha >= 0) pixels.back() = static_cast<std::uint8_t>(last_alpha);
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            static_cast<std::vector<std::uint8_t>*>(context)->insert(
                static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + size);
        },
        &out, width, height, channels, pixels.data(), width * channels);
    return out;
}

// Picture files of the other formats, whole or claiming more than they hold.
namespace picture_files {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A 24-bit BMP of width x height grey pixels, `pixel_bytes` of them written.
inline Bytes bmp(std::uint32_t width, std::uint32_t height, std::size_t pixel_bytes) {
    Bytes b{'B', 'M'};
    put32(b, 0);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, width);
    put32(b, height);
    put16(b, 1);
    put16(b, 24);
    for (int i = 0; i < 6; ++i) put32(b, 0);
    b.resize(b.size() + pixel_bytes, 128);
    return b;
}

// A 24-bit TGA, plain or run-length (packets of 128 equal pixels).
inline Bytes tga(std::uint32_t width, std::uint32_t height, bool run_length, std::size_t pixel_bytes) {
    Bytes b{0, 0, std::uint8_t(run_length ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(b, width);
    put16(b, height);
    b.push_back(24);
    b.push_back(0);
    for (std::size_t i = 0; i < pixel_bytes; ++i) b.push_back(run_length && i % 4 == 0 ? 0xFF : 128);
    return b;
}

inline Bytes pnm(std::uint32_t width, std::uint32_t height, std::size_t pixel_bytes) {
    const std::string header = fmt::format("P6\n{} {}\n255\n", width, height);
    Bytes b(header.begin(), header.end());
    b.resize(b.size() + pixel_bytes, 128);
    return b;
}

// The header of a lossless WebP: enough for its size, no pixel data.
inline Bytes webp_header(std::uint32_t width, std::uint32_t height) {
    Bytes b{'R', 'I', 'F', 'F'};
    put32(b, 4 + 8 + 5);
    for (char c : std::string("WEBPVP8L")) b.push_back(std::uint8_t(c));
    put32(b, 5);
    b.push_back(0x2F);
    put32(b, (width - 1) | ((height - 1) << 14));
    return b;
}

// A GIF of one frame covering its canvas, whose image data is `data` (sub-blocks of
// up to 255 bytes; 0x44 0x01 is one black pixel's code stream).
inline Bytes gif(std::uint32_t width, std::uint32_t height, Bytes data) {
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    put16(b, width);
    put16(b, height);
    b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});  // two-colour table
    b.insert(b.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});            // a graphic control extension
    b.push_back(0x2C);
    put16(b, 0);
    put16(b, 0);
    put16(b, width);
    put16(b, height);
    b.insert(b.end(), {0, 2});  // no local table, code size 2
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, data.size() - at);
        b.push_back(std::uint8_t(length));
        b.insert(b.end(), data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + length));
    }
    b.insert(b.end(), {0, 0x3B});
    return b;
}

// A PSD of 8-bit RGB planes stored as they are, `pixel_bytes` of them written.
inline Bytes psd(std::uint32_t width, std::uint32_t height, std::size_t pixel_bytes) {
    Bytes b{'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3};
    for (const std::uint32_t v : {height, width}) b.insert(b.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
    b.insert(b.end(), {0, 8, 0, 3});  // depth, RGB
    b.resize(b.size() + 12 + 2, 0);   // three empty sections, no compression
    b.resize(b.size() + pixel_bytes, 128);
    return b;
}

// A Softimage picture of one RGB packet stored as it is, `pixel_bytes` of it written.
inline Bytes pic(std::uint32_t width, std::uint32_t height, std::size_t pixel_bytes) {
    Bytes b{0x53, 0x80, 0xF6, 0x34};
    b.resize(88, 0);
    b.insert(b.end(), {'P', 'I', 'C', 'T'});
    b.insert(b.end(), {std::uint8_t(width >> 8), std::uint8_t(width), std::uint8_t(height >> 8), std::uint8_t(height)});
    b.resize(b.size() + 8, 0);          // ratio, fields, padding
    b.insert(b.end(), {0, 8, 0, 0xE0});  // the last packet: 8 bits, stored, red green blue
    b.resize(b.size() + pixel_bytes, 128);
    return b;
}

// A Radiance picture whose first `rows` rows are written in runs (width 8 to 32767).
inline Bytes hdr(std::uint32_t width, std::uint32_t height, std::uint32_t rows) {
    const std::string header = fmt::format("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y {} +X {}\n", height, width);
    Bytes b(header.begin(), header.end());
    for (std::uint32_t row = 0; row < rows; ++row) {
        b.insert(b.end(), {2, 2, std::uint8_t(width >> 8), std::uint8_t(width)});
        for (int channel = 0; channel < 4; ++channel)
            for (std::uint32_t left = width; left > 0;) {
                const std::uint32_t run = std::min<std::uint32_t>(left, 127);
                b.insert(b.end(), {std::uint8_t(128 + run), std::uint8_t(channel == 3 ? 128 : 64)});
                left -= run;
            }
    }
    return b;
}

// A baseline JPEG of 8x8 grey pixels whose frame header then claims width x height.
inline Bytes jpeg(std::uint32_t width, std::uint32_t height) {
    const std::vector<std::uint8_t> pixels(64, 100);
    Bytes b;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + size);
        },
        &b, 8, 8, 1, pixels.data(), 90);
    for (std::size_t at = 2; at + 9 < b.size(); ++at)
        if (b[at] == 0xFF && b[at + 1] == 0xC0) {
            b[at + 5] = std::uint8_t(height >> 8);
            b[at + 6] = std::uint8_t(height);
            b[at + 7] = std::uint8_t(width >> 8);
            b[at + 8] = std::uint8_t(width);
            break;
        }
    return b;
}

// A 24-bit BMP header claiming width x height with the given compression field,
// padded with grey to `size` bytes.
inline Bytes bmp_claiming(std::uint32_t width, std::uint32_t height, std::uint32_t compression, std::size_t size) {
    Bytes b = bmp(width, height, 0);
    for (int i = 0; i < 4; ++i) b[30 + std::size_t(i)] = std::uint8_t(compression >> (8 * i));
    b.resize(size, 128);
    return b;
}

inline void put32_big(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(std::uint8_t(v >> shift));
}
// A PNG chunk with a declared length and the data it holds (the CRC is not checked by the readers).
inline void png_chunk(Bytes& b, const char* type, std::uint32_t declared, const Bytes& data, bool crc = true) {
    put32_big(b, declared);
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    if (crc) put32_big(b, 0);
}
// An 8-bit RGBA PNG claiming width x height whose one IDAT chunk holds `idat_bytes` of zeros.
inline Bytes png_claiming(std::uint32_t width, std::uint32_t height, std::size_t idat_bytes) {
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    put32_big(header, width);
    put32_big(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    png_chunk(b, "IHDR", 13, header);
    png_chunk(b, "IDAT", std::uint32_t(idat_bytes), Bytes(idat_bytes, 0));
    png_chunk(b, "IEND", 0, {});
    return b;
}
// 78 bytes: a 1x1 PNG whose second IDAT chunk declares 0x5A000000 bytes and holds 20.
inline Bytes png_chunk_past_the_end() {
    Bytes b = png_claiming(1, 1, 5);
    b.resize(b.size() - 12);  // no IEND
    png_chunk(b, "IDAT", 0x5A000000, Bytes(20, 0), false);
    return b;
}

}  // namespace picture_files

}  // namespace tavik::testing_support
