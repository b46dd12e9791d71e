#pragma once
// One step of a settings row's value: Right (+1) up and Left (-1) down by one,
// stopping at the ends of its range.

#include <algorithm>

#include "save/choice_names.hpp"

namespace tavik_quil::menu {

template <typename T>
T stepped(T value, int step, T lowest, T highest) {
    if (step > 0 && value < highest) return static_cast<T>(value + 1);
    if (step < 0 && value > lowest) return static_cast<T>(value - 1);
    return std::clamp(value, lowest, highest);
}

inline Difficulty stepped(Difficulty value, int step) {
    return static_cast<Difficulty>(stepped<unsigned>(static_cast<unsigned>(value), step, 0u, 3u));
}

}  // namespace tavik_quil::menu
