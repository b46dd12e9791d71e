#include "setup/setup_frame_step.hpp"

#include "app/app.hpp"
#include "app/frame.hpp"

namespace tavik_quil::setup {

void first_run_setup_step(app::FrameContext& frame) {
    if (frame.app.setup_run && frame.app.setup_run->update(frame.engine)) frame.app.setup_run.reset();
}

}  // namespace tavik_quil::setup
