#pragma once
// Players of the mixer. A Player plays a queue of sample streams one after the
// other, resampled to the output rate and scaled by its volume and speed; a
// SpatialPlayer hears its sound at an emitter position through two ears.
//
// The game thread controls a player while the audio thread mixes it: pause
// and stop are atomic flags, everything else sits behind the player's mutex.
// A player is created paused.
//
//   auto player = std::make_shared<audio::Player>(mixer.sample_rate());
//   player->append(std::move(stream));
//   mixer.attach(player);
//   player->play();

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "helper/audio/sample_stream.hpp"
#include "helper/result.hpp"

namespace tavik::audio {

class Player {
public:
    explicit Player(std::uint32_t output_rate);
    virtual ~Player() = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void append(std::unique_ptr<SampleStream> stream);

    void play() { paused_ = false; }
    void pause() { paused_ = true; }
    bool is_paused() const { return paused_; }
    // A stopped player is silent for good; the mixer lets go of it.
    void stop() { stopped_ = true; }
    bool is_stopped() const { return stopped_; }

    // Not a number and negative volumes are silence.
    void set_volume(float volume);
    // Clamped to [1/100, 100]; not a number plays at speed 1.
    void set_speed(float speed);
    float volume() const;
    float speed() const;

    // Whether the queue holds no sound any more.
    bool empty() const;
    // Seconds into the sound playing now, in the sound's own time.
    double elapsed_seconds() const;
    // Moves within the sound playing now. Refused without a sound, for a
    // position that is negative or not a number, and backwards in a sound
    // that cannot seek; a position past the end ends the sound.
    Status seek(double seconds);

    // Adds the player's next output frames to `out` (interleaved stereo).
    // A paused or stopped player adds nothing and does not move on.
    void mix_into(std::span<float> out);

protected:
    // Output left and right from the sound's left and right channel:
    // {left from left, left from right, right from left, right from right}.
    using ChannelMatrix = std::array<float, 4>;
    // Called under the player's mutex with the volume applied by the caller.
    virtual ChannelMatrix channel_matrix() const { return {1.0f, 0.0f, 0.0f, 1.0f}; }

    mutable std::mutex mutex_;

private:
    bool pull_frame(std::array<float, 2>& frame);
    // The head of the queue moves one frame on; false once it has run out.
    bool advance_frame();
    bool prime();
    void drop_head();

    const std::uint32_t output_rate_;
    std::atomic<bool> paused_{true};
    std::atomic<bool> stopped_{false};
    float volume_ = 1.0f;
    float speed_ = 1.0f;
    std::deque<std::unique_ptr<SampleStream>> queue_;

    // Reading state of the head of the queue.
    std::vector<float> block_;
    std::size_t block_position_ = 0;  // in samples
    std::size_t block_length_ = 0;
    std::array<float, 2> current_{};
    std::array<float, 2> next_{};
    bool primed_ = false;
    bool has_next_ = false;
    double fraction_ = 0.0;
    std::uint64_t frames_passed_ = 0;
};

class SpatialPlayer final : public Player {
public:
    SpatialPlayer(std::uint32_t output_rate, glm::vec3 emitter, glm::vec3 left_ear, glm::vec3 right_ear);

    void set_emitter_position(glm::vec3 position);
    void set_left_ear_position(glm::vec3 position);
    void set_right_ear_position(glm::vec3 position);
    glm::vec3 emitter_position() const;

    // The amplitude an ear hears at `distance` from the emitter: full within
    // one unit, then falling as 1 / distance.
    static float ear_gain(float distance);

protected:
    // Both channels mixed to one, heard by each ear by its own distance.
    ChannelMatrix channel_matrix() const override;

private:
    glm::vec3 emitter_;
    glm::vec3 left_ear_;
    glm::vec3 right_ear_;
};

}  // namespace tavik::audio
