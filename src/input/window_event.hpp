#pragma once
// The window layer's input events in a neutral form: what the forwarding needs,
// independent of the layer that delivers them (the SDL adapter builds these).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include <glm/vec2.hpp>

#include "input/key_mapping.hpp"
#include "input/keyboard.hpp"

namespace tavik::input {

struct FocusChanged {
    bool focused = false;
};

struct KeyboardInput {
    LogicalKey logical;
    KeyLocation location = KeyLocation::Standard;
    PhysicalKey physical = PhysicalKey::Other;
    bool pressed = false;
};

struct ModifiersChanged {
    ModifierSet modifiers;
};

// Cursor position in physical pixels, y counted down from the window's top edge.
struct CursorMoved {
    glm::vec2 position{0.0f};
};

struct CursorLeft {};

struct MouseWheel {
    enum class Unit : std::uint8_t { Lines, Pixels };
    Unit unit = Unit::Lines;
    glm::vec2 delta{0.0f};
};

// The layer's button: the five named ones or a numbered extra button.
struct WindowMouseButton {
    enum class Kind : std::uint8_t { Left, Right, Middle, Back, Forward, Other };
    Kind kind = Kind::Left;
    std::uint32_t other = 0;  // for Other: the layer's number
};

struct MouseInput {
    WindowMouseButton button;
    bool pressed = false;
};

// Pressure as the layer reports it.
struct CalibratedForce {
    double force = 0.0;
    double max_possible_force = 1.0;
    std::optional<double> altitude_angle;  // radians, for pens
};
struct NormalizedForce {
    double value = 0.0;
};
using Force = std::variant<CalibratedForce, NormalizedForce>;

struct TouchInput {
    enum class Phase : std::uint8_t { Started, Moved, Ended, Cancelled };
    std::uint64_t id = 0;
    glm::vec2 position{0.0f};  // physical pixels, y down
    Phase phase = Phase::Started;
    std::optional<Force> force;
};

// A dropped file; no text when its path is not valid UTF-8.
struct DroppedFile {
    std::optional<std::string> path;
};

using WindowEvent = std::variant<FocusChanged, KeyboardInput, ModifiersChanged, CursorMoved, CursorLeft, MouseWheel,
                                 MouseInput, TouchInput, DroppedFile>;

// Raw device motion (not tied to a window), y down as the device reports it.
struct RawMouseMotion {
    glm::vec2 delta{0.0f};
};

}  // namespace tavik::input
