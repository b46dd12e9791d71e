#pragma once
// The key gate of the animating components: without a key they always run;
// with one they run only while it is held (no key states: not held). A stored
// key index beyond the Key table names no key and is never held.

#include <optional>

#include "input/input_state.hpp"

namespace tavik {

inline bool key_gate_open(const std::optional<input::Key>& key, const input::InputState* input) {
    if (!key) return true;
    if (input::index_of(*key) >= input::variant_count<input::Key>()) return false;
    return input != nullptr && input->keyboard.key(*key).is_held();
}

}  // namespace tavik
