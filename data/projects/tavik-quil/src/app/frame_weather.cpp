#include "app/frame_weather.hpp"

#include "app/app.hpp"
#include "app/frame.hpp"

namespace tavik_quil::app {

void weather_step(FrameContext& frame) { frame.app.weather.update(frame.engine, frame.app.particles, frame.dt); }

}  // namespace tavik_quil::app
