/*
 * Translates a key event to a Key by trying the logical key first and the physical position only
 * when that gives Unknown. So a key that types 'a' is A wherever it sits, while a dead key can
 * still get the Key of its position. Both ways map runs of letters and digits by their distance
 * from the first and use a switch for the rest; neither keeps state.
 */
#include "input/key_mapping.hpp"

#include "helper/ascii.hpp"

namespace tavik::input {

namespace {

// Needs the Key values of a run to be consecutive: offset(Key::A, 2) is C only while A, B and C
// follow each other.
Key offset(Key first, int by) { return static_cast<Key>(static_cast<int>(first) + by); }

Key key_from_character(const std::string& text, KeyLocation location) {
    // Non-ASCII characters take two or more bytes and so give Unknown here.
    if (text.size() != 1) return Key::Unknown;
    // Shift or caps lock must not change the key, so 'W' and 'w' both give W.
    const char c = ascii::to_lower(text)[0];
    const bool keypad = location == KeyLocation::Numpad;
    if (c >= 'a' && c <= 'z') return offset(Key::A, c - 'a');
    if (c == '0') return keypad ? Key::Numpad0 : Key::Key0;
    if (c >= '1' && c <= '9') return keypad ? offset(Key::Numpad1, c - '1') : offset(Key::Key1, c - '1');
    switch (c) {
        // Only the keypad has parentheses of its own. Shift and 9 on a US layout types '(' with a
        // standard location, gives Unknown here and ends up as Key9 through Digit9.
        case '(': return keypad ? Key::NumpadLeftParen : Key::Unknown;
        case ')': return keypad ? Key::NumpadRightParen : Key::Unknown;
        case '`': return Key::Grave;
        // The location plays no part from here on: '-' gives Minus from any block of the keyboard.
        case '-': return Key::Minus;
        case '=': return Key::Equals;
        case '[': return Key::LeftBracket;
        case ']': return Key::RightBracket;
        case '\\': return Key::Backslash;
        case ';': return Key::Semicolon;
        case '\'': return Key::Apostrophe;
        case ',': return Key::Comma;
        case '.': return Key::Period;
        case '/': return Key::Slash;
        case '@': return Key::At;
        case '+': return Key::Plus;
        case '*': return Key::Star;
        case '#': return Key::Pound;
        default: return Key::Unknown;
    }
}

}  // namespace

Key key_from_logical_key(const LogicalKey& logical, KeyLocation location) {
    if (const auto* named = std::get_if<NamedKey>(&logical)) {
        if (named->key == Key::Enter && location == KeyLocation::Numpad) return Key::NumpadEnter;
        return named->key;
    }
    if (const auto* character = std::get_if<CharacterKey>(&logical)) return key_from_character(character->text, location);
    return Key::Unknown;
}

Key key_from_physical_code(PhysicalKey physical) {
    using P = PhysicalKey;
    const int code = static_cast<int>(physical);
    // The range tests lean on the order of PhysicalKey, where the letters and the digits stand in
    // unbroken runs: KeyC is 2 past KeyA and gives C.
    if (physical >= P::KeyA && physical <= P::KeyZ) return offset(Key::A, code - static_cast<int>(P::KeyA));
    if (physical == P::Digit0) return Key::Key0;
    if (physical >= P::Digit1 && physical <= P::Digit9) return offset(Key::Key1, code - static_cast<int>(P::Digit1));
    // Here 0 is part of the run, so Numpad0 must come directly before Numpad1 in both enums.
    if (physical >= P::Numpad0 && physical <= P::Numpad9) {
        return offset(Key::Numpad0, code - static_cast<int>(P::Numpad0));
    }
    switch (physical) {
        case P::Backquote: return Key::Grave;
        case P::Backslash: return Key::Backslash;
        case P::BracketLeft: return Key::LeftBracket;
        case P::BracketRight: return Key::RightBracket;
        case P::Comma: return Key::Comma;
        case P::Equal: return Key::Equals;
        case P::Minus: return Key::Minus;
        case P::Period: return Key::Period;
        case P::Quote: return Key::Apostrophe;
        case P::Semicolon: return Key::Semicolon;
        case P::Slash: return Key::Slash;
        case P::NumpadAdd: return Key::NumpadAdd;
        case P::NumpadComma: return Key::NumpadComma;
        case P::NumpadDecimal: return Key::NumpadDecimal;
        case P::NumpadDivide: return Key::NumpadDivide;
        case P::NumpadEnter: return Key::NumpadEnter;
        case P::NumpadEqual: return Key::NumpadEquals;
        case P::NumpadMultiply: return Key::NumpadMultiply;
        case P::NumpadSubtract: return Key::NumpadSubtract;
        default: return Key::Unknown;  // the international keys and everything else
    }
}

Key key_for_event(const LogicalKey& logical, KeyLocation location, PhysicalKey physical) {
    const Key key = key_from_logical_key(logical, location);
    return key != Key::Unknown ? key : key_from_physical_code(physical);
}

}  // namespace tavik::input
