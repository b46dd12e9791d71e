#pragma once
// One particle's motion over a frame: gravity, drag, a ray against the
// scene's colliders for the kinds that collide (stopping just off the surface
// and bouncing with the kind's friction and restitution), spin and growth;
// and the trail behind it, which lays a point every max_age / 12 seconds and
// drops points as they reach the style's maximum age.

#include <glm/vec3.hpp>

#include "objects/particles/particle_kinds.hpp"
#include "objects/particles/particles.hpp"

namespace tavik {
class PhysicsWorld;
}

namespace tavik_quil::particles {

struct StepWorld {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    const tavik::PhysicsWorld* physics = nullptr;  // none: nothing to collide with
};

// Answers whether the particle expired in this step (its age reached its life).
bool step_particle(Particle& particle, const ParticleParams& row, const StepWorld& world, float dt);
// Ages the points, drops the old ones and, unless stopped, lays the next point at the head.
void step_trail(Trail& trail, float dt);
// Only the ageing and dropping of step_trail.
void age_trail_points(Trail& trail, float dt);

}  // namespace tavik_quil::particles
