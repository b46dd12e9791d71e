/*
 * Computes the timing curves in one switch, with helpers for the power, bounce and Bezier
 * families, and translates curves to and from their names. The name table is indexed by the enum's
 * numeric value, so both must keep the same order and length. Nothing here holds mutable state, so
 * the functions can be called from several threads at once. A value outside the enum behaves as
 * None: apply returns t and name gives the first entry.
 */
#include "helper/easing.hpp"

#include <cmath>

namespace tavik::easing {
namespace {

constexpr float pi = 3.1415927f;
constexpr float c1 = 1.70158f;
constexpr float c2 = 2.5949094f;  // c1 * 1.525
constexpr float c3 = 2.70158f;    // c1 + 1
// As the sine factor on 10t this gives the elastic curves a period of 0.3 in t; c5 on 20t gives
// 0.225.
constexpr float c4 = 2.0943952f;  // 2 pi / 3
constexpr float c5 = 1.3962634f;  // 2 pi / 4.5

// A name's position is its enum value, because name and from_name cast between the two; moving an
// entry would silently rename curves.
constexpr std::array<std::string_view, count> names = {
    "None",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
    "InOutFast",
};

float power(float x, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= x;
    return r;
}

float in_power(float t, int n) { return power(t, n); }
float out_power(float t, int n) { return 1.0f - power(1.0f - t, n); }
// The factor 2^(n-1) makes the halves meet at 0.5: for n = 3 the first reaches 4 * 0.125 = 0.5,
// and the second starts at 1 - 1/2.
float in_out_power(float t, int n) {
    if (t < 0.5f) return power(2.0f, n - 1) * power(t, n);
    return 1.0f - power(2.0f - 2.0f * t, n) / 2.0f;
}

// Four parabolas that meet at height 1, at x = 4/11, 8/11 and 10/11. The factor is (11/4)^2, so
// the first arc reaches exactly 1 at 4/11; the added constants are the low points of the later
// arcs.
float bounce(float x) {
    constexpr float k = 7.5625f;
    if (x < 0.36363637f) return k * x * x;
    if (x < 0.72727275f) {
        const float d = x - 0.54545456f;
        return k * d * d + 0.75f;
    }
    if (x < 0.90909094f) {
        const float d = x - 0.8181818f;
        return k * d * d + 0.9375f;
    }
    const float d = x - 0.95454544f;
    return k * d * d + 0.984375f;
}

// Cubic Bezier timing curve through (0,0) and (1,1), controls (0,0.7) and (1,0.3):
// x(s) is inverted with five Newton steps, then y(s) is the result.
float in_out_fast(float t) {
    float s = t;
    for (int i = 0; i < 5; ++i) {
        // Control x values of 0 and 1 reduce the Bezier's x to 3s^2 - 2s^3.
        const float x = 3.0f * s * s - 2.0f * s * s * s;
        const float dx = 6.0f * s - 6.0f * s * s;
        // The slope is 0 at s = 0 and s = 1; skipping the step there avoids a division by zero,
        // and t = 0 or 1 is already exact.
        if (dx != 0.0f) s -= (x - t) / dx;
        // Keeps the estimate on the curve: t = 2 steps to 1.5 and is held at 1, so the result is
        // 1.
        s = std::fmin(std::fmax(s, 0.0f), 1.0f);
    }
    const float u = 1.0f - s;
    return 3.0f * u * u * s * 0.7f + 3.0f * u * s * s * 0.3f + s * s * s;
}

}  // namespace

float apply(Easing easing, float t) {
    // There is no default case, so a compiler can warn when a new variant is not handled; the
    // return after the switch catches values outside the enum.
    switch (easing) {
        case Easing::None: return t;
        case Easing::InSine: return 1.0f - std::cos(t * pi / 2.0f);
        case Easing::OutSine: return std::sin(t * pi / 2.0f);
        case Easing::InOutSine: return -(std::cos(pi * t) - 1.0f) / 2.0f;
        case Easing::InQuad: return in_power(t, 2);
        case Easing::OutQuad: return out_power(t, 2);
        case Easing::InOutQuad: return in_out_power(t, 2);
        case Easing::InCubic: return in_power(t, 3);
        case Easing::OutCubic: return out_power(t, 3);
        case Easing::InOutCubic: return in_out_power(t, 3);
        case Easing::InQuart: return in_power(t, 4);
        case Easing::OutQuart: return out_power(t, 4);
        case Easing::InOutQuart: return in_out_power(t, 4);
        case Easing::InQuint: return in_power(t, 5);
        case Easing::OutQuint: return out_power(t, 5);
        case Easing::InOutQuint: return in_out_power(t, 5);
        // The formula alone gives 2^-10, about 0.001, at t = 0, so the exact start is returned
        // separately; the other exponential curves pin their ends for the same reason.
        case Easing::InExpo: return t == 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
        case Easing::OutExpo: return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
        case Easing::InOutExpo:
            if (t == 0.0f) return 0.0f;
            if (t == 1.0f) return 1.0f;
            if (t < 0.5f) return std::exp2(20.0f * t - 10.0f) / 2.0f;
            return (2.0f - std::exp2(10.0f - 20.0f * t)) / 2.0f;
        // Needs t within -1..1: beyond that the root's argument is negative and the result is NaN.
        case Easing::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Easing::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Easing::InOutCirc: {
            if (t < 0.5f) return (1.0f - std::sqrt(1.0f - (2.0f * t) * (2.0f * t))) / 2.0f;
            const float d = 2.0f - 2.0f * t;
            return (std::sqrt(1.0f - d * d) + 1.0f) / 2.0f;
        }
        // Dips below 0 before rising, to about -0.1 near t = 0.42, so callers must accept values
        // outside 0..1.
        case Easing::InBack: return c3 * t * t * t - c1 * t * t;
        case Easing::OutBack: {
            const float d = t - 1.0f;
            return 1.0f + c3 * d * d * d + c1 * d * d;
        }
        case Easing::InOutBack: {
            // 7.189819 is 2 * (c2 + 1) and 3.5949094 below is c2 + 1; changing c2 means changing
            // both, or the halves no longer meet at 0.5.
            if (t < 0.5f) return (2.0f * t) * (2.0f * t) * (7.189819f * t - c2) / 2.0f;
            const float d = 2.0f * t - 2.0f;
            return (d * d * (3.5949094f * d + c2) + 2.0f) / 2.0f;
        }
        case Easing::InElastic:
            if (t == 0.0f) return 0.0f;
            if (t == 1.0f) return 1.0f;
            // A sine wave under an envelope that grows from 2^-10 to 1, so the swings are largest
            // just before the end.
            return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c4);
        case Easing::OutElastic:
            if (t == 0.0f) return 0.0f;
            if (t == 1.0f) return 1.0f;
            return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * c4) + 1.0f;
        case Easing::InOutElastic: {
            if (t == 0.0f) return 0.0f;
            if (t == 1.0f) return 1.0f;
            const float s = std::sin((20.0f * t - 11.125f) * c5);
            if (t < 0.5f) return -std::exp2(20.0f * t - 10.0f) * s / 2.0f;
            return std::exp2(10.0f - 20.0f * t) * s / 2.0f + 1.0f;
        }
        // The falling bounce mirrored in both time and value, so the small bounces come first.
        case Easing::InBounce: return 1.0f - bounce(1.0f - t);
        case Easing::OutBounce: return bounce(t);
        case Easing::InOutBounce:
            if (t < 0.5f) return (1.0f - bounce(1.0f - 2.0f * t)) / 2.0f;
            return (1.0f + bounce(2.0f * t - 1.0f)) / 2.0f;
        case Easing::InOutFast: return in_out_fast(t);
    }
    return t;
}

std::string_view name(Easing easing) {
    const auto index = static_cast<std::size_t>(easing);
    return index < count ? names[index] : names[0];
}

std::vector<std::string> all_display_names() {
    return {names.begin(), names.end()};
}

// Matches the whole name with its case: "InSine" is found, "insine" gives nullopt.
std::optional<Easing> from_name(std::string_view name) {
    for (std::size_t i = 0; i < count; ++i) {
        if (names[i] == name) return static_cast<Easing>(i);
    }
    return std::nullopt;
}

}  // namespace tavik::easing
