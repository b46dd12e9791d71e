#include "setup/setup_frame_step.hpp"

#include "app/app.hpp"
#include "app/frame.hpp"

namespace tavik_quil::setup {

void first_run_setup_step(app::App& app, app::FrameContext& frame) {
    if (app.setup_run && app.setup_run->update(frame.engine)) app.setup_run.reset();
}

}  // namespace tavik_quil::setup
