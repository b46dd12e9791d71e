// The state's picture files, sound files and sounds, and the upkeep of its stores: flagged
// entries leave in one pass per frame.
#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "helper/concurrency/thread.hpp"
#include "helper/hash.hpp"
#include "resources/resources.hpp"
#include "state/resources/utilities/resource_utils.hpp"
#include "state/scene/loader/background_load.hpp"
#include "state/scene/components/scene_roles.hpp"
#include "state/state.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::state::state";

// Takes the changed entries that `doomed` picks out of the store.
template <typename Item, typename Doomed>
void purge_changed(Store<Item>& map, StoreWatch& watch, const Doomed& doomed) {
    // Keys are gathered first and erased afterwards, because erasing during the walk would change
    // the map being iterated.
    std::vector<std::string> keys;
    watch.for_each_changed(map, [&](const auto& entry) {
        if (doomed(*entry.second.read())) keys.push_back(entry.first);
    });
    for (const auto& key : keys) map.erase(key);
    // Comes after the erasing, so the next pass starts from the store as this one leaves it.
    watch.seen(map);
}

bool source_is_internal(const SoundSource& source) { return has_internal_tag(source.tags); }

}  // namespace

// The key covers the bytes alone. On a hit the name, extension and size limit of this call have no
// effect: bytes first stored with a limit of 512 come back as that same texture when asked for
// with 2048.
Result<TextureItem> State::add_texture(std::span<const std::uint8_t> bytes, const std::string& name,
                                       std::optional<std::string> extension, std::uint32_t max_size) {
    std::string key = hash::xxh3_128_hex(bytes);
    if (auto it = textures.find(key); it != textures.end()) {
        store::print_reuse("texture", name);
        // The stored texture may already be flagged for the next purge; taking the flag back keeps
        // it for the new user.
        it->second.write()->delete_requested = false;
        return it->second;
    }
    auto texture = Texture::from_file(name, bytes, std::move(extension), max_size, key);
    if (!texture) return texture.error();
    TextureItem item = TextureItem::make(std::move(texture).value());
    textures.emplace(std::move(key), item);
    return item;
}

Result<TextureItem> State::load_texture_file(const std::string& path, std::optional<std::string> extension,
                                             std::uint32_t max_size) {
    auto bytes = resources::read_file(path);
    if (!bytes) return bytes.error();
    auto texture = add_texture(*bytes, resource_utils::file_stem(path), std::move(extension), max_size);
    if (!texture) return texture.error().context("texture: can not load " + path);
    auto t = texture->write();
    // Equal bytes under two paths share one texture, and the first path stays: loading a.png and
    // then an identical b.png leaves a.png as its file.
    if (!t->file) t->file = ResourceFile{path, "", ""};
    return *texture;
}

void State::load_file_async(const std::string& path, std::uint32_t scene_id) {
    // The settings are copied into a plain value on the calling thread, so the worker doesn't read
    // the state while it may be changing.
    const loader::BackgroundLoadSettings load{
        .max_texture_resolution = settings.rendering.texture_size_limit(settings.gpu_limits),
        .create_mipmaps = settings.rendering.values.create_mipmaps,
    };
    // The lambda owns copies of all it needs and doesn't capture this. The scene goes along as an
    // id, not a pointer, since it can be removed while the model is read. The thread is detached,
    // so nothing here waits for it.
    concurrency::start_thread("model load", [path, queue = execution_queue, scene_id, load] {
        loader::load_model_into_container(path, queue, scene_id, load);
    }).detach();
}

SoundSourceItem State::add_sound_from_file(std::vector<std::uint8_t> bytes, const std::string& name,
                                           const std::string& path) {
    // Hashed before the bytes are moved into the new source further down.
    std::string key = hash::xxh3_128_hex(std::span<const std::uint8_t>(bytes));
    if (auto it = sound_sources.find(key); it != sound_sources.end()) {
        store::print_reuse("sound source", name);
        auto s = it->second.write();
        // A source loaded from a file stays even when no sound uses it.
        s->remove_when_unused = false;
        s->delete_requested = false;
        return it->second;
    }
    auto source = SoundSourceItem::make(name, frame_context.audio_output, std::move(bytes), path);
    // The outcome isn't looked at here: the source is stored and returned either way.
    SoundSource::check_decodes(source);
    sound_sources.emplace(key, source);
    return source;
}

