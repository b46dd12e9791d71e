#pragma once
// Picture files made in memory for the texture and loader tests.

#include <cstdint>
#include <vector>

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

}  // namespace tavik::testing_support
