#include "app/collision_sounds_step.hpp"

#include "app/app.hpp"
#include "app/collision_sounds.hpp"
#include "app/frame.hpp"

namespace tavik_quil::app {

void collision_sounds_step(App& app, FrameContext& frame) {
    const bool split_screen = app.race && !app.race->screen_cells.empty();
    app.collision_sounds.update(frame.engine, app.frame, split_screen);
}

}  // namespace tavik_quil::app
