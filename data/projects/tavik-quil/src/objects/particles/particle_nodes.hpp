#pragma once
// How a scene's particles are drawn: each kind as instances of one node named
// "particles <kind>" holding a unit quad with the kind's sprite, every
// instance turned to face the scene's camera; trails as instances of one quad
// node per trail style ("trails <style>"), one instance per piece between two
// points. Instances follow the particles one for one, so the renderer draws
// no stale ones.

#include "objects/particles/particles.hpp"

namespace tavik {
struct Scene;
}

namespace tavik_quil::particles {

// Creates the nodes a kind needs, then places and colours one instance per
// particle (and trail piece) in the order of the lists.
void draw_particles(SceneParticles& system, tavik::Scene& scene);
// Takes every node of the record out of the scene and forgets them.
void remove_particle_nodes(SceneParticles& system, tavik::Scene& scene);

}  // namespace tavik_quil::particles
