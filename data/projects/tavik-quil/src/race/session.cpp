/*
 * Lists the racers that players drive by sorting pairs of player number and racer index; bots are
 * left out, so a field of bots alone gives an empty list.
 */
#include "race/session.hpp"

#include <algorithm>
#include <utility>

namespace tavik_quil {

std::vector<std::size_t> RaceSession::player_racers() const {
    std::vector<std::pair<std::uint32_t, std::size_t>> players;
    for (std::size_t i = 0; i < racers.size(); ++i) {
        if (const auto number = racers[i].player_number()) players.emplace_back(*number, i);
    }
    std::sort(players.begin(), players.end());
    std::vector<std::size_t> indices;
    indices.reserve(players.size());
    for (const auto& [number, index] : players) indices.push_back(index);
    return indices;
}

}  // namespace tavik_quil
