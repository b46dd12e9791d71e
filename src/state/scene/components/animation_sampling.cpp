/*
 * Sampling runs in stages: clip_clock maps play time to a clip time, find_keys turns that into a
 * pair of key indices with a factor, and a sample function blends the values at those indices. The
 * KeyPosition is the only link between the last two stages, so it must come from the same key list
 * whose count is passed as key_count. The sample functions check the list length against key_count
 * but not the indices themselves. Nothing here keeps state between calls. remove_twist and
 * filtered stand apart from that path and work only on their arguments.
 */
#include "state/scene/components/animation_sampling.hpp"

#include <algorithm>
#include <cmath>

#include "helper/checked.hpp"
#include "helper/math.hpp"

namespace tavik::animation {
namespace {

// Blend weights of a cubic Hermite segment: h00 and h01 weigh the two key values, h10 and h11 the
// tangents leaving the first key and entering the second.
struct Hermite {
    float h00, h10, h01, h11;
};

// At s = 0 only h00 is 1 and at s = 1 only h01 is, so the curve passes exactly through both keys.
// At s = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125.
Hermite hermite(float s) {
    const float s2 = s * s;
    const float s3 = s2 * s;
    return {2 * s3 - 3 * s2 + 1, s3 - 2 * s2 + s, 3 * s2 - 2 * s3, s3 - s2};
}

// The index of key k's value: the middle of its three cubic-spline entries.
std::size_t value_index(std::size_t key, Interpolation interpolation) {
    // Key 2 of a cubic spline owns entries 6, 7 and 8, and its value is entry 7.
    return interpolation == Interpolation::CubicSpline ? 3 * key + 1 : key;
}

// Rejects zero keys as well as short lists, so the callers may index right after it. Surplus
// entries are accepted and ignored.
bool covers(std::size_t size, std::size_t key_count, Interpolation interpolation) {
    const std::size_t per_key = interpolation == Interpolation::CubicSpline ? 3 : 1;
    return key_count > 0 && size >= per_key * key_count;
}

glm::vec3 to_vec(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }
// Keeps x, y, z, w order and the stored length: spline tangents are not unit quaternions and must
// enter the sum unscaled.
glm::vec4 raw_quat(const std::array<float, 4>& v) { return {v[0], v[1], v[2], v[3]}; }

}  // namespace

ClipClock clip_clock(float t, float from, float to, bool looped, bool reverse, Easing easing) {
    ClipClock clock;
    const float span = to - from;
    // Tested before the length check, so a range with from == to is finished at any t other than
    // 0. The other fields then keep their defaults, so finished has to be looked at before
    // clip_time.
    if (!looped && std::abs(t) > std::abs(span)) {
        clock.finished = true;
        return clock;
    }
    // Written as a negated comparison so that a NaN span leaves here too, before the divisions by
    // span.
    if (!(std::abs(span) >= 1e-6f)) return clock;  // a range of no length shows its first frame

    float offset = 0.0f;
    if (looped) {
        clock.loop = checked::saturating_cast<std::uint64_t>(std::floor(t / span));
        // fmod keeps the sign of t, so negative play time is shifted up by one span. With a span
        // of 4, t = 9 gives 1 and t = -1 gives -1, then 3.
        offset = std::fmod(t, span);
        if (offset < 0.0f) offset += std::abs(span);
    } else {
        offset = std::min(std::abs(t), span);
    }
    clock.loop_offset = offset;

    float local = offset + from;
    // Mirrored before easing, so a reversed clip retraces the same eased curve backwards. For from
    // 2, to 6 and offset 1, local goes from 3 to 5.
    if (reverse) local = to + from - local;
    clock.clip_time = from + span * easing::apply(easing, (local - from) / span);
    return clock;
}

KeyPosition find_keys(std::span<const float> times, float clip_time) {
    const std::size_t n = times.size();
    const float tc = std::min(std::max(clip_time, times[0]), times[n - 1]);
    KeyPosition at;
    // The first matching interval wins, so a time exactly on an inner key ends the earlier
    // interval: for times 0, 1, 3 and a clip time of 1, prev is 0, next is 1 and the factor is 1.
    for (std::size_t i = 1; i < n; ++i) {
        if (times[i - 1] <= tc && tc <= times[i]) {
            at.prev = i - 1;
            at.next = i;
            break;
        }
    }
    at.span = times[at.next] - times[at.prev];
    // Equal key times (or none bracketing a NaN time) have no interval to divide.
    at.factor = at.span > 0.0f ? (tc - times[at.prev]) / at.span : 0.0f;
    // An infinite key time can make the division inf / inf, and the NaN would spread into every
    // blended value.
    if (!std::isfinite(at.factor)) at.factor = 0.0f;
    return at;
}

std::optional<glm::vec3> sample_vector(std::span<const std::array<float, 3>> values, std::size_t key_count,
                                       Interpolation interpolation, const KeyPosition& at) {
    if (!covers(values.size(), key_count, interpolation)) return std::nullopt;
    const glm::vec3 a = to_vec(values[value_index(at.prev, interpolation)]);
    const glm::vec3 b = to_vec(values[value_index(at.next, interpolation)]);
    switch (interpolation) {
        case Interpolation::Step:
            return a;
        case Interpolation::CubicSpline: {
            const Hermite h = hermite(at.factor);
            const glm::vec3 out_a = to_vec(values[3 * at.prev + 2]);
            const glm::vec3 in_b = to_vec(values[3 * at.next]);
            // The weights expect tangents per unit of the factor, so the tangents are multiplied
            // by the seconds between the keys.
            return h.h00 * a + h.h10 * at.span * out_a + h.h01 * b + h.h11 * at.span * in_b;
        }
        case Interpolation::Linear:
            break;
    }
    return a + at.factor * (b - a);
}

glm::quat to_quat(const std::array<float, 4>& v) {
    // The glm constructor takes w first, while the array stores it last.
    const glm::quat q(v[3], v[0], v[1], v[2]);
    const float length = glm::length(q);
    // The negated comparison also catches a NaN length, which would pass a plain "less than" test.
    if (!(length >= math::small_value_limit) || !std::isfinite(length)) return math::identity_quat;
    return q / length;
}

std::optional<glm::quat> sample_rotation(std::span<const std::array<float, 4>> values, std::size_t key_count,
                                         Interpolation interpolation, const KeyPosition& at) {
    if (!covers(values.size(), key_count, interpolation)) return std::nullopt;
    const std::size_t ia = value_index(at.prev, interpolation);
    const std::size_t ib = value_index(at.next, interpolation);
    switch (interpolation) {
        case Interpolation::Step:
            return to_quat(values[ia]);
        case Interpolation::CubicSpline: {
            const Hermite h = hermite(at.factor);
            // The tangents sit next to the values: between keys 0 and 1, ia is 1 and ib is 4, so
            // the out-tangent is entry 2 and the in-tangent entry 3.
            const glm::vec4 r = h.h00 * raw_quat(values[ia]) + h.h10 * at.span * raw_quat(values[ia + 1]) +
                                h.h01 * raw_quat(values[ib]) + h.h11 * at.span * raw_quat(values[ib - 1]);
            // The weighted sum is not of unit length, so it goes through to_quat, which also
            // covers a sum that cancels to zero.
            return to_quat({r.x, r.y, r.z, r.w});
        }
        case Interpolation::Linear:
            break;
    }
    const glm::quat a = to_quat(values[ia]);
    glm::quat b = to_quat(values[ib]);
    if (glm::dot(a, b) < 0.0f) b = -b;  // the shorter arc
    return glm::normalize(glm::slerp(a, b, at.factor));
}

std::optional<std::vector<float>> sample_weights(std::span<const std::vector<float>> values, std::size_t key_count,
                                                 Interpolation interpolation, const KeyPosition& at) {
    if (!covers(values.size(), key_count, interpolation)) return std::nullopt;
    const std::vector<float>& a = values[value_index(at.prev, interpolation)];
    const std::vector<float>& b = values[value_index(at.next, interpolation)];
    switch (interpolation) {
        case Interpolation::Step:
            return a;
        case Interpolation::CubicSpline:
            // The arguments run in list order: between keys 0 and 1 they are entries 1, 2, 3 and
            // 4.
            return math::cubic_spline_weights(at.factor, at.span, a, values[3 * at.prev + 2], values[3 * at.next], b);
        case Interpolation::Linear:
            break;
    }
    return math::lerp_weights(a, b, at.factor);
}

glm::quat remove_twist(const glm::quat& sample, const glm::quat& first, const glm::quat& last) {
    glm::quat d = last * glm::conjugate(first);
    // For unit inputs this dot product equals d.w, so the flip picks the sign that describes the
    // shorter net rotation.
    if (glm::dot(first, last) < 0.0f) d = -d;
    const glm::vec3 v(d.x, d.y, d.z);
    const float length = glm::length(v);
    if (!(length > 0.0f)) return sample;
    const float angle = 2.0f * std::atan2(length, std::abs(d.w));
    if (!(angle > 0.2f)) return sample;
    const glm::vec3 axis = v / length;
    // Projecting the sample's vector part on the axis and keeping its w gives the twist half of a
    // swing-twist split. If the sample is a 45 degree turn about the axis itself, the twist is the
    // whole sample and the result is the identity.
    const glm::vec3 projected = glm::dot(glm::vec3(sample.x, sample.y, sample.z), axis) * axis;
    glm::quat twist(sample.w, projected.x, projected.y, projected.z);
    const float twist_length = glm::length(twist);
    // A half turn about a perpendicular axis has no defined twist, and normalising it would divide
    // by almost zero.
    if (twist_length < 1e-6f) return sample;
    twist = twist / twist_length;
    return sample * glm::conjugate(twist);
}

bool filtered(std::span<const FilterMatch> entries) {
    bool any_include = false;
    bool excluded = false;
    bool included = false;
    for (const FilterMatch& e : entries) {
        // Counted before the match test, because an include entry that does not match still shuts
        // out targets that no include names.
        any_include = any_include || e.include;
        if (!e.matches) continue;
        (e.include ? included : excluded) = true;
    }
    // A matching include outweighs a matching exclude in whatever order they come, and an empty
    // filter lets every target through.
    return (excluded || any_include) && !included;
}

}  // namespace tavik::animation
