#pragma once
// Texture: a shared picture resource, keyed by the name that material slots
// use. Here only what the materials and the renderer's refresh read: its id,
// whether the decoded picture has transparent pixels, whether it holds
// non-colour data (uploaded without sRGB decoding), and its changed flag.

#include <cstdint>
#include <string>

#include "helper/shared.hpp"

namespace tavik {

struct Texture {
    std::string name;
    std::uint32_t id = 0;
    bool transparent = false;  // some pixel has an alpha below 255
    bool linear = false;       // non-colour data: no sRGB decoding on upload
    bool changed = false;      // the GPU copy must be rebuilt
};

using TextureItem = Shared<Texture>;

}  // namespace tavik
