#pragma once
// Collider nodes made from legacy hull files: one hidden convex-hull mesh node
// per usable hull, for the engine's physics.

#include <cstdint>
#include <vector>

#include "dravon/hul_file.hpp"
#include "glb/glb_builder.hpp"

namespace dravon_converter::bodies {

struct HullNodes {
    std::vector<std::uint32_t> nodes;  // "collision_hull_<i>", i counting skipped hulls
    float volume = 0.0f;               // m³, of the hulls kept
    std::uint32_t left_out = 0;        // hulls with values that are not finite, or fewer than four faces
};

// Adds the collider material ("collision_hull") and one node per usable hull,
// vertices in the engine's axes and metres.
HullNodes body_nodes(glb::GlbBuilder& glb, const reader::HullFile& hulls, float scale);

}  // namespace dravon_converter::bodies
