#include "app/collision_sounds_step.hpp"

#include "app/app.hpp"
#include "app/collision_sounds.hpp"
#include "app/frame.hpp"

namespace tavik_quil::app {

void collision_sounds_step(FrameContext& frame) {
    const bool split_screen = frame.app.race && !frame.app.race->screen_cells.empty();
    frame.app.collision_sounds.update(frame.engine, frame.app.frame, split_screen);
}

}  // namespace tavik_quil::app
