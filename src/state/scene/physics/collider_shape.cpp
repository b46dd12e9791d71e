/*
 * Turns a node's mesh into a Bullet collision shape plus the mass data of the solid it holds.
 * build_collider_shape measures the finite vertices, then picks a builder by the requested kind. A
 * failed decomposition, or a moving mesh with no usable triangle, falls back to a convex hull, and
 * a failed hull to a box; a static mesh in that state gets no collider. Bullet keeps raw pointers
 * to child shapes, triangle storage and edge data, so each builder hands those to the same
 * BuiltShape as the outer shape, which must be destroyed before them.
 */
#include "state/scene/physics/collider_shape.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <LinearMath/btConvexHullComputer.h>
#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "state/scene/physics/convex_decomposition.hpp"
#include "state/scene/physics/level_mesh_shape.hpp"

namespace tavik {

// Defaulted here and not in the header, where the Bullet types are only declared: unique_ptr needs
// the full type to delete its object.
BuiltShape::BuiltShape() = default;
BuiltShape::BuiltShape(BuiltShape&&) noexcept = default;
// Members are assigned in declaration order, so the old outer shape is deleted before the old
// parts, triangles and edge angles it points into. Keep `shape` the first member.
BuiltShape& BuiltShape::operator=(BuiltShape&&) noexcept = default;
// The outer shape points into the parts and the triangles: it goes first.
BuiltShape::~BuiltShape() { shape.reset(); }

namespace {

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct Bounds {
    glm::vec3 centre{0.0f};
    glm::vec3 half{0.0f};
};

// Non-finite points are skipped, so one bad vertex can't spoil the box. Points (-1,0,0) and
// (3,2,0) give centre (1,1,0) and half extents (2,1,0). With no finite point, both stay zero.
Bounds bounds_of(const std::vector<glm::vec3>& points) {
    // Starting inverted lets the first finite point set both corners.
    glm::vec3 lo(INFINITY), hi(-INFINITY);
    bool any = false;
    for (const auto& p : points) {
        if (!finite(p)) continue;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        any = true;
    }
    if (!any) return {};
    return {(hi + lo) * 0.5f, (hi - lo) * 0.5f};
}


// One convex part placed at `centre` of a compound, so it sits where the mesh is.
BuiltShape placed_part(std::unique_ptr<btCollisionShape> part, const glm::vec3& centre, ColliderShape kind,
                       const ShapeMass& mass) {
    BuiltShape built;
    // A single child needs no bounding-volume tree, hence false.
    auto compound = std::make_unique<btCompoundShape>(false, 1);
    btTransform at;
    at.setIdentity();
    at.setOrigin(bt(centre));
    // The compound stores only the raw pointer. Moving the unique_ptr into `parts` afterwards
    // leaves the shape at the same address, so the pointer stays valid.
    compound->addChildShape(at, part.get());
    built.parts.push_back(std::move(part));
    built.shape = std::move(compound);
    // The kind names the part, not the compound wrapped around it.
    built.kind = kind;
    built.mass = mass;
    return built;
}

BuiltShape box_shape(const glm::vec3& centre, const glm::vec3& half, ColliderShape kind) {
    auto box = std::make_unique<btBoxShape>(bt(half));
    box->setMargin(box_margin(half));
    return placed_part(std::move(box), centre, kind, box_mass(centre, half));
}

// The points are used where they lie, already in the body's frame, so unlike a box or sphere the
// hull needs no compound to place it.
std::optional<BuiltShape> hull_shape(const std::vector<glm::vec3>& vertices) {
    std::vector<glm::vec3> points;
    points.reserve(vertices.size());
    for (const auto& v : vertices)
        if (finite(v)) points.push_back(v);
    if (!spans_volume(points)) return std::nullopt;
    auto hull = std::make_unique<btConvexHullShape>();
    // False puts off the bounds update, which would otherwise run for every point; recalcLocalAabb
    // does it once after the loop.
    for (const auto& p : points) hull->addPoint(bt(p), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    BuiltShape built;
    built.shape = std::move(hull);
    built.kind = ColliderShape::ConvexHull;
    built.mass = hull_mass(points).value_or(ShapeMass{});
    return built;
}

std::unique_ptr<btTriangleMesh> triangle_storage(const ShapeGeometry& geometry, const std::vector<Triangle>& triangles) {
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    for (const auto& t : triangles)
        mesh->addTriangle(bt(geometry.vertices[t[0]]), bt(geometry.vertices[t[1]]), bt(geometry.vertices[t[2]]), false);
    return mesh;
}

// Static meshes get the bounding-volume tree; a moving body's mesh needs the
// mesh-against-anything shape, which the static tree cannot be.
std::optional<BuiltShape> mesh_shape(const ShapeGeometry& geometry, const ShapeRequest& request, const Bounds& bounds,
                                     const ShapeWarning& warn) {
    std::vector<Triangle> triangles = usable_triangles(geometry);
    // This warning comes before the empty check, so a static mesh whose triangles are all dropped
    // warns twice: here, and again in build_collider_shape.
    if (triangles.size() != geometry.triangles.size())
        warn(fmt::format("physics: triangle mesh of '{}' has {} non-finite or degenerate triangles, left out of its "
                         "collider",
                         request.node_name, geometry.triangles.size() - triangles.size()));
    if (triangles.empty()) return std::nullopt;
    BuiltShape built;
    auto storage = triangle_storage(geometry, triangles);
    if (request.static_body) {
        auto level = std::make_unique<LevelMeshShape>(storage.get());
        if (request.smooth_edges) {
            built.edge_angles = std::make_unique<btTriangleInfoMap>();
            // Needs the finished mesh shape, since it walks its triangles to find neighbours. It
            // also leaves a raw pointer to the map in the shape, which is why the map lives in
            // BuiltShape.
            btGenerateInternalEdgeInfo(level.get(), built.edge_angles.get());
        }
        built.shape = std::move(level);
    } else {
        auto moving = std::make_unique<btGImpactMeshShape>(storage.get());
        // A GImpact shape has no valid bounds or box tree until updateBound has run.
        moving->updateBound();
        built.shape = std::move(moving);
    }
    built.triangles = std::move(storage);
    built.kind = ColliderShape::TriMesh;
    // Only a moving body weighs anything; a mesh without a closed surface weighs as its bounds.
    if (!request.static_body)
        built.mass = closed_mass({geometry.vertices, triangles}).value_or(box_mass(bounds.centre, bounds.half));
    return built;
}

BuiltShape hull_or_box(const ShapeGeometry& geometry, const ShapeRequest& request, const Bounds& bounds,
                       const ShapeWarning& warn) {
    if (auto hull = hull_shape(geometry.vertices)) return std::move(*hull);
    warn(fmt::format("physics: convex hull failed for '{}', falling back to a box", request.node_name));
    // The box gets at least 2% of its largest half extent on each axis, so a flat mesh still has
    // some thickness. Half extents (5, 0, 5) become (5, 0.1, 5); the 0.001 floor takes over for
    // tiny meshes.
    float largest = std::max({bounds.half.x, bounds.half.y, bounds.half.z});
    float least = std::max(0.02f * largest, 0.001f);
    return box_shape(bounds.centre, glm::max(bounds.half, glm::vec3(least)), ColliderShape::Box);
}

std::optional<BuiltShape> decomposed_shape(const ShapeGeometry& geometry) {
    const ConvexParts parts = convex_parts(geometry);
    if (parts.empty()) return std::nullopt;
    BuiltShape built;
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    std::vector<ShapeMass> masses;
    for (const auto& part : parts) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const auto& p : part) hull->addPoint(bt(p), false);
        hull->recalcLocalAabb();
        // Each part's points are already in the body's frame, so the children sit at identity.
        compound->addChildShape(btTransform::getIdentity(), hull.get());
        built.parts.push_back(std::move(hull));
        // A part without a volume still collides but adds nothing to the combined mass.
        if (auto mass = hull_mass(part)) masses.push_back(*mass);
    }
    built.mass = combined_mass(masses);
    built.shape = std::move(compound);
    built.kind = ColliderShape::ConvexDecomposition;
    return built;
}

}  // namespace

