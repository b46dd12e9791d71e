#pragma once
// The time trial's challenge times, one row per legacy track folder: the lap
// time to beat forwards and on the reversed variant, in seconds. The folders
// are the ranked tracks; the times are our choice, to be checked against the
// legacy data.

#include <array>
#include <string_view>

namespace tavik_quil::content {

struct Challenge {
    std::string_view folder;
    double forward = 0.0;
    double reversed = 0.0;
};

inline constexpr std::array<Challenge, 13> challenges = {{
    {"garden1", 30.0, 31.0},
    {"toy1", 28.0, 29.0},
    {"nhood1", 34.0, 35.0},
    {"market1", 32.0, 33.0},
    {"lake1", 36.0, 37.0},
    {"museum1", 33.0, 34.0},
    {"toy2", 29.0, 30.0},
    {"ghost1", 38.0, 39.0},
    {"wildwest1", 35.0, 36.0},
    {"market2", 31.0, 32.0},
    {"ship1", 40.0, 41.0},
    {"ghost2", 37.0, 38.0},
    {"harbour1", 39.0, 40.0},
}};

}  // namespace tavik_quil::content
