// Race times and places as the HUD writes them.

#include "hud/time_format.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tavik_quil::hud {
namespace {

// Checks the texts for times and places against fixed tables. Fractions of a millisecond are cut,
// negative and NaN times read as zero, and minutes run on past 59 instead of turning into hours.
TEST(TimeFormat, MinutesSecondsAndTruncatedMilliseconds) {
    const std::pair<double, const char*> cases[] = {
        {83.4567, "01:23:456"}, {0.0, "00:00:000"}, {-3.0, "00:00:000"}, {59.9999, "00:59:999"},
        {3600.5, "60:00:500"},  {NAN, "00:00:000"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(format_time(seconds), text) << seconds;
}

// The whole number decides, not its last digit: 21 takes "th" just as 11 and 0 do.
TEST(TimeFormat, PlaceSuffixes) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {1, "st"}, {2, "nd"}, {3, "rd"}, {4, "th"}, {11, "th"}, {12, "th"}, {13, "th"}, {21, "th"}, {0, "th"},
    };
    for (const auto& [place, suffix] : cases) EXPECT_EQ(place_suffix(place), suffix) << place;
}

}  // namespace
}  // namespace tavik_quil::hud
