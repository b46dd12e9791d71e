#pragma once
// The drawn oil slicks: one node "oil slicks" in the level whose mesh is a
// ragged dark disc, with one instance per slick on the ground.

#include <vector>

#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons::oil {

// The disc of radius 1 in the plane y = 0 under its glossy material.
tavik::NodeItem make_oil_node();
// The node's instances show the record's slicks: each turned onto its
// ground's normal and spun, lifted 0.015 off it, as wide as its radius and
// fading in its last second.
void draw_slicks(Shots& shots, tavik::Scene& scene);

}  // namespace tavik_quil::weapons::oil
