// The level objects' frame steps: the animated textures stand still while
// the game is paused.
#include "app/app.hpp"
#include "app/frame.hpp"

namespace tavik_quil::app {

namespace {

[[maybe_unused]] const bool texture_animation_step = register_frame_step(
    {FrameSlot::TexAnim, PauseRule::SkippedWhenPaused, "texture animation",
     [](FrameContext& frame) { frame.app.tex_anim.update(frame.dt); }});

}  // namespace

}  // namespace tavik_quil::app
