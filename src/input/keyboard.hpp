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
    void set_key(Key k, bool pressed, std::optional<WindowId> window);
    // Left and right are not told apart: both entries of a pair share one state.
    void set_modifiers(const ModifierSet& set, std::optional<WindowId> window);

    // Once after each completed press, short or long.
    bool is_key_clicked(Key k);
    bool is_modifier_clicked(Modifier m);

    // Whether the key triggers in this frame: a tap of it ended (a press no longer
    // than its repeat interval), or its repeat interval elapsed again while it was
    // held. Asks nothing of the press state, so every caller of a frame gets the same.
    bool is_key_down(Key k) const;
    // End of frame: the next frame's repeats are counted from now.
    void end_frame();

private:
    // Whether the key triggered between the frame's start and `until`, while held from `pressed_at`.
    bool repeated_within_frame(const PressState& entry, std::uint64_t pressed_at, std::uint64_t until) const;

    // Set by a release in this frame when the released press triggered in this frame.
    std::array<bool, variant_count<Key>()> down_at_release_{};
    std::uint64_t frame_start_ms_ = 0;
};

}  // namespace tavik::input
