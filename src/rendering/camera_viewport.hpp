#pragma once
// Where a camera's normalised viewport lands in a target of whole pixels.

#include <cstdint>

#include "state/scene/camera.hpp"

namespace tavik {

// Rows count down from the target's top edge, as the GPU layer's viewports do.
struct PixelViewport {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const PixelViewport&) const = default;
};

// The camera's y runs up from the bottom edge; each edge is rounded to the
// nearest pixel, halves away from zero.
PixelViewport viewport_pixels(const CameraViewport& viewport, std::uint32_t width, std::uint32_t height);

}  // namespace tavik
