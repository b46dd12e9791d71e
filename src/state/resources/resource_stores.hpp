#pragma once
// ResourceStores: the de-duplicating stores of textures, mesh resources and
// sound sources, each keyed by a content hash so equal data is held once. A
// hit returns the stored handle (and takes back a removal requested for it:
// it is in use again); a miss stores the given one.

#include <cstddef>
#include <limits>
#include <memory>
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

// What the store upkeep has to look at: the entries written (flagged for
// removal, hashed anew) or added since its last pass. Each entry's change
// mark is linked to the watch's own, so that a pass over a store in which
// nothing was written, added or removed costs one look at one flag.
//
// Entries leave a store only through its upkeep and keep_internal_sounds,
// which note the size they leave; an entry taken out elsewhere while another
// goes in would hide the newcomer until the next change.
class StoreWatch {
public:
    // Calls visit(entry) for each entry written or added since the last pass;
    // the store must not change meanwhile. Ends with `seen` noting the size.
    template <typename Item, typename Visit>
    void for_each_changed(const Store<Item>& store, const Visit& visit) {
        const bool resized = store.size() != seen_size_;
        if (!mark_->take() && !resized) return;
        for (const auto& entry : store) {
            const bool linked = entry.second.link_changes_to(mark_);
            if (entry.second.change_mark().take() || linked) visit(entry);
        }
    }
    // The size the pass left the store at.
    template <typename Item>
    void seen(const Store<Item>& store) {
        seen_size_ = store.size();
    }

private:
    std::shared_ptr<ChangeMark> mark_ = std::make_shared<ChangeMark>();
    std::size_t seen_size_ = std::numeric_limits<std::size_t>::max();
};

struct ResourceStores {
    Store<TextureItem> textures;
    Store<MeshResourceItem> mesh_resources;
    Store<SoundSourceItem> sound_sources;
    StoreWatch texture_watch;
    StoreWatch mesh_watch;
    StoreWatch sound_watch;

    TextureItem add_texture_handle(TextureItem texture, const std::string& name);
    MeshResourceItem add_mesh_resources(MeshResourceItem mesh, const std::string& name);
    // A source built elsewhere; a hit merges its names and file record into
    // the stored source.
    SoundSourceItem add_sound_source(SoundSourceItem source);
};

namespace store {
// The stores announce a reused entry on standard output, beside the log,
// unless the console print is off.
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
