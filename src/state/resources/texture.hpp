#pragma once
// Texture: a shared picture resource, keyed by the name that material slots
// use and stored by the state under the content hash of its file bytes. Here
// only what the materials, the state's store and the renderer's refresh read:
// its id and identity, whether the decoded picture has transparent pixels,
// whether it holds non-colour data (uploaded without sRGB decoding), its
// changed flag and the store's removal request.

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
    std::string uuid;               // a reference that holds the texture is written as this text
    std::string hash;               // XXH3-128 of the source bytes, 32 lower-case hex digits
    bool delete_requested = false;  // leaves the state's store at its next purge
};

using TextureItem = Shared<Texture>;

}  // namespace tavik
