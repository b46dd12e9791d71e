#include "glb/png_codec.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include <zlib.h>

#include "helper/picture_claims.hpp"

namespace {

// The PNG writer's deflate is zlib's at a fast level, on rows filtered one way
// ("up"): stb's own deflate and its per-row choice among five filters took most
// of a conversion's time, for files larger than these.
constexpr int png_deflate_level = 3;
constexpr int png_row_filter = 2;

unsigned char* zlib_compress(unsigned char* data, int data_len, int* out_len, int /*quality*/) {
    uLongf size = compressBound(static_cast<uLong>(data_len));
    auto* out = static_cast<unsigned char*>(std::malloc(size));  // the writer frees it
    if (out == nullptr) return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(data_len), png_deflate_level) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *out_len = static_cast<int>(size);
    return out;
}

}  // namespace

// Private copies of the codecs: static, so they cannot clash with another
// translation unit that compiles the same single-header libraries.
#define STBIW_ZLIB_COMPRESS zlib_compress
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace dravon_converter::texture {

namespace {

// Set once before any conversion thread writes a picture.
[[maybe_unused]] const bool row_filter_chosen = (stbi_write_force_png_filter = png_row_filter, true);

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

tavik::Result<RgbaPicture> decode_picture_rgba(std::span<const std::uint8_t> png) {
    // The engine's checks: a header may claim any size, which the decoder would allocate from a few bytes.
    if (auto claim = tavik::picture_claims::read_decodable(png); !claim)
        return claim.error().context("cannot decode the picture");
    int width = 0;
    int height = 0;
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4), &stbi_image_free);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        return tavik::Error(reason != nullptr ? reason : "unknown error").context("cannot decode the picture");
    }
    RgbaPicture picture;
    picture.width = static_cast<std::uint32_t>(width);
    picture.height = static_cast<std::uint32_t>(height);
    picture.pixels.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
    return picture;
}

tavik::Result<std::vector<std::uint8_t>> encode_png_rgba(const RgbaPicture& picture) {
    std::vector<std::uint8_t> encoded;
    if (picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 4 ||
        stbi_write_png_to_func(&append_bytes, &encoded, static_cast<int>(picture.width),
                               static_cast<int>(picture.height), 4, picture.pixels.data(),
                               static_cast<int>(picture.width * 4)) == 0) {
        return tavik::Error("cannot encode the picture as png");
    }
    return encoded;
}

tavik::Result<std::vector<std::uint8_t>> encode_png_rgb(const RgbaPicture& picture) {
    const std::size_t pixel_count = static_cast<std::size_t>(picture.width) * picture.height;
    if (picture.pixels.size() != pixel_count * 4) return tavik::Error("cannot encode the picture as png");
    std::vector<std::uint8_t> rgb(pixel_count * 3);
    for (std::size_t i = 0; i < pixel_count; ++i) {
        for (std::size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = picture.pixels[i * 4 + c];
    }
    std::vector<std::uint8_t> encoded;
    if (stbi_write_png_to_func(&append_bytes, &encoded, static_cast<int>(picture.width),
                               static_cast<int>(picture.height), 3, rgb.data(),
                               static_cast<int>(picture.width * 3)) == 0) {
        return tavik::Error("cannot encode the picture as png");
    }
    return encoded;
}

RgbaPicture RgbaPicture::filled(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> colour) {
    RgbaPicture picture{width, height, {}};
    picture.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4) std::copy(colour.begin(), colour.end(), picture.pixels.begin() + i);
    return picture;
}

}  // namespace dravon_converter::texture
