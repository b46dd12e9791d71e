/*
 * Passes the frame's engine and time step to the weather, together with the particles.
 */
#include "app/frame_weather.hpp"

#include "app/frame.hpp"

namespace tavik_quil::app {

void weather_step(objects::Weather& weather, particles::Particles& particles, FrameContext& frame) {
    weather.update(frame.engine, particles, frame.dt);
}

}  // namespace tavik_quil::app
