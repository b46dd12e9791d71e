/*
 * Turns one frame of keyboard and gamepad input into the signals of the setup screen. A fixed
 * table maps keys to path characters, and the reader merges arrows, confirm and back keys with the
 * buttons of the first gamepad. Asking for a click also uses it up, so the reader asks for each of
 * its keys on every call, whatever the earlier answers were.
 */
#include "setup/setup_signals.hpp"

#include <array>
#include <utility>

namespace tavik_quil::setup {

using tavik::input::GamepadButton;
using tavik::input::Key;
using tavik::input::Modifier;

namespace {

// The keys a folder path is typed with, and what they type without and with Shift.
struct PathKey {
    Key key;
    char plain;
    char shifted;
};

// The order here is the order of the typed characters: B and A clicked in the same frame arrive as
// "ab". Space is not in the table because it has a signal of its own.
constexpr std::array path_keys = std::to_array<PathKey>({
    {Key::Key1, '1', '1'}, {Key::Key2, '2', '2'}, {Key::Key3, '3', '3'}, {Key::Key4, '4', '4'},
    {Key::Key5, '5', '5'}, {Key::Key6, '6', '6'}, {Key::Key7, '7', '7'}, {Key::Key8, '8', '8'},
    {Key::Key9, '9', '9'}, {Key::Key0, '0', '0'}, {Key::A, 'a', 'A'}, {Key::B, 'b', 'B'},
    {Key::C, 'c', 'C'}, {Key::D, 'd', 'D'}, {Key::E, 'e', 'E'}, {Key::F, 'f', 'F'},
    {Key::G, 'g', 'G'}, {Key::H, 'h', 'H'}, {Key::I, 'i', 'I'}, {Key::J, 'j', 'J'},
    {Key::K, 'k', 'K'}, {Key::L, 'l', 'L'}, {Key::M, 'm', 'M'}, {Key::N, 'n', 'N'},
    {Key::O, 'o', 'O'}, {Key::P, 'p', 'P'}, {Key::Q, 'q', 'Q'}, {Key::R, 'r', 'R'},
    {Key::S, 's', 'S'}, {Key::T, 't', 'T'}, {Key::U, 'u', 'U'}, {Key::V, 'v', 'V'},
    {Key::W, 'w', 'W'}, {Key::X, 'x', 'X'}, {Key::Y, 'y', 'Y'}, {Key::Z, 'z', 'Z'},
    {Key::Period, '.', '.'}, {Key::Minus, '-', '_'}, {Key::Slash, '/', '/'}, {Key::Backslash, '\\', '\\'},
    {Key::Comma, ',', ','}, {Key::Plus, '+', '+'}, {Key::At, '@', '@'}, {Key::Equals, '=', '+'},
});

}  // namespace

SetupSignals read_signals(tavik::input::InputState& input) {
    auto& keys = input.keyboard;
    SetupSignals signals;
    // Every key is asked, so that no click is left over for a later frame.
    const auto clicked = [&](Key key) { return keys.is_key_clicked(key); };
    // Both arguments of a call are evaluated, while a plain || would skip the second click when
    // the first is true. With Up and Left clicked together, that would leave Left to move the
    // selection again in a later frame.
    const auto either = [](bool a, bool b) { return a || b; };
    signals.previous = either(clicked(Key::ArrowUp), clicked(Key::ArrowLeft));
    signals.next = either(clicked(Key::ArrowDown), clicked(Key::ArrowRight));
    signals.confirm = either(clicked(Key::Enter), clicked(Key::NumpadEnter));
    signals.erase = clicked(Key::Backspace);
    signals.cancel = clicked(Key::Escape);
    if (!input.gamepads.empty()) {
        auto& pad = input.gamepads.begin()->second;
        const auto pad_clicked = [&](GamepadButton button) { return pad.is_button_clicked(button); };
        signals.previous = either(signals.previous, either(pad_clicked(GamepadButton::DPadUp),
                                                           pad_clicked(GamepadButton::DPadLeft)));
        signals.next = either(signals.next, either(pad_clicked(GamepadButton::DPadDown),
                                                   pad_clicked(GamepadButton::DPadRight)));
        signals.confirm = either(signals.confirm, pad_clicked(GamepadButton::South));
        signals.erase = either(signals.erase, pad_clicked(GamepadButton::East));
    }
    // Shift is asked as held, not clicked, so it applies to each character of the frame: Minus
    // types "_" with it and "-" without.
    const bool shift = keys.modifier(Modifier::LeftShift).is_held() || keys.modifier(Modifier::RightShift).is_held();
    for (const PathKey& key : path_keys) {
        if (clicked(key.key)) signals.typed.push_back(shift ? key.shifted : key.plain);
    }
    // Reported apart from the typed text, since the same key confirms a button or types a blank,
    // depending on what the screen shows.
    signals.space = clicked(Key::Space);
    return signals;
}

}  // namespace tavik_quil::setup
