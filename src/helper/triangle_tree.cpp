/*
 * Builds a box tree over triangles and casts rays through it. Building first filters the input,
 * then build_node recursively splits one list of triangle numbers and appends nodes depth first,
 * and at the end the corners are copied into that order, so each leaf is one contiguous range.
 * Casting walks the nodes with a stack of its own and shortens the ray at each accepted hit, which
 * lets later boxes be skipped.
 */
#include "helper/triangle_tree.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

namespace tavik {
namespace {

// Five triangles split into two and three, so a leaf made by a split holds two to four.
constexpr std::uint32_t leaf_size = 4;
// Median splits halve the count at every level, so 2^32 triangles stay far
// below this depth.
constexpr std::size_t stack_depth = 64;

// The triangles kept from the input. Both lists grow together: source[i] is the input number of
// corners[i], and the two differ once a triangle has been left out.
struct Builder {
    std::vector<std::array<glm::vec3, 3>> corners;
    std::vector<std::uint32_t> source;
};

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

BoundingBox box_of(const std::array<glm::vec3, 3>& c) {
    return {glm::min(c[0], glm::min(c[1], c[2])), glm::max(c[0], glm::max(c[1], c[2]))};
}

void unite(BoundingBox& into, const BoundingBox& b) {
    into.min = glm::min(into.min, b.min);
    into.max = glm::max(into.max, b.max);
}

// Slab test of the ray segment [0, limit] against the box.
bool meets(const BoundingBox& box, const Ray& ray, const glm::vec3& inverse_direction, float limit) {
    // The part of the ray inside all slabs so far; it is empty once near passes far.
    float near = 0.0f;
    float far = limit;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to the slab has an infinite inverse, and an origin exactly on a face
        // would make zero times infinity, a NaN. The origin alone decides here.
        if (ray.direction[axis] == 0.0f) {
            if (ray.origin[axis] < box.min[axis] || ray.origin[axis] > box.max[axis]) return false;
            continue;
        }
        float t0 = (box.min[axis] - ray.origin[axis]) * inverse_direction[axis];
        float t1 = (box.max[axis] - ray.origin[axis]) * inverse_direction[axis];
        // A negative direction meets the max face first: origin 5, direction -1 and a slab from 2
        // to 4 give 3 and 1, swapped to 1 and 3.
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return false;
    }
    return true;
}

// Möller–Trumbore. The determinant is the negated dot of the direction with
// the winding normal, so a positive one is a front face.
std::optional<TriangleTreeHit> intersect(const Ray& ray, const std::array<glm::vec3, 3>& c, bool two_sided) {
    const glm::vec3 e1 = c[1] - c[0];
    const glm::vec3 e2 = c[2] - c[0];
    const glm::vec3 p = glm::cross(ray.direction, e2);
    // For corners (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,0.5,2) along (0,0,-1), det is 1,
    // u is 0.25, v is 0.5 and t is 2.
    const float det = glm::dot(e1, p);
    if (det == 0.0f || !std::isfinite(det)) return std::nullopt;
    if (!two_sided && det < 0.0f) return std::nullopt;
    const float inverse = 1.0f / det;
    const glm::vec3 s = ray.origin - c[0];
    const float u = glm::dot(s, p) * inverse;
    // Written as a negated range so that a NaN, which fails every comparison, is rejected too.
    if (!(u >= 0.0f && u <= 1.0f)) return std::nullopt;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(ray.direction, q) * inverse;
    if (!(v >= 0.0f && u + v <= 1.0f)) return std::nullopt;
    const float t = glm::dot(e2, q) * inverse;
    if (!(t >= 0.0f) || !std::isfinite(t)) return std::nullopt;
    TriangleTreeHit hit;
    hit.distance = t;
    hit.barycentric = {u, v};
    hit.normal = glm::normalize(glm::cross(e1, e2));
    hit.back_face = det < 0.0f;
    return hit;
}

}  // namespace

// Triangle numbers here count the kept triangles, not the input ones. Splits move only the entries
// of order, so centres and boxes stay valid by number throughout.
struct TriangleTree::Build {
    std::vector<std::uint32_t> order;  // tree order -> triangle number
    std::vector<glm::vec3> centres;    // by triangle number
    std::vector<BoundingBox> boxes;    // by triangle number
};

