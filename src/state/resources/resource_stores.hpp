#pragma once
// ResourceStores: the de-duplicating stores of textures, mesh resources and
// sound sources, each keyed by a content hash so equal data is held once. A
// hit returns the stored handle (and takes back a removal requested for it:
// it is in use again); a miss stores the given one.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "state/resources/mesh_resource.hpp"
#include "state/resources/sound_source.hpp"
#include "state/resources/texture.hpp"

namespace tavik {

template <typename Item>
using Store = std::unordered_map<std::string, Item>;

struct ResourceStores {
    Store<TextureItem> textures;
    Store<MeshResourceItem> mesh_resources;
    Store<SoundSourceItem> sound_sources;

    TextureItem add_texture_handle(TextureItem texture, const std::string& name);
    MeshResourceItem add_mesh_resources(MeshResourceItem mesh, const std::string& name);
    // A source built elsewhere; a hit merges its names and file record into
    // the stored source.
    SoundSourceItem add_sound_source(SoundSourceItem source);
};

namespace store {
// The stores announce a reused entry on standard output, beside the log.
void print_reuse(std::string_view what, const std::string& name);

// Takes the entry with exactly this key out of the store.
template <typename Item>
std::optional<std::pair<std::string, Item>> remove_entry(Store<Item>& map, const std::string& key) {
    auto node = map.extract(key);
    if (node.empty()) return std::nullopt;
    return std::make_pair(std::move(node.key()), std::move(node.mapped()));
}
}  // namespace store

}  // namespace tavik