void State::play_sound(const SoundSourceItem& source, float volume, float speed) {
    if (!sound_playback) {
        log_warning(log_target, "sound: no audio playback is installed to play '{}'", source.read()->name);
        return;
    }
    // An empty handle means that no sound was started, and then nothing is added to the list.
    if (ComponentItem sound = sound_playback->start_stereo(source, volume, speed)) playing_sounds.push_back(std::move(sound));
}

void State::play_sound_at(const SoundSourceItem& source, glm::vec3 position, float volume, float speed,
                          float distance_scale) {
    if (!sound_playback) {
        log_warning(log_target, "sound: no audio playback is installed to play '{}'", source.read()->name);
        return;
    }
    if (ComponentItem sound = sound_playback->start_spatial(source, position, volume, speed, distance_scale))
        playing_sounds.push_back(std::move(sound));
}

void State::play_sound_file_once(const std::string& name, const std::string& path, std::vector<std::uint8_t> bytes,
                                 float volume) {
    auto source = SoundSourceItem::make(name, frame_context.audio_output, std::move(bytes), path);
    SoundSource::check_decodes(source);
    // Marks the source for the clean-up in update: once its last sound has finished and nobody
    // else holds it, it is flagged there, and purge_sounds takes it out.
    source.write()->remove_when_unused = true;
    play_sound(add_sound_source(std::move(source)), volume);
}

// Works from a copied list of keys and handles, as entries can't be erased during the walk. The
// handles also keep each texture alive through the log line and the erase.
void State::purge_textures() {
    std::vector<std::pair<std::string, TextureItem>> flagged;
    texture_watch.for_each_changed(textures, [&](const auto& entry) {
        if (entry.second.read()->delete_requested) flagged.emplace_back(entry.first, entry.second);
    });
    for (const auto& [key, texture] : flagged) {
        const std::uint32_t id = texture.read()->id;
        // The second opinion on a flag: the texture may have been taken up by a material after it
        // was flagged, or be used by a scene other than the one that flagged it.
        if (texture_in_use(id)) {
            texture.write()->delete_requested = false;
            continue;
        }
        log_info(log_target, "deleting texture {} {}", texture.read()->name, id);
        textures.erase(key);
    }
    texture_watch.seen(textures);
}

// Sorts the changed entries into two groups before touching the map. A mesh flagged for deletion
// is dropped even if its hash has changed too, so it is never moved first.
void State::upkeep_mesh_resources() {
    std::vector<std::string> doomed;
    std::vector<std::string> stale;
    mesh_watch.for_each_changed(mesh_resources, [&](const auto& entry) {
        auto mesh = entry.second.read();
        if (mesh->delete_requested)
            doomed.push_back(entry.first);
        else if (mesh->hash != entry.first)
            stale.push_back(entry.first);
    });
    for (const auto& key : doomed) mesh_resources.erase(key);
    for (const auto& key : stale) {
        // Moves the entry without copying the mesh: one stored under "a" whose hash is now "b" is
        // taken out and put back under "b".
        auto entry = store::remove_entry(mesh_resources, key);
        if (!entry) continue;
        // Copied out first, because the next line moves the handle it is read from.
        std::string current = entry->second.read()->hash;
        mesh_resources.insert_or_assign(std::move(current), std::move(entry->second));
    }
    mesh_watch.seen(mesh_resources);
}

void State::purge_sounds() {
    purge_changed(sound_sources, sound_watch, [](const SoundSource& s) { return s.delete_requested; });
}

// Ignores delete flags and current use. A source still held elsewhere leaves the store but lives
// on until that handle goes.
void State::keep_internal_sounds() {
    std::erase_if(sound_sources, [](const auto& entry) { return !source_is_internal(*entry.second.read()); });
    sound_watch.seen(sound_sources);
}

void State::drop_finished_sounds(std::vector<ComponentItem>& sounds, std::map<std::uint32_t, SoundSourceItem>& sources) {
    std::erase_if(sounds, [&](const ComponentItem& item) {
        auto c = item.read();
        const auto* sound = component::as<SoundRole>(*c);
        // A sound without a player counts as not finished and stays, as does one with audio still
        // queued. Only a sound that has a player and an empty queue is dropped.
        if (!sound || !sound->has_player() || sound->has_queued_audio()) return false;
        // A source that no longer resolves is skipped, but its sound still leaves the list. Three
        // finished sounds of source 7 leave one entry under 7.
        if (SoundSourceItem source = sound->sound_source_link().resolved()) sources.insert_or_assign(source.read()->id, source);
        return true;
    });
}

}  // namespace tavik
