/*
 * Builds and drives a player that polls its current sound once a frame and moves on when that
 * sound has finished. A player is made either from the track range on a level's nodes or from one
 * fixed number; both ways fill the track list first and then start playback. An empty sound handle
 * means silence: the per-frame step does nothing then, and a newly loaded active scene may replace
 * the player. The level hook works on the caller's own optional, so both see the same player.
 */
#include "objects/music.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "race/random.hpp"
#include "resources/resources.hpp"

namespace tavik_quil::objects {

namespace {

constexpr std::string_view log_target = "tavik_quil::music";
// The music plays below the effects.
constexpr float music_volume = 0.45f;
// The converter numbers a level's tracks from 2.
constexpr std::int64_t level_track_offset = 2;
constexpr std::uint32_t single_track_base = 14;
// Far more than the legacy game's tracks.
constexpr std::uint64_t max_track_numbers = 100;

}  // namespace

// A player whose handle is empty counts as not playing and is replaced. When the active scene
// yields no tracks, the assignment leaves the optional empty, so the old silent player goes too.
void LevelMusic::scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) {
    if (music_ && music_->sound) return;
    bool active = false;
    // The access lives only as long as this if statement, so it is released before level_tracks
    // asks the engine for the same scene.
    if (auto access = engine.scene(scene_id)) active = (*access)->active;
    if (active) music_ = Music::level_tracks(engine, scene_id);
}

void LevelMusic::stop(tavik::Engine& /*engine*/) {
    if (music_) music_->stop();
    music_.reset();
}

namespace music {

std::string track_name(std::int64_t number) { return fmt::format("track{:02}", number); }

std::optional<std::pair<std::int64_t, std::int64_t>> find_track_range(const std::vector<tavik::NodeItem>& roots) {
    std::optional<std::pair<std::int64_t, std::int64_t>> range;
    app::walk_nodes(roots, [&](const tavik::NodeItem& node) {
        // The visitor cannot end the walk, so later nodes are passed over here and the first match
        // stands.
        if (range) return;
        auto locked = node.read();
        const std::int64_t* start = app::get_i64(locked->extras, dravon_extras::music_track_start);
        const std::int64_t* end = app::get_i64(locked->extras, dravon_extras::music_track_end);
        // Both keys must sit on the same node. A node with only one of them, or with its end below
        // its start, is skipped and the search goes on.
        if (start != nullptr && end != nullptr && *end >= *start) range = std::pair{*start, *end};
    });
    return range;
}

}  // namespace music

std::optional<Music> Music::level_tracks(tavik::Engine& engine, std::uint32_t scene_id) {
    return level_tracks(engine, scene_id, random::fresh_seed());
}

std::optional<Music> Music::level_tracks(tavik::Engine& engine, std::uint32_t scene_id,
                                         std::uint32_t random_state) {
    std::vector<tavik::NodeItem> roots;
    {
        auto access = engine.scene(scene_id);
        if (!access || (*access)->load_state != tavik::Scene::Loaded) return std::nullopt;
        // Copying the node handles lets the scene access end before the walk and the sound
        // look-ups.
        roots = (*access)->nodes;
    }
    const auto range = music::find_track_range(roots);
    if (!range) return std::nullopt;

    // A damaged scene may name any range: only its first numbers are looked up.
    const std::uint64_t span = static_cast<std::uint64_t>(range->second) - static_cast<std::uint64_t>(range->first);
    // The span is one less than the count: tracks 3 to 7 give 4. Unsigned subtraction keeps even
    // the widest Int64 range from overflowing. A span of 99 is 100 numbers and passes uncut.
    if (span >= max_track_numbers)
        tavik::log_warning(log_target, "music: the track range {} to {} is cut to its first {} numbers", range->first,
                           range->second, max_track_numbers);
    // The 1 is added after the minimum, because adding it to the largest possible span would wrap
    // to 0.
    const std::uint64_t count = std::min<std::uint64_t>(span, max_track_numbers - 1) + 1;

    Music player;
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::int64_t number = range->first + static_cast<std::int64_t>(k);
        // Adding the offset to a number this close to the Int64 maximum would overflow.
        if (number > std::numeric_limits<std::int64_t>::max() - level_track_offset) break;
        std::string name = music::track_name(number + level_track_offset);
        tavik::SoundSourceItem sound = engine.find_sound(name);
        if (!sound) {
            tavik::log_warning(log_target, "music: {} is not in the scene sound list - the installation had no such track when the level was converted", name);
            continue;
        }
        player.tracks.push_back({std::move(name), std::move(sound)});
    }
    if (player.tracks.empty()) return std::nullopt;

    // Only the advanced state matters here, so the returned value is dropped. With three tracks, a
    // state of 7 picks index 1, and playback then runs 1, 2, 1, 2.
    random::next_unit(random_state);
    player.index = random_state % player.tracks.size();
    player.loop_start = player.index;
    player.play_current(engine);
    return player;
}

std::optional<Music> Music::start(tavik::Engine& engine, const std::string& folder, std::uint32_t number) {
    // The subtraction below is unsigned and would wrap for anything above 14.
    if (number > single_track_base) {
        tavik::log_warning(log_target, "music: no track for the number {}", number);
        return std::nullopt;
    }
    std::string name = music::track_name(single_track_base - number);
    tavik::SoundSourceItem sound = engine.find_sound(name);
    if (!sound) {
        const std::string path = folder + "/music/" + name + ".ogg";
        auto bytes = tavik::resources::read_file(path);
        if (!bytes) {
            tavik::log_warning(log_target, "music: {} - {}", name, bytes.error().to_string());
            return std::nullopt;
        }
        sound = engine.add_sound_file(std::move(bytes).value(), name, path);
    }
    Music player;
    player.tracks.push_back({std::move(name), std::move(sound)});
    player.once = true;
    player.play_current(engine);
    return player;
}

void Music::update(tavik::Engine& engine) {
    if (!sound) return;
    if (!sound->finished()) return;
    // Dropping the handle makes later updates return at once; the track list stays.
    if (once) {
        sound.reset();
        return;
    }
    index += 1;
    if (index >= tracks.size()) index = loop_start;
    play_current(engine);
}

void Music::stop() {
    if (!sound) return;
    sound->stop();
    sound.reset();
}

// Needs a track at index, which is not checked; both factories add their tracks before calling
// this.
void Music::play_current(tavik::Engine& engine) {
    if (sound) sound->stop();
    const MusicTrack& track = tracks[index];
    sound = engine.play_music(track.sound, tavik::MusicPlay{music_volume, false});
    // Music that could not start (the engine said why) is not tried again each frame.
    if (!sound->started()) {
        sound.reset();
        return;
    }
    // A player that repeats a single track arrives here with the same index each time and logs it
    // only once.
    if (announced == index) return;
    announced = index;
    tavik::log_info(log_target, "music: {} ({} of {})", track.name, index + 1, tracks.size());
}

void music_step(std::optional<Music>& music, tavik::Engine& engine) {
    if (music) music->update(engine);
}

}  // namespace tavik_quil::objects
