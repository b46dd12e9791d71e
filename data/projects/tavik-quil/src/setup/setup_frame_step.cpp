// The setup's place in the game's frame: while it runs it takes the frame's
// keys and draws its screen, and it ends when it has handed over to the front end.
#include "app/app.hpp"
#include "app/frame.hpp"

namespace tavik_quil::setup {

namespace {

[[maybe_unused]] const bool registered = app::register_frame_step(
    {app::FrameSlot::FirstRunSetup, app::PauseRule::Runs, "setup: first-run setup", [](app::FrameContext& frame) {
         if (frame.app.setup_run && frame.app.setup_run->update(frame.engine)) frame.app.setup_run.reset();
     }});

}  // namespace

}  // namespace tavik_quil::setup
