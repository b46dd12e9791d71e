/*
 * Keeps one shared item per content hash for textures, meshes and sounds. Each add function looks
 * up the hash and returns the item to use from then on, which may be an earlier one and not the
 * one passed in. Reusing an entry withdraws its pending delete request.
 */
#include "state/resources/resource_stores.hpp"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "helper/console_log.hpp"

namespace tavik {

namespace {

// A reused entry is wanted again, whatever was requested for it before.
template <typename Item>
Item reuse_or_insert(Store<Item>& map, const std::string& key, Item given, std::string_view what,
                     const std::string& name) {
    auto it = map.find(key);
    if (it == map.end()) {
        map.emplace(key, given);
        return given;
    }
    store::print_reuse(what, name);
    it->second.write()->delete_requested = false;
    return it->second;
}

}  // namespace

void store::print_reuse(std::string_view what, const std::string& name) {
    if (!console_log::console_enabled()) return;
    std::fputs(fmt::format("reusing {} {}\n", what, name).c_str(), stdout);
}

TextureItem ResourceStores::add_texture_handle(TextureItem texture, const std::string& name) {
    // The key is copied out first, because the item is moved away in the next call.
    std::string key = texture.read()->hash;
    return reuse_or_insert(textures, key, std::move(texture), "texture", name);
}

MeshResourceItem ResourceStores::add_mesh_resources(MeshResourceItem mesh, const std::string& name) {
    std::string key = mesh.read()->hash;
    return reuse_or_insert(mesh_resources, key, std::move(mesh), "mesh resources", name);
}

SoundSourceItem ResourceStores::add_sound_source(SoundSourceItem source) {
    std::string key = source.read()->hash;
    auto it = sound_sources.find(key);
    if (it == sound_sources.end()) {
        sound_sources.emplace(key, source);
        return source;
    }
    // Leaving here avoids holding one item for reading and writing at once below.
    if (it->second.same(source)) return source;
    auto given = source.read();
    auto stored = it->second.write();
    // A new name is noted once, and the stored main name stays.
    if (given->name != stored->name &&
        std::find(stored->names.begin(), stored->names.end(), given->name) == stored->names.end())
        stored->names.push_back(given->name);
    if (!stored->file && given->file) stored->file = given->file;
    // The sound stays removable only while every adder agrees: true with false gives false, and a
    // later true does not bring it back.
    stored->remove_when_unused = stored->remove_when_unused && given->remove_when_unused;
    stored->delete_requested = false;
    return it->second;
}

}  // namespace tavik
