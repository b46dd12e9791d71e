/*
 * Converts captured 32-bit pixels into packed 8-bit RGBA or grey images, and saves images as PNG
 * or WebP. Both converters size their output through checked_byte_length and store rows without
 * padding, which is the row stride the encoders are given. save picks the encoder by file
 * extension and encodes the whole image in memory before anything is written, so a failed encoding
 * never reaches the file step. Encoding failures come back as errors, while a size that overflows
 * ends the program.
 */
#include "helper/image.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include <stb_image_write.h>
#include <webp/encode.h>

#include "helper/ascii.hpp"
#include "helper/atomic_file.hpp"
#include "helper/fatal.hpp"

namespace tavik::image {

namespace {

std::size_t checked_byte_length(std::uint32_t width, std::uint32_t height, std::size_t channels) {
    const std::size_t max = std::numeric_limits<std::size_t>::max();
    const std::size_t pixels = std::size_t{width} * height;  // fits: both below 2^32
    // Dividing back reveals a product that wrapped; the zero tests here and below keep the
    // divisions valid.
    if (height != 0 && pixels / height != width) fatal("Buffer length in `ImageBuffer::new` overflows usize");
    // Compared by division because the multiplication itself could wrap; 1920 x 1080 with 4
    // channels passes and gives 8,294,400.
    if (channels != 0 && pixels > max / channels) fatal("Buffer length in `ImageBuffer::new` overflows usize");
    return pixels * channels;
}

Result<std::vector<std::uint8_t>> encode_png(const Image& image) {
    std::vector<std::uint8_t> out;
    // The encoder may deliver its output in several pieces, so each is appended; without captures
    // the lambda converts to the plain function pointer stb expects, and the vector travels
    // through the context pointer.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    const int channels = static_cast<int>(image.channels());
    const int ok = stbi_write_png_to_func(append, &out, static_cast<int>(image.width), static_cast<int>(image.height),
                                          channels, image.bytes.data(), static_cast<int>(image.width) * channels);
    if (ok == 0) return Error("png encoding failed");
    return out;
}

Result<std::vector<std::uint8_t>> encode_webp(const Image& image) {
    // Declared outside the branch because pixels may point into it until the encoder has run.
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* pixels = image.bytes.data();
    // The encoder takes four bytes per pixel, so a grey value is repeated for red, green and blue
    // with full alpha: 128 becomes 128, 128, 128, 255. Other images are passed on as they are and
    // must already have four bytes per pixel.
    if (image.kind == PixelKind::Luma8) {
        rgba.resize(image.bytes.size() * 4);
        for (std::size_t i = 0; i < image.bytes.size(); ++i) {
            std::fill_n(rgba.begin() + static_cast<std::ptrdiff_t>(i * 4), 3, image.bytes[i]);
            rgba[i * 4 + 3] = 255;
        }
        pixels = rgba.data();
    }
    std::uint8_t* encoded = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(pixels, static_cast<int>(image.width),
                                                    static_cast<int>(image.height),
                                                    static_cast<int>(image.width) * 4, &encoded);
    if (size == 0) {
        WebPFree(encoded);
        return Error("webp encoding failed");
    }
    // Copied out because the encoder's buffer belongs to WebP's allocator and has to go back
    // through WebPFree.
    std::vector<std::uint8_t> out(encoded, encoded + size);
    WebPFree(encoded);
    return out;
}

}  // namespace

Image rgba_from_bgra(ReadbackImage capture) {
    Image out{PixelKind::Rgba8, capture.width, capture.height, {}};
    out.bytes.assign(checked_byte_length(capture.width, capture.height, 4), 0);
    for (std::uint32_t y = 0; y < capture.height; ++y) {
        for (std::uint32_t x = 0; x < capture.width; ++x) {
            // The value reads as alpha, red, green, blue from the highest byte down: 0x80FF4020 is
            // stored as FF 40 20 80.
            const std::uint32_t v = capture.at(x, y);
            // Widened before multiplying, so the offset of a large image does not wrap at 32 bits.
            std::uint8_t* p = &out.bytes[(std::size_t{y} * capture.width + x) * 4];
            p[0] = static_cast<std::uint8_t>(v >> 16);  // red from the third byte
            p[1] = static_cast<std::uint8_t>(v >> 8);
            p[2] = static_cast<std::uint8_t>(v);  // blue from the lowest
            p[3] = static_cast<std::uint8_t>(v >> 24);
        }
    }
    return out;
}

Image luma_from_f32(ReadbackImage capture) {
    Image out{PixelKind::Luma8, capture.width, capture.height, {}};
    out.bytes.assign(checked_byte_length(capture.width, capture.height, 1), 0);
    for (std::uint32_t y = 0; y < capture.height; ++y) {
        for (std::uint32_t x = 0; x < capture.width; ++x) {
            float f = 0.0f;
            const std::uint32_t bits = capture.at(x, y);
            static_assert(sizeof f == sizeof bits);
            // Reinterprets the bits as a float without breaking aliasing rules: 0x3F000000 is 0.5,
            // which ends as 127 because the later cast truncates 127.5.
            std::memcpy(&f, &bits, sizeof f);
            // NaN compares false both ways and ends at 0.
            const float scaled = f * 255.0f;
            // The clamp has to come before the cast, since converting a float outside the byte's
            // range is undefined; infinity becomes 255.
            const float clamped = scaled > 255.0f ? 255.0f : (scaled > 0.0f ? scaled : 0.0f);
            out.bytes[std::size_t{y} * capture.width + x] = static_cast<std::uint8_t>(clamped);
        }
    }
    return out;
}

Status save(const Image& image, const std::filesystem::path& path) {
    const std::string extension = ascii::to_lower(path.extension().string());
    // Starts as the error and keeps it unless a known extension replaces it; the extension is
    // lower-cased, so ".PNG" works too.
    Result<std::vector<std::uint8_t>> encoded = Error("the image format could not be determined from the path");
    if (extension == ".png") {
        encoded = encode_png(image);
    } else if (extension == ".webp") {
        encoded = encode_webp(image);
    }
    if (!encoded) return encoded.error();

    // The view only borrows the encoded bytes, which live until this function returns.
    return atomic_file::write(
        path, std::string_view(reinterpret_cast<const char*>(encoded->data()), encoded->size()));
}

}  // namespace tavik::image
