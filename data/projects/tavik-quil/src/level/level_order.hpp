#pragma once
// The sorts-before tests of the menus' level lists, keyed by level folder name
// (byte for byte, case-sensitive): ranked tracks and arenas in their fixed
// order first; unranked tracks by name, unranked arenas in the order found
// (the lists are sorted stably).

#include <string_view>

namespace tavik_quil::app {

bool track_order_before(std::string_view a, std::string_view b);
bool arena_order_before(std::string_view a, std::string_view b);

}  // namespace tavik_quil::app
