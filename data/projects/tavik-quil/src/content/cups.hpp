#pragma once
// The championship's four cups, in order of difficulty: each race's level
// folder, laps and variant, and how many opponents each rating class gives.
// Cup names and folders are our choice (the laps, variants, opponent counts and
// the levels that recur across cups are fixed).

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tavik_quil::content {

struct CupTrack {
    std::string_view folder;
    std::uint32_t laps = 3;
    bool reversed = false;
    bool mirrored = false;
};

struct CupInfo {
    std::string_view name;
    std::span<const CupTrack> tracks;
    std::array<std::uint32_t, 5> opponents;  // by rating class 0 to 4
};

inline constexpr CupTrack cup0_tracks[] = {
    {"garden1", 3}, {"toy1", 4}, {"nhood1", 3}, {"market1", 5}};
inline constexpr CupTrack cup1_tracks[] = {
    {"lake1", 6}, {"garden1", 4, true}, {"museum1", 4}, {"toy2", 4}};
inline constexpr CupTrack cup2_tracks[] = {
    {"ghost1", 5}, {"lake1", 8, true}, {"wildwest1", 5}, {"market2", 5}};
inline constexpr CupTrack cup3_tracks[] = {
    {"ship1", 6}, {"ghost2", 6}, {"lake1", 10, true, true}, {"market2", 6, true}, {"harbour1", 6}};

inline constexpr std::array<CupInfo, 4> cups = {{
    {"Bronze Cup", cup0_tracks, {7, 0, 0, 0, 0}},
    {"Silver Cup", cup1_tracks, {0, 4, 3, 0, 0}},
    {"Gold Cup", cup2_tracks, {0, 0, 4, 3, 0}},
    {"Platinum Cup", cup3_tracks, {0, 0, 1, 3, 3}},
}};

}  // namespace tavik_quil::content
