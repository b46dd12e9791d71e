#pragma once
// A local player's input device and the key word it is stored by.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tavik_quil::pad {

struct Keyboard {  // the whole keyboard
    bool operator==(const Keyboard&) const = default;
};
struct Wasd {  // the left-hand key set
    bool operator==(const Wasd&) const = default;
};
struct Arrows {  // the right-hand key set
    bool operator==(const Arrows&) const = default;
};
struct Gamepad {
    std::uint64_t id = 0;
    bool operator==(const Gamepad&) const = default;
};
using ControlDevice = std::variant<Keyboard, Wasd, Arrows, Gamepad>;

// "keyboard", "wasd", "arrows", or "pad" followed by the gamepad id in decimal.
std::string scheme_name(const ControlDevice& device);
// The device of a key word: "pad" takes decimal digits, after an optional '+', within u64.
std::optional<ControlDevice> scheme_from_name(std::string_view name);

}  // namespace tavik_quil::pad
