/*
 * Converts a bottom-up normalised rectangle to top-down pixels.
 */
#include "rendering/camera_viewport.hpp"

#include <cmath>

namespace tavik {

PixelViewport viewport_pixels(const CameraViewport& v, std::uint32_t width, std::uint32_t height) {
    const double w = width;
    const double h = height;
    // std::round takes halves away from zero.
    const auto edge = [](double value) { return static_cast<std::int32_t>(std::round(value)); };
    const std::int32_t left = edge(double{v.x} * w);
    const std::int32_t right = edge((double{v.x} + v.width) * w);
    const std::int32_t top = edge((1.0 - v.y - v.height) * h);
    const std::int32_t bottom = edge((1.0 - v.y) * h);
    // Sizes come from rounded edges, so neighbours meet without gaps: halves of a 5-pixel width
    // give 0 to 3 and 3 to 5.
    return {left, top, right - left, bottom - top};
}

}  // namespace tavik