std::optional<ShapeMass> hull_mass(const std::vector<glm::vec3>& points) {
    std::vector<glm::vec3> usable;
    usable.reserve(points.size());
    for (const auto& p : points)
        if (finite(p)) usable.push_back(p);
    if (!spans_volume(usable)) return std::nullopt;
    btConvexHullComputer hull;
    // Reads the vector as raw floats with a stride of one vec3. Element 0 exists because
    // spans_volume has refused fewer than four points. The two zeros turn off shrinking, so the
    // hull keeps its full size.
    hull.compute(&usable[0].x, static_cast<int>(sizeof(glm::vec3)), static_cast<int>(usable.size()), 0.0f, 0.0f);
    if (hull.vertices.size() == 0) return std::nullopt;
    // Each face is a fan from its first corner.
    auto at = [&](int vertex) {
        const btVector3& v = hull.vertices[vertex];
        return glm::vec3(v.x(), v.y(), v.z());
    };
    SolidSum solid(bounds_of(usable).centre);
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const glm::vec3 a = at(first->getSourceVertex());
        // For a face with corners 0, 1, 2, 3 the walk starts after edge 0-1: edge 1-2 adds
        // triangle (0,1,2), edge 2-3 adds (0,2,3), and edge 3-0 ends it because it returns to the
        // first corner.
        for (const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace(); e != first; e = e->getNextEdgeOfFace()) {
            if (e->getTargetVertex() == first->getSourceVertex()) break;
            solid.add_triangle(a, at(e->getSourceVertex()), at(e->getTargetVertex()));
        }
    }
    return solid.mass();
}

