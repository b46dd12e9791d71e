// The collision sounds' frame step: first of every frame, whatever screen is shown.
#include "app/app.hpp"
#include "app/collision_sounds.hpp"
#include "app/frame.hpp"

namespace tavik_quil::app {

namespace {

[[maybe_unused]] const bool registered = register_frame_step(
    {FrameSlot::CollisionSounds, PauseRule::Runs, "sounds: collisions", [](FrameContext& frame) {
         const bool split_screen = frame.app.race && !frame.app.race->screen_cells.empty();
         frame.app.collision_sounds.update(frame.engine, frame.app.frame, split_screen);
     }});

}  // namespace

}  // namespace tavik_quil::app
