#pragma once
// From what the window layer says about a keyboard event to the engine's Key:
// first by the logical key (the layout's meaning), and, when that names no
// engine key, by the physical position of the key.

#include <cstdint>
#include <string>
#include <variant>

#include "input/input_names.hpp"

namespace tavik::input {

enum class KeyLocation : std::uint8_t { Standard, Left, Right, Numpad };

// A named key of the window layer (Enter, ArrowUp, F5, Shift, ...): it carries
// the Key of the same name.
struct NamedKey {
    Key key = Key::Unknown;
};
// A key that types text: the UTF-8 text it stands for, unshifted or not.
struct CharacterKey {
    std::string text;
};
struct UnidentifiedKey {};
struct DeadKey {};

using LogicalKey = std::variant<NamedKey, CharacterKey, UnidentifiedKey, DeadKey>;

// Physical key positions, named by their standard keyboard codes. Only the
// positions the fallback maps are listed; every other key is Other.
enum class PhysicalKey : std::uint8_t {
    Backquote, Backslash, BracketLeft, BracketRight, Comma,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Equal, IntlBackslash, IntlRo, IntlYen,
    KeyA, KeyB, KeyC, KeyD, KeyE, KeyF, KeyG, KeyH, KeyI, KeyJ, KeyK, KeyL, KeyM,
    KeyN, KeyO, KeyP, KeyQ, KeyR, KeyS, KeyT, KeyU, KeyV, KeyW, KeyX, KeyY, KeyZ,
    Minus, Period, Quote, Semicolon, Slash,
    Numpad0, Numpad1, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8, Numpad9,
    NumpadAdd, NumpadComma, NumpadDecimal, NumpadDivide, NumpadEnter, NumpadEqual, NumpadMultiply,
    NumpadSubtract,
    Other,
};

// Key::Unknown when the logical key names no engine key: a character without a
// row of its own (shifted punctuation, non-ASCII text), a dead or unidentified key.
Key key_from_logical_key(const LogicalKey& logical, KeyLocation location);
Key key_from_physical_code(PhysicalKey physical);
// The two together, as a key event uses them.
Key key_for_event(const LogicalKey& logical, KeyLocation location, PhysicalKey physical);

}  // namespace tavik::input
