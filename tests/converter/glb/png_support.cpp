/*
 * Turns RGBA pictures into PNG bytes in memory and back with the stb image libraries, whose code
 * is compiled in here as static functions, so it cannot clash with another copy linked into the
 * same program.
 */
#include "converter/glb/png_support.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace dravon_converter::testing {

namespace {

void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

}  // namespace

std::vector<std::uint8_t> encode_png(const Rgba& picture) {
    std::vector<std::uint8_t> out;
    // The last argument is the row length in bytes: rows lie without gaps, so pixels must hold
    // width * height * 4 bytes.
    stbi_write_png_to_func(&append, &out, static_cast<int>(picture.width), static_cast<int>(picture.height), 4,
                           picture.pixels.data(), static_cast<int>(picture.width * 4));
    return out;
}

Rgba decode_png(const std::vector<std::uint8_t>& png) {
    int w = 0;
    int h = 0;
    int n = 0;
    // The final 4 asks for four channels whatever the file holds; n gets the file's own count and
    // is not used.
    stbi_uc* data = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
    Rgba picture;
    if (data == nullptr) return picture;
    picture.width = static_cast<std::uint32_t>(w);
    picture.height = static_cast<std::uint32_t>(h);
    picture.pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return picture;
}

}  // namespace dravon_converter::testing
