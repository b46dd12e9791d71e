#include "app/frame_setup.hpp"

#include "app/app.hpp"
#include "app/frame.hpp"
#include "app/screen.hpp"
#include "app/screens.hpp"

namespace tavik_quil::app {

void first_run_setup_step(App& app, FrameContext& frame) {
    if (app.screen != Screen::FirstRunSetup || !app.setup_run) return;
    const std::optional<std::uint32_t> front_end = app.setup_run->update(frame.engine);
    if (!front_end) return;
    enter_front_end(app, frame.engine, *front_end);
    // A front end without its camera ends the setup all the same.
    if (app.screen == Screen::FirstRunSetup) change_screen(app, frame.engine, Screen::None);
}

}  // namespace tavik_quil::app
