/*
 * Emitters are handed the particles they add to, and both advance by the frame's time step, 0
 * while frozen.
 */
#include "app/frame_particles.hpp"

#include "app/frame.hpp"

namespace tavik_quil::app {

void emitters_step(emitters::Emitters& emitters, particles::Particles& particles, FrameContext& frame) {
    emitters.update(frame.engine, particles, frame.dt);
}

void particles_step(particles::Particles& particles, FrameContext& frame) { particles.update(frame.engine, frame.dt); }

}  // namespace tavik_quil::app
