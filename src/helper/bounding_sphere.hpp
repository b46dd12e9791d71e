#pragma once
// One sphere around every drawn copy of a mesh: the renderer culls and fits
// shadow views with it. Folds run once over the copies and allocate nothing.

#include <cstdint>
#include <optional>
#include <span>

#include <glm/glm.hpp>

namespace tavik {

struct BoundingSphere {
    glm::vec3 center{0.0f};
    float radius = 0.0f;

    bool operator==(const BoundingSphere&) const = default;
};

// Axis-aligned box by its corners.
struct BoundingBox {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    bool operator==(const BoundingBox&) const = default;
};

// A mesh's bounds in its own space; either, both or neither may be present.
struct MeshBounds {
    std::optional<BoundingBox> bounding_box;
    std::optional<BoundingSphere> bounding_sphere;
};

namespace bounds {

// Rebuilds (with no start) or grows `start` by the mesh moved by every matrix.
std::optional<BoundingSphere> merge_bounding_spheres(const MeshBounds& mesh, std::optional<BoundingSphere> start,
                                                     std::span<const glm::mat4> world_matrices);
// Grows `start` by the copies whose matrix indices are listed; indices past the
// end of the matrix list are skipped.
std::optional<BoundingSphere> merge_bounding_spheres_b(const MeshBounds& mesh, std::optional<BoundingSphere> start,
                                                       std::span<const std::uint32_t> indices,
                                                       std::span<const glm::mat4> world_matrices);
// The sphere through the two extreme points of a and b along the line of their
// centres; a sphere containing the other comes back as it is.
BoundingSphere merge_sphere(const std::optional<BoundingSphere>& a, const BoundingSphere& b);

// Grows the box to hold the point; no box yet starts one at the point.
inline void grow_box(std::optional<BoundingBox>& box, const glm::vec3& point) {
    if (!box) {
        box = BoundingBox{point, point};
        return;
    }
    box->min = glm::min(box->min, point);
    box->max = glm::max(box->max, point);
}

}  // namespace bounds
}  // namespace tavik
