#pragma once
// The engine's frame factor is the frame's time times 60; the controllers and
// the game step their clocks by it in seconds.

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavik {

// The frame time in seconds, at most `longest`; a factor that is not a number,
// or is 0 or below, gives 0, so that no clock runs backwards or turns NaN.
inline float frame_seconds(float frame_factor, float longest = std::numeric_limits<float>::infinity()) {
    if (!std::isfinite(frame_factor) || !(frame_factor > 0.0f)) return 0.0f;
    return std::min(frame_factor / 60.0f, longest);
}

}  // namespace tavik
