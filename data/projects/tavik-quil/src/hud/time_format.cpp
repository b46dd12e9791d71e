/*
 * Formats HUD numbers by way of 64-bit integers.
 */
#include "hud/time_format.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace tavik_quil::hud {

namespace {
// Far beyond any time or distance on screen, and well inside 64 bits.
constexpr double read_out_limit = 1e15;
}  // namespace

std::int64_t truncated(double value) {
    // NaN would pass through the clamp, and converting it to an integer is undefined, so it is
    // caught first.
    if (std::isnan(value)) return 0;
    return static_cast<std::int64_t>(std::clamp(value, -read_out_limit, read_out_limit));
}

std::string format_time(double seconds) {
    // 62.5 seconds become 62500 ms and read 01:02:500; from 100 minutes on, the minutes take more
    // than two digits.
    const std::int64_t ms = std::max<std::int64_t>(truncated(seconds * 1000.0), 0);
    return fmt::format("{:02}:{:02}:{:03}", ms / 60000, ms / 1000 % 60, ms % 1000);
}

std::string_view place_suffix(std::uint32_t place) {
    switch (place) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
    }
}

}  // namespace tavik_quil::hud
