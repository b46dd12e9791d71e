#pragma once
// The bounds every texture is held to, named once for the texture reader and
// for the settings that default to them.

#include <cstdint>

#include "helper/picture_claims.hpp"

namespace tavik::texture {

// The largest side a texture keeps (the GPU's largest 2D texture until the device
// says otherwise): a larger picture is shrunk to it, as to any lower size limit.
inline constexpr std::uint32_t max_side = 16384;
// What one picture may take on its way to a texture: the decoder's work and the
// decoded picture, its copy shrunk to the size limit, and that copy's mip chain.
inline constexpr std::uint64_t max_memory = picture_claims::max_memory;

}  // namespace tavik::texture
