#pragma once
// What the gamepad pump needs of the platform's gamepad facility: a queue of
// events taken one by one, the connected pads, their mapping names and power.
// The SDL game-controller adapter implements it; tests fake it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/gamepad.hpp"
#include "input/input_names.hpp"

namespace tavik::input {

enum class GamepadEventKind : std::uint8_t {
    Connected,
    Disconnected,
    ButtonPressed,
    ButtonRepeated,
    ButtonReleased,
    ButtonChanged,  // analog value of a button (a trigger)
    AxisChanged,
    Other,
};

struct GamepadEvent {
    GamepadEventKind kind = GamepadEventKind::Other;
    GamepadButton button = GamepadButton::Unkown;  // for the button kinds
    GamepadAxis axis = GamepadAxis::Unkown;        // for AxisChanged
    float value = 0.0f;
    GamepadId pad = 0;
};

class GamepadFacility {
public:
    virtual ~GamepadFacility() = default;
    virtual std::optional<GamepadEvent> next_event() = 0;
    // Connected pads in the facility's order.
    virtual std::vector<GamepadId> connected_pads() = 0;
    // The name of the pad's own controller mapping; none when it has none.
    virtual std::optional<std::string> mapping_name(GamepadId pad) = 0;
    virtual GamepadPower power(GamepadId pad) = 0;
};

}  // namespace tavik::input
