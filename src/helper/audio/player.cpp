/*
 * Plays a queue of streams one after another, resampled to the output rate and added into a stereo
 * block. Mixing primes the head stream with two neighbouring frames, interpolates between them at
 * a fractional position and advances frame by frame, while samples are read from the stream in
 * blocks. When the head ends it is dropped and all position state is reset for the next one. The
 * mutex guards the queue and this state; the private helpers take no lock and count on the caller
 * holding it. The spatial player only supplies another channel matrix, made from the ear
 * distances.
 */
#include "helper/audio/player.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "helper/console_log.hpp"

namespace tavik::audio {

namespace {

constexpr std::string_view log_target = "tavik::helper::audio::player";
constexpr std::size_t block_frames = 1024;
constexpr float min_speed = 0.01f;
constexpr float max_speed = 100.0f;

}  // namespace

// The mixing step divides by this rate, so 0 is replaced by 1.
Player::Player(std::uint32_t output_rate) : output_rate_(output_rate == 0 ? 1 : output_rate) {}

void Player::append(std::unique_ptr<SampleStream> stream) {
    // A stream that fails these checks is dropped without a word. Later code relies on them:
    // pull_frame takes a remainder by the channel count, and elapsed_seconds divides by the sample
    // rate.
    if (!stream || stream->channels() == 0 || stream->channels() > max_channels || stream->sample_rate() == 0 ||
        stream->sample_rate() > max_sample_rate)
        return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(stream));
}

void Player::set_volume(float volume) {
    std::lock_guard lock(mutex_);
    // NaN fails the comparison and so becomes silence, as negative values do. There is no upper
    // limit.
    volume_ = volume > 0.0f ? volume : 0.0f;
}

void Player::set_speed(float speed) {
    std::lock_guard lock(mutex_);
    // NaN needs its own case, because std::clamp would hand it back; infinities end up at the
    // limits.
    speed_ = std::isnan(speed) ? 1.0f : std::clamp(speed, min_speed, max_speed);
}

float Player::volume() const {
    std::lock_guard lock(mutex_);
    return volume_;
}

float Player::speed() const {
    std::lock_guard lock(mutex_);
    return speed_;
}

bool Player::empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
}

double Player::elapsed_seconds() const {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return 0.0;
    // Counts source frames, so speed does not distort the position: 24000 frames passed in a 48000
    // Hz sound are 0.5 seconds at any speed.
    return static_cast<double>(frames_passed_) / queue_.front()->sample_rate();
}

Status Player::seek(double seconds) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) return Error("the position is negative or not a number");
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return Error("there is no sound to seek in");
    SampleStream& head = *queue_.front();
    const auto target = static_cast<std::uint64_t>(std::llround(seconds * head.sample_rate()));
    if (head.seek_frame(target)) {
        // The buffered block and the two held frames belong to the old position, so they are
        // discarded and the next mix primes again from the new one.
        block_position_ = block_length_ = 0;
        primed_ = false;
        fraction_ = 0.0;
        frames_passed_ = target;
        return {};
    }
    // A stream that cannot seek is decoded forward up to the target instead, which cannot bring
    // back frames already passed.
    if (target < frames_passed_) return Error("this sound cannot seek backwards");
    if (!prime()) return {};
    while (frames_passed_ < target) {
        if (!advance_frame()) {
            // A target past the end finishes this sound, and the seek still counts as a success.
            drop_head();
            break;
        }
    }
    return {};
}

// Needs a non-empty queue. False means the stream has ended or its decoding failed; callers treat
// both as the end of the sound.
bool Player::pull_frame(std::array<float, 2>& frame) {
    SampleStream& head = *queue_.front();
    const std::size_t channels = head.channels();
    if (block_position_ + channels > block_length_) {
        block_.resize(block_frames * channels);
        auto got = head.read(block_);
        if (!got) {
            log_warning(log_target, "sound: decoding failed, the sound ends here: {}", got.error().to_string());
            return false;
        }
        block_position_ = 0;
        // Keeps whole frames only: 7 samples of a stereo stream count as 6.
        block_length_ = *got - *got % channels;
        if (block_length_ == 0) return false;
    }
    frame[0] = block_[block_position_];
    // Mono is copied to both sides; of more than two channels only the first two are heard.
    frame[1] = channels > 1 ? block_[block_position_ + 1] : frame[0];
    block_position_ += channels;
    return true;
}

