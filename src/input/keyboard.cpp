#include "input/keyboard.hpp"

namespace tavik::input {

void Keyboard::set_modifiers(const ModifierSet& set, std::optional<WindowId> window) {
    modifier(Modifier::LeftShift).set_pressed(set.shift, window);
    modifier(Modifier::RightShift).set_pressed(set.shift, window);
    modifier(Modifier::LeftCtrl).set_pressed(set.control, window);
    modifier(Modifier::RightCtrl).set_pressed(set.control, window);
    modifier(Modifier::LeftAlt).set_pressed(set.alt, window);
    modifier(Modifier::RightAlt).set_pressed(set.alt, window);
    modifier(Modifier::LeftLogo).set_pressed(set.logo, window);
    modifier(Modifier::RightLogo).set_pressed(set.logo, window);
}

bool Keyboard::is_key_clicked(Key k) { return key(k).poll_trigger(true, false) != PressTrigger::None; }

bool Keyboard::is_modifier_clicked(Modifier m) {
    return modifier(m).poll_trigger(true, false) != PressTrigger::None;
}

}  // namespace tavik::input
