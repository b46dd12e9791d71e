#pragma once
// Keeps a car from tumbling in the arcade-like handlings: the roll and pitch
// of its body decay, the spin about its own up axis stays.

#include <cstdint>

#include "save/race_modes.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::track {

// The decay rate per second of each handling; 0 where nothing is damped.
float tilt_damping_rate(PhysicsMode mode);

// Changes the angular velocity of the car's body in place (waking it); nothing
// without a dynamic body, or when the car lies on its side or its roof.
void damp_tilt(tavik::Scene& scene, std::uint32_t car_node_id, PhysicsMode mode, float dt);

}  // namespace tavik_quil::track
