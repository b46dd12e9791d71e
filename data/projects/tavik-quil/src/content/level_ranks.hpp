#pragma once
// The fixed order of the legacy race tracks and battle arenas in the menus'
// level lists, by level folder name. The names are our choice (the same track
// folders as the cups' table), to be checked against the legacy data; the
// sample installation's garden1 and toy1 are among them.

#include <array>
#include <string_view>

namespace tavik_quil::content {

inline constexpr std::array<std::string_view, 13> ranked_tracks = {
    "garden1", "toy1",      "nhood1",  "market1", "lake1",  "museum1",  "toy2",
    "ghost1",  "wildwest1", "market2", "ship1",   "ghost2", "harbour1",
};

// The first is the converter's power-up test level.
inline constexpr std::array<std::string_view, 4> ranked_arenas = {"arena1", "arena2", "arena3", "arena4"};

}  // namespace tavik_quil::content
