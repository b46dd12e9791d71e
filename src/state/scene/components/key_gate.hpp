#pragma once
// The key gate of the animating components: without a key they always run;
// with one they run only while it is held (no key states: not held).

#include <optional>

#include "input/input_state.hpp"

namespace tavik {

inline bool key_gate_open(const std::optional<input::Key>& key, const input::InputState* input) {
    if (!key) return true;
    return input != nullptr && input->keyboard.key(*key).is_held();
}

}  // namespace tavik