// mesh_shape passes only the usable triangles. Dropping a sliver can leave its neighbours' edges
// unpaired; the surface then counts as open and the body weighs as its bounds.
std::optional<ShapeMass> closed_mass(const ShapeGeometry& geometry) {
    // Corners at one place are one corner: a mesh's vertices are split along
    // its seams of normals and texture coordinates.
    std::map<std::tuple<float, float, float>, std::uint32_t> corner_of;
    std::vector<std::uint32_t> corner(geometry.vertices.size());
    for (std::size_t i = 0; i < geometry.vertices.size(); ++i) {
        const glm::vec3& v = geometry.vertices[i];
        // Only exactly equal positions merge; there is no tolerance. The map's size before
        // insertion is the next free number, so corners are numbered 0, 1, 2 in order of first
        // appearance.
        corner[i] = corner_of.try_emplace({v.x, v.y, v.z}, static_cast<std::uint32_t>(corner_of.size())).first->second;
    }
    // Closed: every edge runs once each way, between two triangles facing alike.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    SolidSum solid(bounds_of(geometry.vertices).centre);
    for (const Triangle& t : geometry.triangles) {
        // One bad index refuses the whole mesh, whereas usable_triangles just drops the triangle.
        if (t[0] >= corner.size() || t[1] >= corner.size() || t[2] >= corner.size()) return std::nullopt;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = corner[t[k]], to = corner[t[(k + 1) % 3]];
            // Two corners at one place make an edge of no length, which can't be paired.
            if (from == to) return std::nullopt;
            ++edges[{from, to}];
        }
        solid.add_triangle(geometry.vertices[t[0]], geometry.vertices[t[1]], geometry.vertices[t[2]]);
    }
    if (edges.empty()) return std::nullopt;
    // Triangle (0,1,2) records 0-1, 1-2 and 2-0, so its neighbour across 1-2 must record 2-1. A
    // count of 2 means a doubled or flipped triangle; a missing reverse means a hole.
    for (const auto& [edge, count] : edges) {
        if (count != 1) return std::nullopt;
        if (auto back = edges.find({edge.second, edge.first}); back == edges.end() || back->second != 1)
            return std::nullopt;
    }
    return solid.mass();
}

float box_margin(const glm::vec3& half_extents) {
    float smallest = std::min({half_extents.x, half_extents.y, half_extents.z});
    // Half extents (1, 0.05, 1) give at most 0.025, so the margin never takes more than half of
    // the thinnest side.
    return std::min(static_cast<float>(CONVEX_DISTANCE_MARGIN), 0.5f * smallest);
}

