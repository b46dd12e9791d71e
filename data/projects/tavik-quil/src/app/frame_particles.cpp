// The emitters' and the particles' frame steps. Both stand still while the
// game is paused: a step of 0 emits, moves and removes nothing.
#include "app/app.hpp"
#include "app/frame.hpp"

namespace tavik_quil::app {

namespace {

[[maybe_unused]] const bool emitters_step = register_frame_step(
    {FrameSlot::Emitters, PauseRule::Frozen, "emitters",
     [](FrameContext& frame) { frame.app.emitters.update(frame.engine, frame.app.particles, frame.dt); }});

[[maybe_unused]] const bool particles_step = register_frame_step(
    {FrameSlot::Particles, PauseRule::Frozen, "particles",
     [](FrameContext& frame) { frame.app.particles.update(frame.engine, frame.dt); }});

}  // namespace

}  // namespace tavik_quil::app
