/*
 * Decodes a picture, turns each pixel's brightness into alpha, and encodes the result as PNG
 * again.
 */
#include "glb/additive_png.hpp"

#include <algorithm>

#include "glb/png_codec.hpp"

namespace dravon_converter::texture {

tavik::Result<std::vector<std::uint8_t>> additive_png(std::span<const std::uint8_t> png) {
    auto decoded = decode_picture_rgba(png);
    if (!decoded) return decoded.error();
    RgbaPicture picture = std::move(decoded).value();
    for (std::size_t i = 0; i + 4 <= picture.pixels.size(); i += 4) {
        std::uint8_t* p = picture.pixels.data() + i;
        const unsigned m = std::max({p[0], p[1], p[2]});
        if (m > 0) {
            // Brightens the colour to offset the new alpha: (100, 50, 0) gives m = 100 and becomes
            // (255, 127, 0). Black skips the division by zero.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(p[c] * 255u / m);
        }
        p[3] = static_cast<std::uint8_t>(m);
    }
    return encode_png_rgba(picture);
}

}  // namespace dravon_converter::texture
