#pragma once
// The cars' glowing shells: while a car is zapped or sends its electro pulse
// (slot 0), or carries a bomb or runs on turbo (slot 1), a second copy of its
// body a little larger than the car glows over it in an additive, spinning
// pattern of the environment picture.

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "state/resources/mesh_resource.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons::shells {

struct ShellLook {
    bool on = false;
    float strength = 0.0f;
    glm::vec3 colour{1.0f};
};

// The two slots' looks for this frame of dt; the bomb's glow phase runs on.
std::array<ShellLook, 2> shell_looks(CarShotState& state, float dt, std::uint32_t& rng);
// Every car's shells shown while their slot is on, glowing and spinning.
void update_shells(ShotContext& context);
// Starts loading the car model again for every needed shell not made yet.
void create_shells(ShotContext& context);
// Cancels the loads that are still running and takes the shells out of the scene.
void remove_shells(Shots& shots, tavik::Engine& engine);

// The shell of a mesh: each vertex 0.02 out along the summed normals of the
// faces at its position (on a 1e-4 grid), and a texture coordinate
// (sin a, 1 − cos a) for a random angle a.
tavik::MeshResource shell_mesh(const tavik::MeshResource& mesh, std::uint32_t& rng);

}  // namespace tavik_quil::weapons::shells
