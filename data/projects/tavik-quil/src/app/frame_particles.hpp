#pragma once
// The emitters' and the particles' frame steps: a step of 0 emits, moves and
// removes nothing.

#include "objects/emitters.hpp"
#include "objects/particles/particles.hpp"

namespace tavik_quil::app {

struct FrameContext;

void emitters_step(emitters::Emitters& emitters, particles::Particles& particles, FrameContext& frame);
void particles_step(particles::Particles& particles, FrameContext& frame);

}  // namespace tavik_quil::app
