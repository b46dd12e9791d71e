/*
 * Compares each easing curve of the engine with a reference written here in double precision.
 * reference() picks the formula by enum value and leans on ref_bounce for the bounce family.
 * Around the sweep of 41 points per curve, further tests fix exact values at the ends and branch
 * points, the shape of InOutFast, and the order of names, which must match the enum values.
 */
#include "helper/easing.hpp"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace tavik {
namespace {

// Reference curves written from the published easing equations, in double
// precision with std::pow, independent of the engine's float code.
constexpr double pi = 3.14159265358979323846;

// Four parabolas with the same steepness, each shifted sideways and raised. At x = 1 the last one
// gives 7.5625 * (0.125 / 2.75)^2 + 0.984375 = 0.015625 + 0.984375 = 1, so the curve ends exactly
// on its target.
double ref_bounce(double x) {
    const double n1 = 7.5625, d1 = 2.75;
    if (x < 1 / d1) return n1 * x * x;
    if (x < 2 / d1) { x -= 1.5 / d1; return n1 * x * x + 0.75; }
    if (x < 2.5 / d1) { x -= 2.25 / d1; return n1 * x * x + 0.9375; }
    x -= 2.625 / d1;
    return n1 * x * x + 0.984375;
}

double reference(Easing e, double t) {
    // c3 is c1 + 1 so that InBack, c3 - c1 at t = 1, ends at exactly 1.
    const double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1, c4 = 2 * pi / 3, c5 = 2 * pi / 4.5;
    switch (e) {
        case Easing::None: return t;
        case Easing::InSine: return 1 - std::cos(t * pi / 2);
        case Easing::OutSine: return std::sin(t * pi / 2);
        case Easing::InOutSine: return -(std::cos(pi * t) - 1) / 2;
        case Easing::InQuad: return std::pow(t, 2);
        case Easing::OutQuad: return 1 - std::pow(1 - t, 2);
        // The halves meet at t = 0.5: the first tends to 2 * 0.25 = 0.5 and the second gives 1 - 1
        // / 2 = 0.5.
        case Easing::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        case Easing::InCubic: return std::pow(t, 3);
        case Easing::OutCubic: return 1 - std::pow(1 - t, 3);
        case Easing::InOutCubic: return t < 0.5 ? 4 * std::pow(t, 3) : 1 - std::pow(-2 * t + 2, 3) / 2;
        case Easing::InQuart: return std::pow(t, 4);
        case Easing::OutQuart: return 1 - std::pow(1 - t, 4);
        case Easing::InOutQuart: return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2;
        case Easing::InQuint: return std::pow(t, 5);
        case Easing::OutQuint: return 1 - std::pow(1 - t, 5);
        case Easing::InOutQuint: return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2;
        // The power never reaches zero: at t = 0 it is 2^-10, about 0.001, so the start has to be
        // set by hand. OutExpo has the same gap at t = 1.
        case Easing::InExpo: return t == 0 ? 0 : std::pow(2, 10 * t - 10);
        case Easing::OutExpo: return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
        case Easing::InOutExpo:
            return t == 0 ? 0 : t == 1 ? 1 : t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
        case Easing::InCirc: return 1 - std::sqrt(1 - std::pow(t, 2));
        case Easing::OutCirc: return std::sqrt(1 - std::pow(t - 1, 2));
        case Easing::InOutCirc:
            return t < 0.5 ? (1 - std::sqrt(1 - std::pow(2 * t, 2))) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
        case Easing::InBack: return c3 * t * t * t - c1 * t * t;
        case Easing::OutBack: return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
        case Easing::InOutBack:
            return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                           : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        // The end points are fixed by hand here too. At t = 0 the formula would leave about
        // -0.0005, since the sine is 0.5 there and its factor is -2^-10.
        case Easing::InElastic:
            return t == 0 ? 0 : t == 1 ? 1 : -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4);
        case Easing::OutElastic:
            return t == 0 ? 0 : t == 1 ? 1 : std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * c4) + 1;
        case Easing::InOutElastic:
            return t == 0 ? 0 : t == 1 ? 1
                 : t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                           : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * c5)) / 2 + 1;
        // The in curve is the out curve turned half a turn about the middle, so one bounce
        // function serves the whole family.
        case Easing::InBounce: return 1 - ref_bounce(1 - t);
        case Easing::OutBounce: return ref_bounce(t);
        case Easing::InOutBounce:
            // Each half squeezes a full bounce into half the range. The argument runs from 1 down
            // to 0 in the first half and from 0 up to 1 in the second, and both give 0.5 at the
            // join.
            return t < 0.5 ? (1 - ref_bounce(1 - 2 * t)) / 2 : (1 + ref_bounce(2 * t - 1)) / 2;
        // A cubic Bezier with control points (0, 0.7) and (1, 0.3). Its x depends on s and not
        // directly on t, so s has to be found for x = t before y can be evaluated.
        case Easing::InOutFast: {
            // Invert x(s) = 3s^2 - 2s^3 by bisection (it is monotonic on [0, 1]).
            double lo = 0, hi = 1;
            // Each round halves the interval, so 200 rounds go well beyond what a double can
            // resolve.
            for (int i = 0; i < 200; ++i) {
                // The conditional yields the bound itself: if x(mid) is still below t the lower
                // bound moves up, otherwise the upper bound moves down.
                const double mid = (lo + hi) / 2;
                (3 * mid * mid - 2 * mid * mid * mid < t ? lo : hi) = mid;
            }
            const double s = (lo + hi) / 2, u = 1 - s;
            // The y of the same Bezier. The term for the first end point is missing because its y
            // is 0.
            return 3 * u * u * s * 0.7 + 3 * u * s * s * 0.3 + s * s * s;
        }
    }
    // Reached for a value with no case above. NaN fails every EXPECT_NEAR, so a curve added to the
    // enum without a reference is reported.
    return NAN;
}

