#pragma once
// The pure parts of an animation frame: the clock that turns play time into
// clip time, the key search, the interpolation of key values, the joint
// filter verdict and the in-place twist removal.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "helper/easing.hpp"

namespace tavik {

enum class Interpolation : std::uint8_t { Linear = 0, Step = 1, CubicSpline = 2 };

namespace animation {

struct ClipClock {
    bool finished = false;              // a clip that does not loop ran past its end
    float clip_time = 0.0f;             // where the clip is sampled, seconds
    std::optional<std::uint64_t> loop;  // loops passed; only a looping clip counts them
    float loop_offset = 0.0f;           // seconds into the current loop, never negative
};

// `t` is the play time times the speed. A looping clip wraps within
// from..to; one that does not loop stops once |t| passes the span and shows
// its last pose at the span itself. Easing shapes the offset into the span.
ClipClock clip_clock(float t, float from, float to, bool looped, bool reverse, Easing easing);

struct KeyPosition {
    std::size_t prev = 0;
    std::size_t next = 0;
    float factor = 0.0f;  // 0 at prev, 1 at next; 0 when both keys share a time
    float span = 0.0f;    // seconds between the keys
};

// Clamps the time to the keys; needs at least two key times.
KeyPosition find_keys(std::span<const float> times, float clip_time);

// Key values of one part; a cubic-spline list holds in-tangent, value and
// out-tangent per key. None when the list is shorter than the keys need.
std::optional<glm::vec3> sample_vector(std::span<const std::array<float, 3>> values, std::size_t key_count,
                                       Interpolation interpolation, const KeyPosition& at);
std::optional<glm::quat> sample_rotation(std::span<const std::array<float, 4>> values, std::size_t key_count,
                                         Interpolation interpolation, const KeyPosition& at);
std::optional<std::vector<float>> sample_weights(std::span<const std::vector<float>> values, std::size_t key_count,
                                                 Interpolation interpolation, const KeyPosition& at);

glm::quat to_quat(const std::array<float, 4>& xyzw);  // normalised; a zero one gives the identity

// The rotation that `sample` keeps once its twist about the axis of the net
// rotation from `first` to `last` is taken out; unchanged when that net
// rotation is 0.2 radians or less.
glm::quat remove_twist(const glm::quat& sample, const glm::quat& first, const glm::quat& last);

struct FilterMatch {
    bool matches = false;
    bool include = false;
};
// Every entry of a joint filter answered for one target; `filtered` means
// the target gets no sample: excluded by an entry, or left out because some
// entry includes and none includes it.
bool filtered(std::span<const FilterMatch> entries);

}  // namespace animation
}  // namespace tavik
