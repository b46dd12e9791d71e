#pragma once
// Numeric helpers that never abort and are never undefined: saturating
// float-to-int casts, clamps that tolerate an empty range, NaN-aware min/max.

#include <cmath>
#include <concepts>
#include <limits>

namespace tavik::checked {

// Float to integer: NaN gives 0, values beyond the range clamp to its bounds,
// everything else truncates toward zero.
template <std::integral I, std::floating_point F>
constexpr I saturating_cast(F value) {
    if (std::isnan(value)) return I{0};
    constexpr F lo = static_cast<F>(std::numeric_limits<I>::min());
    // max() may not be representable: compare against 2^digits instead.
    constexpr F hi_exclusive = static_cast<F>(std::numeric_limits<I>::max() / 2 + 1) * F(2);
    if (value <= lo) return std::numeric_limits<I>::min();
    if (value >= hi_exclusive) return std::numeric_limits<I>::max();
    return static_cast<I>(value);
}

// Clamp that accepts an empty range: when lo > hi the range collapses to lo.
// A NaN value gives lo.
template <typename T>
constexpr T clamp(T value, T lo, T hi) {
    if (hi < lo) hi = lo;
    if constexpr (std::floating_point<T>) {
        if (std::isnan(value)) return lo;
    }
    if (value < lo) return lo;
    if (hi < value) return hi;
    return value;
}

// min/max that ignore a NaN argument (like fmin/fmax); NaN only when both are.
template <std::floating_point F>
constexpr F nan_min(F a, F b) {
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return b < a ? b : a;
}
template <std::floating_point F>
constexpr F nan_max(F a, F b) {
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return a < b ? b : a;
}

// Orders NaN after every number, for sorting keys that may be NaN.
template <std::floating_point F>
constexpr bool less_nan_last(F a, F b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

}  // namespace tavik::checked
