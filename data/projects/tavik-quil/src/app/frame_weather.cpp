#include "app/frame_weather.hpp"

#include "app/app.hpp"
#include "app/frame.hpp"

namespace tavik_quil::app {

void weather_step(App& app, FrameContext& frame) { app.weather.update(frame.engine, app.particles, frame.dt); }

}  // namespace tavik_quil::app
