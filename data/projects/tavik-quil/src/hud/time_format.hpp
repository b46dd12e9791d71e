#pragma once
// The HUD's numbers as text: race times, place suffixes and whole numbers.

#include <cstdint>
#include <string>
#include <string_view>

namespace tavik_quil::hud {

// "mm:ss:mmm" from the time in whole milliseconds (truncated; negative times as 0).
std::string format_time(double seconds);

// "st", "nd", "rd" for 1, 2 and 3, "th" for every other place (11 to 13 too).
std::string_view place_suffix(std::uint32_t place);

// The whole part of a value, held within the range a HUD read-out can show (no number counts 0).
std::int64_t truncated(double value);

}  // namespace tavik_quil::hud
