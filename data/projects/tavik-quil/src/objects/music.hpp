#pragma once
// The level music: the converted tracks of a level, one after another from a
// random first one and round again from that same one, or one fixed track
// played once. Tracks are sounds of the engine's store named "track" and two
// digits; a level's root node tells which numbers belong to it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "interface/music.hpp"
#include "level/level_contents.hpp"
#include "state/resources/sound_source.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::objects {

struct MusicTrack {
    std::string name;
    tavik::SoundSourceItem sound;
};

class Music {
public:
    // The player of a level scene: none when the scene is not loaded, has no
    // music node, or none of its tracks is in the sound store. The first
    // track is drawn from the run's seed, else from the clock.
    static std::optional<Music> level_tracks(tavik::Engine& engine, std::uint32_t scene_id);
    // The same with the generator's state given (0 seeds it from the clock).
    static std::optional<Music> level_tracks(tavik::Engine& engine, std::uint32_t scene_id,
                                             std::uint32_t random_state);
    // The single track "track" 14 − number, played once: taken from the sound
    // store, else read from `folder`/music/. The podium passes its flag "the
    // place is below 4" as the number: 1 plays track13, 0 track14. None when
    // the track cannot be read or the number is above 14.
    static std::optional<Music> start(tavik::Engine& engine, const std::string& folder, std::uint32_t number);

    // Per frame: on to the next track when one ends (a one-track player falls silent).
    void update(tavik::Engine& engine);
    // Stops and drops the playing track.
    void stop();
    // Starts the track at `index`, replacing the playing one.
    void play_current(tavik::Engine& engine);

    std::vector<MusicTrack> tracks;
    std::optional<tavik::MusicHandle> sound;  // the playing track
    std::size_t loop_start = 0;  // where playback resumes after the last track
    std::size_t index = 0;
    bool once = false;
    // The track last named in the log: a track that loops on its own is named once.
    std::optional<std::size_t> announced;
};

// The App's music as level contents: an active level scene starts its tracks
// when nothing plays; the game's stop silences it.
class LevelMusic final : public LevelContents {
public:
    explicit LevelMusic(std::optional<Music>& music) : music_(music) {}

    void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) override;
    // The tracks are the sound store's, not the scene's: what plays goes on
    // until a screen changes it.
    void scene_unloaded(std::uint32_t /*scene_id*/) override {}
    void stop(tavik::Engine& engine) override;

private:
    std::optional<Music>& music_;
};

namespace music {

// "track" and the number in two digits at least.
std::string track_name(std::int64_t number);
// The first node, depth first over the roots, whose Int64 extras
// music_track_start and music_track_end hold a range with end ≥ start.
std::optional<std::pair<std::int64_t, std::int64_t>> find_track_range(const std::vector<tavik::NodeItem>& roots);

}  // namespace music

// The frame's part: the level's music, when a level has some.
void music_step(std::optional<Music>& music, tavik::Engine& engine);

}  // namespace tavik_quil::objects
