#pragma once
// The keys the setup screen answers in one frame: moving the selection, the
// two confirm and two back keys, and the characters typed into the folder
// entry field (the screen's stand-in for a folder dialog).

#include <string>

#include "input/input_state.hpp"

namespace tavik_quil::setup {

struct SetupSignals {
    bool previous = false;   // up or left
    bool next = false;       // down or right
    bool confirm = false;    // Enter (gamepad South)
    bool space = false;      // confirms a button, or types a blank into the entry
    bool erase = false;      // Backspace (gamepad East): back, or one character off the entry
    bool cancel = false;     // Escape: back, or the entry given up
    std::string typed;       // path characters, in key table order

    bool back() const { return erase || cancel; }
};

// Takes the frame's clicks of those keys (and of the first gamepad's D-pad, South and East).
SetupSignals read_signals(tavik::input::InputState& input);

}  // namespace tavik_quil::setup
