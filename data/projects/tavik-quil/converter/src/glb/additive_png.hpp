#pragma once
// The additive variant of a picture: brightness becomes alpha, so an engine
// without additive blending can draw glows and flames with alpha blending.

#include <cstdint>
#include <span>
#include <vector>

#include "helper/result.hpp"

namespace dravon_converter::texture {

// Per pixel, m = max(r, g, b): alpha = m, and when m > 0 each channel becomes
// value * 255 / m (rounded down). Input alpha is dropped. Fails only when the
// picture cannot be decoded or the result encoded.
tavik::Result<std::vector<std::uint8_t>> additive_png(std::span<const std::uint8_t> png);

}  // namespace dravon_converter::texture
