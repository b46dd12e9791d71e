#pragma once
// The game's frame plan: every step of a frame, in the order it runs.

#include "app/frame.hpp"

namespace tavik_quil::app {

// A frame of every step of the game, in the plan's order (app/frame_plan.cpp).
Frame frame_plan();

}  // namespace tavik_quil::app
