#pragma once
// Collider shapes built from a node's mesh (already scaled into the body's
// frame): the kind the node asks for, with the fallbacks that keep a body
// colliding when its mesh is unusable for that kind.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "state/resources/mesh_resource.hpp"
#include "state/scene/physics/mass_properties.hpp"
#include "state/scene/node_settings.hpp"

class btCollisionShape;
class btStridingMeshInterface;
struct btTriangleInfoMap;

namespace tavik {

struct ShapeGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<Triangle> triangles;
};

// A shape with everything it points into; the library shapes keep raw
// pointers to their children and triangle storage.
struct BuiltShape {
    BuiltShape();
    BuiltShape(BuiltShape&&) noexcept;
    BuiltShape& operator=(BuiltShape&&) noexcept;
    ~BuiltShape();

    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    std::unique_ptr<btStridingMeshInterface> triangles;
    std::unique_ptr<btTriangleInfoMap> edge_angles;  // of a smoothed static mesh
    ColliderShape kind = ColliderShape::Box;  // what was built, after any fallback
    // For the mass of dynamic bodies: the solid the shape holds (a
    // decomposition's, its parts' together); an open mesh's is its bounding box.
    ShapeMass mass;
};

struct ShapeRequest {
    ColliderShape kind = ColliderShape::Auto;  // resolved: never Auto
    bool static_body = true;
    std::string node_name;
    // A static mesh keeps the angles between its triangles, so that contacts
    // on inner edges turn into face contacts.
    bool smooth_edges = false;
};

using ShapeWarning = std::function<void(const std::string& message)>;

// The smallest of a box's half extents stays above its collision margin, so
// thin boxes keep their thickness.
float box_margin(const glm::vec3& half_extents);

// Whether the points span a volume (at least four finite points off one plane).
bool spans_volume(const std::vector<glm::vec3>& points);

// The solid of the points' convex hull; none when they span no volume.
std::optional<ShapeMass> hull_mass(const std::vector<glm::vec3>& points);

// The solid a closed surface holds; none for a surface that is open
// anywhere, or whose triangles face opposite ways across an edge.
std::optional<ShapeMass> closed_mass(const ShapeGeometry& geometry);

// The triangles with finite corners and a non-zero area.
std::vector<Triangle> usable_triangles(const ShapeGeometry& geometry);

// Nothing when the geometry holds no vertices or triangles, or when a static
// triangle mesh has no usable triangle left; `warn` carries the reasons.
std::optional<BuiltShape> build_collider_shape(const ShapeGeometry& geometry, const ShapeRequest& request,
                                               const ShapeWarning& warn);

}  // namespace tavik
