#pragma once
// The records' and the stars' frame steps: new records of the race go into
// the save at once with their notice; the stars of a practice race and of the
// stunt level are collected. The records' step also shows what the save has to
// tell the player (save_notice.hpp), whatever screen is up.

namespace tavik_quil::app {

struct FrameContext;

void records_step(FrameContext& frame);
void stars_step(FrameContext& frame);

}  // namespace tavik_quil::app
