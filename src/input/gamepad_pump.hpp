#pragma once
// Keeps the input state's gamepads in step with the facility: player numbers,
// five minutes of retention after a disconnection, and the per-frame event pump.

#include <cstdint>
#include <optional>

#include "input/gamepad_facility.hpp"
#include "input/input_state.hpp"

namespace tavik::input::gamepad {

// A disconnected pad keeps its record and player number this long (seconds).
inline constexpr std::uint64_t retention_s = 300;
// Name of a pad whose facility knows no mapping of its own.
inline constexpr std::string_view fallback_name = "Xbox Controller";

// Brings the map of gamepads in line with the pads the facility reports connected.
void sync_gamepads(InputState& input, GamepadFacility& facility);
// Drains the facility's queue into the pads; syncs once afterwards when a pad
// came or went. `window` is recorded as the source of presses.
void poll_events(InputState& input, GamepadFacility& facility, std::optional<WindowId> window);

}  // namespace tavik::input::gamepad