// Loads the frame pair that interpolation needs, once per stream or seek. On an empty stream it
// drops the head, so after false the caller must not use that stream again.
bool Player::prime() {
    if (primed_) return true;
    if (!pull_frame(current_)) {
        drop_head();
        return false;
    }
    has_next_ = pull_frame(next_);
    // The last frame is its own neighbour, so interpolation holds its value instead of sliding
    // towards stale data.
    if (!has_next_) next_ = current_;
    primed_ = true;
    return true;
}

// False means the current frame was the last. A sound of 2 frames at step 1 thus gives 2 output
// frames: the first advance moves to frame 1, the second reports the end.
bool Player::advance_frame() {
    if (!has_next_) return false;
    current_ = next_;
    ++frames_passed_;
    has_next_ = pull_frame(next_);
    if (!has_next_) next_ = current_;
    return true;
}

void Player::drop_head() {
    queue_.pop_front();
    block_position_ = block_length_ = 0;
    primed_ = false;
    has_next_ = false;
    fraction_ = 0.0;
    frames_passed_ = 0;
}

void Player::mix_into(std::span<float> out) {
    if (paused_ || stopped_) return;
    std::lock_guard lock(mutex_);
    ChannelMatrix m = channel_matrix();
    for (float& factor : m) factor *= volume_;
    const std::size_t frames = out.size() / 2;
    std::size_t frame = 0;
    while (frame < frames && !queue_.empty()) {
        // A failed prime has already removed the head, so this tries the next stream and stops
        // once the queue is empty.
        if (!prime()) continue;
        // Source frames per output frame: a 44100 Hz sound at speed 1 into 48000 Hz moves 0.91875
        // each time.
        const double step = static_cast<double>(speed_) * queue_.front()->sample_rate() / output_rate_;
        bool ended = false;
        for (; frame < frames; ++frame) {
            const auto t = static_cast<float>(fraction_);
            const float left = current_[0] + (next_[0] - current_[0]) * t;
            const float right = current_[1] + (next_[1] - current_[1]) * t;
            out[2 * frame] += m[0] * left + m[1] * right;
            out[2 * frame + 1] += m[2] * left + m[3] * right;
            fraction_ += step;
            // A step above 1 may pass several source frames, and each has to be pulled in turn to
            // keep the stream in order.
            while (fraction_ >= 1.0) {
                fraction_ -= 1.0;
                if (!advance_frame()) {
                    ended = true;
                    break;
                }
            }
            if (ended) {
                // This output frame is already filled and the break skips the loop's own
                // increment; without it the next sound would be added on top of the same frame.
                ++frame;
                break;
            }
        }
        // The next queued sound then starts in this same block, with no gap.
        if (ended) drop_head();
    }
}

SpatialPlayer::SpatialPlayer(std::uint32_t output_rate, glm::vec3 emitter, glm::vec3 left_ear, glm::vec3 right_ear)
    : Player(output_rate), emitter_(emitter), left_ear_(left_ear), right_ear_(right_ear) {}

void SpatialPlayer::set_emitter_position(glm::vec3 position) {
    std::lock_guard lock(mutex_);
    emitter_ = position;
}

void SpatialPlayer::set_left_ear_position(glm::vec3 position) {
    std::lock_guard lock(mutex_);
    left_ear_ = position;
}

void SpatialPlayer::set_right_ear_position(glm::vec3 position) {
    std::lock_guard lock(mutex_);
    right_ear_ = position;
}

glm::vec3 SpatialPlayer::emitter_position() const {
    std::lock_guard lock(mutex_);
    return emitter_;
}

float SpatialPlayer::ear_gain(float distance) {
    // Within a distance of 1 the gain stays full, which also avoids dividing by 0; a NaN distance
    // is silent. A distance of 4 gives 0.25.
    if (!(distance > 1.0f)) return std::isnan(distance) ? 0.0f : 1.0f;
    return 1.0f / distance;
}

Player::ChannelMatrix SpatialPlayer::channel_matrix() const {
    // Each ear hears both source channels added together, so the half keeps a full-scale stereo
    // sound at 1. No lock is taken here because mix_into already holds it.
    const float left = 0.5f * ear_gain(glm::distance(emitter_, left_ear_));
    const float right = 0.5f * ear_gain(glm::distance(emitter_, right_ear_));
    return {left, left, right, right};
}

}  // namespace tavik::audio
