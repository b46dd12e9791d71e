#pragma once
// Convex decomposition of collider meshes. It is slow, so the results of the
// most recently used meshes are kept for the process, keyed by the mesh
// content and the settings they were made with: rescans and rebuilds of the
// same mesh take the kept parts.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "state/scene/physics/collider_shape.hpp"

namespace tavik {

struct DecompositionSettings {
    double compacity_weight = 0.1;
    double volume_weight = 0.0;
    std::uint32_t clusters = 2;
    std::uint32_t vertices_per_hull = 100;
    double concavity = 100.0;
};

using ConvexParts = std::vector<std::vector<glm::vec3>>;

// The convex parts of the mesh's usable triangles; none when the
// decomposition fails or yields no part with a volume (kept as well, so a
// failing mesh is not tried again).
ConvexParts convex_parts(const ShapeGeometry& geometry, const DecompositionSettings& settings = {});

// How many results are kept; past it the least recently used is computed again when asked for.
inline constexpr std::size_t kept_convex_decompositions = 256;

// Drops every kept result (a test that counts computations starts from none).
void forget_convex_decompositions();

// How many decompositions this process has computed (not taken from the cache).
std::uint64_t convex_decompositions_computed();

}  // namespace tavik
