#include "glb/additive_png.hpp"

#include <algorithm>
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

tavik::Result<std::vector<std::uint8_t>> additive_png(std::span<const std::uint8_t> png) {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4), &stbi_image_free);
    if (!pixels) {
        return tavik::Error(stbi_failure_reason() != nullptr ? stbi_failure_reason() : "unknown error")
            .context("cannot decode the picture");
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    stbi_uc* p = pixels.get();
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        const unsigned m = std::max({p[0], p[1], p[2]});
        if (m > 0) {
            for (int c = 0; c < 3; ++c) p[c] = static_cast<stbi_uc>(p[c] * 255u / m);
        }
        p[3] = static_cast<stbi_uc>(m);
    }
    std::vector<std::uint8_t> encoded;
    if (stbi_write_png_to_func(&append_bytes, &encoded, width, height, 4, pixels.get(), width * 4) == 0) {
        return tavik::Error("cannot encode the additive picture as png");
    }
    return encoded;
}

}  // namespace dravon_converter::texture
