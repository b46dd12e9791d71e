#pragma once
// A bounding-volume tree over the triangles of a mesh, for ray tests. Boxes
// are split at the median triangle centre along their longest axis until a
// leaf holds a few triangles; the tree keeps its own copy of the corners, so
// it outlives the lists it was built from.
//
//   auto tree = TriangleTree::build(positions, triangles);
//   if (tree) if (auto hit = tree->cast(ray, /*two_sided=*/true)) use(hit->distance);

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "helper/bounding_sphere.hpp"
#include "helper/math.hpp"
#include "helper/result.hpp"

namespace tavik {

struct TriangleTreeHit {
    float distance = 0.0f;            // the ray parameter: a length only for a unit direction
    std::uint32_t triangle = 0;       // index into the triangle list the tree was built from
    glm::vec2 barycentric{0.0f};      // weights of the second and third corner at the hit
    glm::vec3 normal{0.0f};           // the face normal by winding, unit length
    bool back_face = false;           // the ray met the side the normal points away from
};

class TriangleTree {
public:
    // Refuses a triangle that indexes past the positions. A triangle with a
    // corner that is not finite, or without area, can never be hit and is
    // left out.
    static Result<TriangleTree> build(std::span<const glm::vec3> positions,
                                      std::span<const std::array<std::uint32_t, 3>> triangles);

    // The nearest hit at a parameter in [0, max_distance]; back faces count
    // only when `two_sided` is set. A ray without direction hits nothing.
    std::optional<TriangleTreeHit> cast(const Ray& ray, bool two_sided,
                                        float max_distance = std::numeric_limits<float>::infinity()) const;

    std::size_t triangle_count() const { return corners_.size(); }

private:
    struct TreeNode {
        BoundingBox box;
        std::uint32_t first = 0;  // a leaf's first entry in corners_, else its second child
        std::uint32_t count = 0;  // triangles of a leaf; 0 for an inner node (its first child follows it)
    };

    struct Build;
    void build_node(std::uint32_t first, std::uint32_t count, Build& build);

    std::vector<std::array<glm::vec3, 3>> corners_;  // in tree order
    std::vector<std::uint32_t> source_index_;        // tree order -> input triangle index
    std::vector<TreeNode> nodes_;
};

}  // namespace tavik
