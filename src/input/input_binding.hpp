#pragma once
// Input bindings: the inputs that drive one control, any of which may serve, and
// their two queries, how far the binding is pushed and whether it was clicked.

#include <cstdint>
#include <variant>
#include <vector>

#include "input/input_names.hpp"
#include "input/input_state.hpp"

namespace tavik::input {

struct GamepadAxisSource {
    GamepadAxis axis = GamepadAxis::LeftStickX;
    AxisDirection direction = AxisDirection::Positive;
    bool operator==(const GamepadAxisSource&) const = default;
};

// One input of a binding; the alternatives in stored order: Key, Modifier,
// Mouse, GamepadButton, GamepadAxis.
using InputSource = std::variant<Key, Modifier, MouseButton, GamepadButton, GamepadAxisSource>;

// Which gamepads a binding reads. Passed with each query, so one selection
// serves every binding of a control set.
struct GamepadSelect {
    enum class Kind : std::uint8_t { None = 0, Any = 1, Player = 2 };
    Kind kind = Kind::None;
    std::uint64_t player = 0;  // for Player: the gamepad numbered so

    static GamepadSelect none() { return {}; }
    static GamepadSelect any() { return {Kind::Any, 0}; }
    static GamepadSelect for_player(std::uint64_t number) { return {Kind::Player, number}; }
    bool takes(std::uint64_t player_number) const;
    bool operator==(const GamepadSelect&) const = default;
};

struct BindingValue {
    bool analog = false;  // the value comes from a gamepad axis
    float value = 0.0f;   // 0..1
};

struct InputBinding {
    std::vector<InputSource> sources;  // empty: never acts

    // The largest push of any source; ties keep the earlier source.
    BindingValue value(const InputState& input, GamepadSelect select) const;
    // Whether any source completed a press since last asked; consumes the clicks of all.
    bool is_clicked(InputState& input, GamepadSelect select) const;

    bool operator==(const InputBinding&) const = default;
};

// Gamepad values at or below this count as untouched.
inline constexpr float binding_threshold = 0.12f;

}  // namespace tavik::input
