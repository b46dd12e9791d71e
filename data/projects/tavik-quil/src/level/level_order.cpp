/*
 * Both tests turn a folder name into its index in a fixed table and compare the indices; they
 * differ in how two names outside the table are ordered.
 */
#include "level/level_order.hpp"

#include <cstdint>
#include <limits>
#include <span>

#include "content/level_ranks.hpp"

namespace tavik_quil::app {

namespace {

std::uint32_t rank_in(std::span<const std::string_view> table, std::string_view name, std::uint32_t unranked) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == name) return static_cast<std::uint32_t>(i);
    return unranked;
}

}  // namespace

bool track_order_before(std::string_view a, std::string_view b) {
    // One past the last index, so an unranked track sorts after every ranked one.
    const std::uint32_t unranked = content::ranked_tracks.size();
    const std::uint32_t rank_a = rank_in(content::ranked_tracks, a, unranked);
    const std::uint32_t rank_b = rank_in(content::ranked_tracks, b, unranked);
    if (rank_a != rank_b) return rank_a < rank_b;
    // string_view compares bytes as unsigned characters, a prefix first.
    return a < b;
}

bool arena_order_before(std::string_view a, std::string_view b) {
    // Two unranked arenas share this rank, so neither comes before the other, and only a stable
    // sort keeps them in the order found.
    constexpr std::uint32_t unranked = std::numeric_limits<std::uint32_t>::max();
    return rank_in(content::ranked_arenas, a, unranked) < rank_in(content::ranked_arenas, b, unranked);
}

}  // namespace tavik_quil::app
