#include "glb/png_codec.hpp"

#include <memory>

// Private copies of the codecs: static, so they cannot clash with another
// translation unit that compiles the same single-header libraries.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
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

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

tavik::Result<RgbaPicture> decode_png_rgba(std::span<const std::uint8_t> png) {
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

}  // namespace dravon_converter::texture
