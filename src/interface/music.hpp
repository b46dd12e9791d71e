#pragma once
// Music: one stereo stream in the mixer, decoded as it plays (a looped one is
// opened again at its end rather than held in memory). Its volume is scaled by
// the master and music volumes of the audio output, which it follows while
// it plays.

#include <memory>

#include "helper/audio/player.hpp"
#include "state/common/audio_output.hpp"

namespace tavik {

struct MusicPlay {
    float volume = 1.0f;
    bool looped = false;
};

namespace music_detail {

struct Playback {
    std::shared_ptr<audio::Player> player;
    AudioOutputHandle audio;
    float volume = 1.0f;

    // The player's volume from this one and the output's; main thread.
    void apply_volume() const;
};

}  // namespace music_detail

// The handle of a playing piece; a default handle plays nothing and is finished.
class MusicHandle {
public:
    MusicHandle() = default;
    explicit MusicHandle(std::shared_ptr<music_detail::Playback> playback) : playback_(std::move(playback)) {}

    // Nothing left to play: the stream ran out, or the music was stopped.
    bool finished() const;
    // False for the empty handle of music that never started (no sound output,
    // a stream that does not decode): waiting for it to end would wait for ever.
    bool started() const { return playback_ != nullptr; }
    bool paused() const;
    // Ends it for good; the mixer lets go of it.
    void stop();
    void pause();
    void resume();
    void set_volume(float volume);

private:
    std::shared_ptr<music_detail::Playback> playback_;
};

}  // namespace tavik
