/*
 * Rebuilds the music part of a scene's sound list from a level's track range, in a way that can be
 * repeated without piling up entries. The list is taken from the scene, cleared of entries an
 * earlier run generated, extended with one entry per track whose file exists, and set again when
 * it holds anything. Because the files are looked up on disk, the music step has to write its
 * tracks before this runs.
 */
#include "convert/level_music.hpp"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "core/extras_keys.hpp"
#include "core/json_out.hpp"
#include "convert/music.hpp"
#include "convert/scene_blocks.hpp"
#include "convert/scene_lists.hpp"
#include "state/project/scene_file.hpp"

namespace dravon_converter::music {

void level_music_sounds(tavik::json::Object& scene, const ConvertSettings& settings,
                        const tavik::json::Object& level_extras, const Reporter& reporter) {
    namespace json = tavik::json;
    json::Array sounds = scene::take_array(scene, tavik::scene_file_keys::sounds);
    // Entries without a uuid or with another prefix stay, in their order, ahead of the new ones.
    std::erase_if(sounds, [](const json::Value& entry) {
        const std::string* uuid = json_out::string_member(entry, tavik::scene_sound_keys::uuid);
        return uuid != nullptr && uuid->starts_with("dravon-music-");
    });
    // A bound that is absent or not an integer gives none, and one such bound is enough to add no
    // music.
    const auto track_bound = [&](std::string_view key) -> std::optional<std::int64_t> {
        const json::Value* v = level_extras.find(key);
        if (v == nullptr || !v->is_integer()) return std::nullopt;
        return v->as_i64();
    };
    const auto start = track_bound(dravon_extras::music_track_start);
    const auto end = track_bound(dravon_extras::music_track_end);
    if (start && end && *end >= *start) {
        std::vector<std::string> names;
        // With fourteen tracks, a range of -3 to 99 visits the indices 0 to 13.
        for (std::int64_t index = std::max<std::int64_t>(*start, 0); index <= std::min<std::int64_t>(*end, track_count - 1);
             ++index) {
            // Only the tracks the music step wrote: it has warned about the missing ones, and a
            // scene naming a file that is not there logs an error at every load.
            const auto track = music_file_path(settings.assets_dir, static_cast<int>(index));
            // With the error code overload a failed query does not throw; the track is skipped as
            // if it were absent.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(track, ec)) continue;
            // Names run two ahead of the index: index 0 gives "track02" and the uuid
            // "dravon-music-track02", whose prefix lets the next run remove it.
            std::string name = fmt::format("track{:02}", index + 2);
            sounds.push_back(json::Object{
                {tavik::scene_sound_keys::name, name},
                {tavik::scene_sound_keys::source, scene::project_relative_path(settings.project_dir, track)},
                {tavik::scene_sound_keys::uuid, "dravon-music-" + name},
            });
            names.push_back(std::move(name));
        }
        reporter.info(fmt::format("  music: REDBOOK {} {} -> {}", *start, *end, fmt::join(names, ", ")));
    } else {
        reporter.info_str("  music: no REDBOOK in the .inf");
    }
    if (!sounds.empty()) scene.set(tavik::scene_file_keys::sounds, std::move(sounds));
}

}  // namespace dravon_converter::music