Result<TriangleTree> TriangleTree::build(std::span<const glm::vec3> positions,
                                         std::span<const std::array<std::uint32_t, 3>> triangles) {
    Builder b;
    b.corners.reserve(triangles.size());
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        std::array<glm::vec3, 3> corners;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t index = triangles[t][k];
            if (index >= positions.size())
                return Error(fmt::format("triangle {} uses vertex {}, but there are {} vertices", t, index,
                                         positions.size()));
            corners[k] = positions[index];
        }
        if (!finite(corners[0]) || !finite(corners[1]) || !finite(corners[2])) continue;
        const glm::vec3 normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
        // Repeated or collinear corners give a zero normal, which intersect could not normalize.
        if (!(glm::dot(normal, normal) > 0.0f)) continue;
        if (b.corners.size() >= std::numeric_limits<std::uint32_t>::max())
            return Error(fmt::format("{} triangles are more than a tree holds", triangles.size()));
        b.corners.push_back(corners);
        b.source.push_back(static_cast<std::uint32_t>(t));
    }

    TriangleTree tree;
    const auto count = static_cast<std::uint32_t>(b.corners.size());
    // A tree without nodes is a valid result; cast answers it with no hit.
    if (count == 0) return tree;
    // The splits reorder one list of triangle numbers; the triangles
    // themselves move into tree order once, at the end.
    Build build;
    build.order.resize(count);
    build.centres.resize(count);
    build.boxes.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        build.order[i] = i;
        build.centres[i] = (b.corners[i][0] + b.corners[i][1] + b.corners[i][2]) / 3.0f;
        build.boxes[i] = box_of(b.corners[i]);
    }
    tree.nodes_.reserve(2 * (count / leaf_size) + 1);
    tree.build_node(0, count, build);
    tree.corners_.resize(count);
    tree.source_index_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // With order {2, 0, 1}, the first place takes kept triangle 2, and its input number moves
        // along with it.
        tree.corners_[i] = b.corners[build.order[i]];
        tree.source_index_[i] = b.source[build.order[i]];
    }
    return tree;
}

// Needs a count of at least one, since the boxes start from the first entry. It reorders only its
// own range of order, so ranges of finished siblings stay as they are.
void TriangleTree::build_node(std::uint32_t first, std::uint32_t count, Build& build) {
    // An index and not a reference, because the recursive calls append to nodes_ and may move its
    // storage.
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    const std::uint32_t* const order = build.order.data() + first;
    BoundingBox box = build.boxes[order[0]];
    BoundingBox centre_box{build.centres[order[0]], build.centres[order[0]]};
    for (std::uint32_t i = 1; i < count; ++i) {
        unite(box, build.boxes[order[i]]);
        unite(centre_box, {build.centres[order[i]], build.centres[order[i]]});
    }
    // Every node starts as a leaf; one that is split is rewritten below, after its children exist.
    nodes_.push_back(TreeNode{box, first, count});
    if (count <= leaf_size) return;

    const glm::vec3 extent = centre_box.max - centre_box.min;
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    const std::uint32_t half = count / 2;
    const auto begin = build.order.begin() + first;
    // Only the median needs its final place, so a full sort is spared. The split goes by count and
    // not by position, so triangles with equal centres still divide: nine become four and five.
    std::nth_element(begin, begin + half, begin + count, [&](std::uint32_t a, std::uint32_t b) {
        return build.centres[a][axis] < build.centres[b][axis];
    });

    build_node(first, half, build);  // the first child follows its parent
    // Known only after the whole first subtree is appended. Seven triangles put the root at 0, a
    // leaf of three at 1 and a leaf of four at 2, so the root's first becomes 2.
    const auto second = static_cast<std::uint32_t>(nodes_.size());
    build_node(first + half, count - half, build);
    nodes_[index].first = second;
    nodes_[index].count = 0;
}

std::optional<TriangleTreeHit> TriangleTree::cast(const Ray& ray, bool two_sided, float max_distance) const {
    if (nodes_.empty()) return std::nullopt;
    if (!(glm::dot(ray.direction, ray.direction) > 0.0f) || !finite(ray.origin) || !finite(ray.direction))
        return std::nullopt;
    // A zero component becomes infinite here; meets never multiplies by it.
    const glm::vec3 inverse_direction = 1.0f / ray.direction;
    std::optional<TriangleTreeHit> best;
    float limit = max_distance;
    std::array<std::uint32_t, stack_depth> stack;
    std::size_t top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const std::uint32_t node_index = stack[--top];
        const TreeNode& node = nodes_[node_index];
        // Tested when popped, not when pushed, so a hit found in between can already rule the box
        // out.
        if (!meets(node.box, ray, inverse_direction, limit)) continue;
        if (node.count == 0) {
            // Pushed before the first child, so it is visited after it. Each inner node takes one
            // entry off and puts two on, so the stack grows by at most one per level.
            stack[top++] = node.first;
            stack[top++] = node_index + 1;
            continue;
        }
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
            auto hit = intersect(ray, corners_[i], two_sided);
            // A hit exactly at the limit is accepted, so max_distance itself counts and, of
            // equally near triangles, the last one tested wins.
            if (!hit || hit->distance > limit) continue;
            limit = hit->distance;
            hit->triangle = source_index_[i];
            best = hit;
        }
    }
    return best;
}

}  // namespace tavik
