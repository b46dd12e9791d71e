#include "app/frame_particles.hpp"

#include "app/app.hpp"
#include "app/frame.hpp"

namespace tavik_quil::app {

void emitters_step(App& app, FrameContext& frame) { app.emitters.update(frame.engine, app.particles, frame.dt); }

void particles_step(App& app, FrameContext& frame) { app.particles.update(frame.engine, frame.dt); }

}  // namespace tavik_quil::app
