#pragma once
// The menus' volume levels in force: each of the mixer's three volumes as the
// front end found it, scaled by its level in tenths, whenever the front end is up.

namespace tavik_quil::app {

class App;
struct FrameContext;

void frontend_audio_step(App& app, FrameContext& frame);

}  // namespace tavik_quil::app
