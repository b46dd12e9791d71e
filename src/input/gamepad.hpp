#pragma once
// One gamepad's record: its press tables, raw axis values, player number and
// power state. The map of these records lives in the input state.

#include <array>
#include <cstdint>
#include <string>

#include "input/input_names.hpp"
#include "input/press_state.hpp"

namespace tavik::input {

// The gamepad facility's id of a pad.
using GamepadId = std::int64_t;

enum class GamepadPowerKind : std::uint8_t { Wired = 0, Discharging = 1, Charging = 2, Charged = 3, Unknown = 4 };

struct GamepadPower {
    GamepadPowerKind kind = GamepadPowerKind::Unknown;
    std::uint8_t level = 0;  // charge in percent, for Discharging and Charging
    bool operator==(const GamepadPower&) const = default;
};

struct Gamepad {
    std::string name;
    std::array<PressState, variant_count<GamepadButton>()> buttons{};
    std::array<float, variant_count<GamepadAxis>()> axis_values{};  // latest raw value per axis
    // With the default dead zone an axis entry is pressed only at full deflection.
    std::array<PressState, variant_count<GamepadAxis>()> axes{};
    GamepadId facility_id = 0;
    std::uint64_t player = 0;           // counts from 1; the key in the input state's map
    std::uint64_t last_activity_s = 0;  // creation, latest event or disconnection
    float activity_dead_zone = 0.1f;    // raw axis magnitude that counts as use
    GamepadPower power;
    bool connected = true;

    static Gamepad create(GamepadId facility_id, std::uint64_t player, std::string name);

    PressState& button(GamepadButton b) { return buttons[index_of(b)]; }
    const PressState& button(GamepadButton b) const { return buttons[index_of(b)]; }
    PressState& axis(GamepadAxis a) { return axes[index_of(a)]; }
    const PressState& axis(GamepadAxis a) const { return axes[index_of(a)]; }
    float axis_value(GamepadAxis a) const { return axis_values[index_of(a)]; }

    void set_button_state(GamepadButton b, bool pressed, std::optional<WindowId> window);
    void set_button_value(GamepadButton b, float value, std::optional<WindowId> window);
    void set_axis_value(GamepadAxis a, float value, std::optional<WindowId> window);
    // Once after each completed press, short or long.
    bool is_button_clicked(GamepadButton b);

    // A held button or an axis beyond the activity dead zone.
    bool in_use() const;
    // Focus loss: no press and no value may outlive it, or a trigger stays stuck.
    void release_all();
};

}  // namespace tavik::input
