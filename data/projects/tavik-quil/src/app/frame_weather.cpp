// The weather's frame step: frozen while the game is paused, so the rain
// stands still in the air and no flash starts, but the fog still follows the
// camera.
#include "app/app.hpp"
#include "app/frame.hpp"

namespace tavik_quil::app {

namespace {

[[maybe_unused]] const bool weather_step = register_frame_step(
    {FrameSlot::Weather, PauseRule::Frozen, "weather",
     [](FrameContext& frame) { frame.app.weather.update(frame.engine, frame.app.particles, frame.dt); }});

}  // namespace

}  // namespace tavik_quil::app
