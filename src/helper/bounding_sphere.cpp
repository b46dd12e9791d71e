/*
 * Folds the copies of a mesh into one sphere. Each matrix turns the mesh's box and sphere into
 * candidate spheres in world space, and each candidate is merged into the sphere gathered so far.
 * The result depends on the order of the copies, since every merge encloses the previous result
 * and not the original spheres.
 */
#include "helper/bounding_sphere.hpp"

#include <cmath>

#include "helper/checked.hpp"

namespace tavik::bounds {
namespace {

glm::vec3 transform_point(const glm::mat4& m, const glm::vec3& p) {
    const glm::vec4 moved = m * glm::vec4(p, 1.0f);
    return glm::vec3(moved) / moved.w;
}

glm::vec3 axis_scale(const glm::mat4& m) {
    // The length of a basis column is the scale along that axis, whatever the rotation.
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// Merges the candidates of one copy: the box's sphere first, then the sphere's.
void merge_copy(const MeshBounds& mesh, const glm::mat4& m, std::optional<BoundingSphere>& accumulated) {
    const glm::vec3 scale = axis_scale(m);
    if (mesh.bounding_box) {
        const BoundingBox& box = *mesh.bounding_box;
        const glm::vec3 half = (box.max - box.min) / 2.0f;
        // The radius is the scaled half diagonal: half sizes (1, 2, 2) give 3, or 6 at a uniform
        // scale of 2.
        const BoundingSphere candidate{transform_point(m, (box.min + box.max) / 2.0f), glm::length(half * scale)};
        accumulated = merge_sphere(accumulated, candidate);
    }
    if (mesh.bounding_sphere) {
        const BoundingSphere& sphere = *mesh.bounding_sphere;
        // A sphere stays a sphere here, so under uneven scale the largest axis must set the
        // radius; a NaN axis is passed over if another is a number.
        const float largest = checked::nan_max(checked::nan_max(scale.x, scale.y), scale.z);
        const BoundingSphere candidate{transform_point(m, sphere.center), sphere.radius * largest};
        accumulated = merge_sphere(accumulated, candidate);
    }
}

}  // namespace

std::optional<BoundingSphere> merge_bounding_spheres(const MeshBounds& mesh, std::optional<BoundingSphere> start,
                                                     std::span<const glm::mat4> world_matrices) {
    if (!mesh.bounding_box && !mesh.bounding_sphere) return start;
    for (const glm::mat4& m : world_matrices) merge_copy(mesh, m, start);
    return start;
}

std::optional<BoundingSphere> merge_bounding_spheres_b(const MeshBounds& mesh, std::optional<BoundingSphere> start,
                                                       std::span<const std::uint32_t> indices,
                                                       std::span<const glm::mat4> world_matrices) {
    if (!mesh.bounding_box && !mesh.bounding_sphere) return start;
    for (const std::uint32_t index : indices) {
        if (index < world_matrices.size()) merge_copy(mesh, world_matrices[index], start);
    }
    return start;
}

BoundingSphere merge_sphere(const std::optional<BoundingSphere>& accumulated, const BoundingSphere& b) {
    if (!accumulated) return b;
    const BoundingSphere& a = *accumulated;
    const glm::vec3 v = b.center - a.center;
    const float length = std::sqrt(glm::dot(v, v));
    const float inverse_length = 1.0f / length;
    // Zero, infinite or NaN distance: the centres count as one point.
    if (!std::isfinite(inverse_length) || !(inverse_length > 0.0f)) {
        return {a.center, b.radius > a.radius ? b.radius : a.radius};
    }
    const glm::vec3 n = v / length;
    // Positions along the line of centres: adding a radius gives a sphere's far end, and the near
    // test compares negated near ends, so the larger value lies further out.
    const float pa = glm::dot(a.center, n);
    const float pb = glm::dot(b.center, n);
    // Strict tests: a tie takes b, the sphere being added.
    const glm::vec3 far = a.radius + pa > b.radius + pb ? a.center + a.radius * n : b.center + b.radius * n;
    const glm::vec3 near = a.radius - pa > b.radius - pb ? a.center - a.radius * n : b.center - b.radius * n;
    // With a at x = 0, radius 1, and b at x = 4, radius 2, the ends are 6 and -1, giving centre
    // 2.5 and radius 3.5.
    const glm::vec3 center = (far + near) / 2.0f;
    return {center, glm::length(far - center)};
}

}  // namespace tavik::bounds
