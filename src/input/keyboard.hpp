#pragma once
// Keyboard press tables: one entry per Key and per Modifier, indexed by number.

#include <array>

#include "input/input_names.hpp"
#include "input/press_state.hpp"

namespace tavik::input {

// The window layer's modifier state; each flag drives both sides of its pair.
struct ModifierSet {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool logo = false;
};

struct Keyboard {
    std::array<PressState, variant_count<Key>()> keys{};
    std::array<PressState, variant_count<Modifier>()> modifiers{};

    PressState& key(Key k) { return keys[index_of(k)]; }
    const PressState& key(Key k) const { return keys[index_of(k)]; }
    PressState& modifier(Modifier m) { return modifiers[index_of(m)]; }
    const PressState& modifier(Modifier m) const { return modifiers[index_of(m)]; }

    // A key event; key repeat of a held key changes nothing.
    void set_key(Key k, bool pressed, std::optional<WindowId> window) { key(k).set_pressed(pressed, window); }
    // Left and right are not told apart: both entries of a pair share one state.
    void set_modifiers(const ModifierSet& set, std::optional<WindowId> window);

    // Once after each completed press, short or long.
    bool is_key_clicked(Key k);
    bool is_modifier_clicked(Modifier m);
};

}  // namespace tavik::input
