#pragma once
// The setup's place in the game's frame: while it runs it takes the frame's
// keys and draws its screen, and it ends when it has handed over to the front end.

namespace tavik_quil::app {
class App;
struct FrameContext;
}

namespace tavik_quil::setup {

void first_run_setup_step(app::App& app, app::FrameContext& frame);

}  // namespace tavik_quil::setup