TEST(Easing, EveryCurveMatchesThePublishedEquations) {
    for (std::size_t i = 0; i < easing::count; ++i) {
        const auto e = static_cast<Easing>(i);
        // Steps of 1/40 hit 0, 0.5 and 1 exactly, which are the points where the formulas switch.
        for (int k = 0; k <= 40; ++k) {
            const double t = k / 40.0;
            // Five Newton steps land close to, but not exactly on, the true inverse.
            const double tolerance = e == Easing::InOutFast ? 2e-3 : 2e-5;
            EXPECT_NEAR(easing::apply(e, static_cast<float>(t)), reference(e, t), tolerance)
                << easing::name(e) << " at t = " << t;
        }
    }
}

TEST(Easing, ExactValuesAtTheBranchPoints) {
    struct Case { Easing easing; float t; float expected; };
    // The negative InBack value is the dip below the start: 2.70158 * 0.125 - 1.70158 * 0.25 =
    // 0.3376975 - 0.425395.
    const Case cases[] = {
        {Easing::None, 1.5f, 1.5f},              // not clamped
        {Easing::InExpo, 0.0f, 0.0f},            // not 2^-10
        {Easing::OutExpo, 1.0f, 1.0f},
        {Easing::InOutQuad, 0.5f, 0.5f},         // second formula at exactly 0.5
        {Easing::OutBounce, 1.0f, 1.0f},
        {Easing::InOutFast, 0.0f, 0.0f},
        {Easing::InOutFast, 1.0f, 1.0f},
        {Easing::InOutFast, 0.5f, 0.5f},
        {Easing::InBack, 0.5f, -0.0876975f},
        {Easing::InElastic, 1.0f, 1.0f},
        {Easing::InOutElastic, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(easing::apply(c.easing, c.t), c.expected, 1e-6f) << easing::name(c.easing) << " at " << c.t;
}

TEST(Easing, InOutFastIsSteepAtTheEndsAndFlatInTheMiddle) {
    const float h = 0.01f;
    // The curve starts at 0, so the value at h divided by h is the mean slope over the first step.
    // Near s = 0, x grows with s squared while y grows with s, which makes the start very steep;
    // in the middle the slope is about 0.3.
    const float start_slope = easing::apply(Easing::InOutFast, h) / h;
    const float middle_slope = (easing::apply(Easing::InOutFast, 0.5f + h) - easing::apply(Easing::InOutFast, 0.5f - h)) / (2 * h);
    EXPECT_GT(start_slope, 2.0f * middle_slope);
}

TEST(Easing, NamesRoundTripInVariantOrder) {
    const auto names = easing::all_display_names();
    ASSERT_EQ(names.size(), 32u);
    EXPECT_EQ(names.front(), "None");
    EXPECT_EQ(names[4], "InQuad");
    EXPECT_EQ(names[27], "InOutElastic");
    EXPECT_EQ(names.back(), "InOutFast");
    // A name's position must equal its enum value. Adding a variant in the middle shifts the later
    // ones and breaks the fixed positions checked above.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(easing::from_name(names[i]), static_cast<Easing>(i));
    // Lookup is case-sensitive, and an unknown name gives an empty result instead of a default
    // curve.
    EXPECT_EQ(easing::from_name("inquad"), std::nullopt);
}

}  // namespace
}  // namespace tavik
