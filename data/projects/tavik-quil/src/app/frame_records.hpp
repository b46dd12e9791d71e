#pragma once
// The records' and the stars' frame steps: new records of the race go into
// the save at once with their notice; the stars of a practice race and of the
// stunt level are collected.

namespace tavik_quil::app {

class App;
struct FrameContext;

void records_step(App& app, FrameContext& frame);
void stars_step(App& app, FrameContext& frame);

}  // namespace tavik_quil::app
