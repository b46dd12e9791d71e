#pragma once
// The characters the name keys type: A to Z, the digits and the space bar.

#include <string>

#include "input/keyboard.hpp"

namespace tavik_quil::menu {

// The characters of the name keys down in this frame (Keyboard::is_key_down), in table order.
std::string name_keys(const tavik::input::Keyboard& keyboard);

}  // namespace tavik_quil::menu