// Finds the point b farthest from a, then c farthest from line ab, then looks for a point off
// plane abc. For (0,0,0), (2,0,0), (0,1,0), (0,0,1) the scale is 2, c is the third point, and the
// fourth lies 1 off the plane, so the result is true.
bool spans_volume(const std::vector<glm::vec3>& points) {
    if (points.size() < 4) return false;
    const glm::vec3 a = points[0];
    float scale = 0.0f;
    glm::vec3 b = a;
    for (const auto& p : points)
        if (float d = glm::length(p - a); d > scale) scale = d, b = p;
    if (scale <= 0.0f) return false;
    // Relative to the size of the point set, so small and large meshes are judged alike.
    const float tolerance = 1e-6f * scale;
    const glm::vec3 line = glm::normalize(b - a);
    glm::vec3 c = a;
    float off_line = 0.0f;
    for (const auto& p : points)
        if (float d = glm::length(glm::cross(p - a, line)); d > off_line) off_line = d, c = p;
    if (off_line <= tolerance) return false;
    const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    for (const auto& p : points)
        if (std::abs(glm::dot(p - a, normal)) > tolerance) return true;
    return false;
}

std::vector<Triangle> usable_triangles(const ShapeGeometry& geometry) {
    std::vector<Triangle> kept;
    kept.reserve(geometry.triangles.size());
    const auto count = geometry.vertices.size();
    for (const auto& t : geometry.triangles) {
        if (t[0] >= count || t[1] >= count || t[2] >= count) continue;
        const glm::vec3 &a = geometry.vertices[t[0]], &b = geometry.vertices[t[1]], &c = geometry.vertices[t[2]];
        if (!finite(a) || !finite(b) || !finite(c)) continue;
        float doubled_area = glm::length(glm::cross(b - a, c - a));
        // Written as a negated comparison so that a NaN area is dropped too. The limit applies to
        // twice the area: a right triangle with short sides of 1e-7 gives 1e-14 and goes, one with
        // 1e-5 gives 1e-10 and stays.
        if (!(doubled_area > 1e-12f)) continue;
        kept.push_back(t);
    }
    return kept;
}

std::optional<BuiltShape> build_collider_shape(const ShapeGeometry& geometry, const ShapeRequest& request,
                                               const ShapeWarning& warn) {
    if (geometry.vertices.empty() || geometry.triangles.empty()) return std::nullopt;
    const Bounds bounds = bounds_of(geometry.vertices);
    const glm::vec3 h = bounds.half;
    switch (request.kind) {
        case ColliderShape::Auto:
        case ColliderShape::TriMesh:
            if (auto mesh = mesh_shape(geometry, request, bounds, warn)) return mesh;
            if (request.static_body) {
                // A hull of a whole level would turn the track into one blob.
                warn(fmt::format("physics: '{}' keeps no collider: its triangle mesh has no usable triangle",
                                 request.node_name));
                return std::nullopt;
            }
            return hull_or_box(geometry, request, bounds, warn);
        case ColliderShape::ConvexDecomposition:
            if (auto parts = decomposed_shape(geometry)) return parts;
            warn(fmt::format("physics: convex decomposition failed for '{}', using its convex hull",
                             request.node_name));
            return hull_or_box(geometry, request, bounds, warn);
        case ColliderShape::ConvexHull:
            return hull_or_box(geometry, request, bounds, warn);
        case ColliderShape::Box:
            return box_shape(bounds.centre, glm::max(h, glm::vec3(0.001f)), ColliderShape::Box);
        case ColliderShape::Sphere: {
            // The radius is the largest half extent, so the ball reaches the farthest faces of the
            // bounds but not their corners: a cube of half extent 1 sticks out at its corners.
            float r = std::max({h.x, h.y, h.z, 0.001f});
            return placed_part(std::make_unique<btSphereShape>(r), bounds.centre, ColliderShape::Sphere,
                               ball_mass(bounds.centre, r));
        }
        case ColliderShape::Capsule: {
            float r = std::max({h.x, h.z, 0.001f});
            // Bullet's capsule stands along y and takes the height between its cap centres. Half
            // extents (0.5, 1, 0.25) give r 0.5 and half_height 0.5, so 1 between centres and 2
            // overall, matching the mesh. A mesh wider than it is tall ends up almost a ball.
            float half_height = std::max(h.y - r, 0.001f);
            return placed_part(std::make_unique<btCapsuleShape>(r, 2.0f * half_height), bounds.centre,
                               ColliderShape::Capsule, capsule_mass(bounds.centre, r, half_height));
        }
    }
    return std::nullopt;
}

}  // namespace tavik
