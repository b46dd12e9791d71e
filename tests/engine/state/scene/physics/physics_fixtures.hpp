/*
 * Turns plain vertex and triangle lists into scene nodes and steps a physics world over them. The
 * shape makers return either raw geometry, which a test can also measure directly, or a mesh
 * resource ready for a node. The settings makers start from the defaults and change a few fields,
 * so a test can set more on the returned copy before physics_node stores it in a node. Such nodes
 * then go to the world's scan_nodes, play runs the frames, and world_position reads where a node
 * ended up.
 */
#pragma once
// Scenes for the physics tests: nodes with box or flat meshes placed by their
// own transformation and drawn by one instance.

#include <bit>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node.hpp"
#include "state/scene/physics/bullet_world.hpp"
#include "state/scene/physics/collider_shape.hpp"

namespace tavik::testing {

inline MeshResourceItem box_mesh(glm::vec3 half) {
    std::vector<glm::vec3> v;
    // Bits 0, 1 and 2 of i choose the positive side of x, y and z, so corner 5 is (+x, -y, +z).
    // The triangle table below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        v.emplace_back(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    // Two triangles for each face, wound so that their normals point out of the box.
    std::vector<Triangle> t{{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    return MeshResourceItem::make(MeshResource::from_geometry("box", std::move(v), std::move(t), {}, {}, {}, {}));
}

inline MeshResourceItem mesh_of(std::vector<glm::vec3> vertices, std::vector<Triangle> triangles) {
    return MeshResourceItem::make(
        MeshResource::from_geometry("mesh", std::move(vertices), std::move(triangles), {}, {}, {}, {}));
}

// Two blocks with a gap between them: a decomposition keeps the gap free, a
// hull would fill it.
inline ShapeGeometry two_blocks() {
    ShapeGeometry blocks;
    auto add_box = [&](glm::vec3 lo, glm::vec3 hi) {
        // The table's indices count from 0 within one box, so they are shifted past the vertices
        // already present: in the second block {0, 2, 1} becomes {8, 10, 9}.
        auto base = static_cast<std::uint32_t>(blocks.vertices.size());
        for (int i = 0; i < 8; ++i)
            blocks.vertices.emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        for (Triangle t : {Triangle{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                           {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}})
            blocks.triangles.push_back({base + t[0], base + t[1], base + t[2]});
    };
    // The blocks leave y from 1 to 3 empty: one fills 4 x 1 x 1 below, the other 1 x 3 x 1 above.
    add_box({0, 0, 0}, {4, 1, 1});
    add_box({0, 3, 0}, {1, 6, 1});
    return blocks;
}

// The octahedron |x| + |y| + |z| <= 1, facing outward: its volume is 4/3,
// its bounding box's 8. Split corners give each triangle its own three.
inline ShapeGeometry octahedron(bool split_corners = false) {
    const std::vector<glm::vec3> corners{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    ShapeGeometry g;
    // One triangle for each octant; a set bit picks the negative corner of its axis.
    for (int signs = 0; signs < 8; ++signs) {
        Triangle t{signs & 1 ? 1u : 0u, signs & 2 ? 3u : 2u, signs & 4 ? 5u : 4u};
        // Each negative axis mirrors the triangle and flips its winding, so an odd number of them
        // needs a swap to face outward again: signs = 1 gives {1, 2, 4}, stored as {1, 4, 2}.
        if (std::popcount(static_cast<unsigned>(signs)) % 2) std::swap(t[1], t[2]);
        if (split_corners) {
            // The loop takes corner by reference: it first selects the position to copy, then is
            // overwritten with the copy's own index, giving 24 vertices instead of 6.
            for (std::uint32_t& corner : t) {
                g.vertices.push_back(corners[corner]);
                corner = static_cast<std::uint32_t>(g.vertices.size() - 1);
            }
        }
        g.triangles.push_back(t);
    }
    if (!split_corners) g.vertices = corners;
    return g;
}

// A closed sphere of radius 1 in rings and segments.
inline ShapeGeometry ball() {
    constexpr int rings = 16, segments = 32;
    ShapeGeometry g;
    g.vertices.emplace_back(0, 1, 0);
    // The poles are single vertices, so only rings 1 to 15 are generated, which makes 1 + 15 * 32
    // + 1 = 482 vertices.
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const float polar = std::numbers::pi_v<float> * r / rings;
            const float around = 2 * std::numbers::pi_v<float> * s / segments;
            g.vertices.emplace_back(std::sin(polar) * std::cos(around), std::cos(polar),
                                    std::sin(polar) * std::sin(around));
        }
    g.vertices.emplace_back(0, -1, 0);
    // Ring 1 starts at index 1, after the top pole. The modulo closes each ring: at(1, 32) is
    // at(1, 0), not the first vertex of ring 2.
    const auto at = [&](int r, int s) { return static_cast<std::uint32_t>(1 + (r - 1) * segments + (s % segments)); };
    const auto bottom = static_cast<std::uint32_t>(g.vertices.size() - 1);
    for (int s = 0; s < segments; ++s) {
        g.triangles.push_back({0, at(1, s + 1), at(1, s)});
        for (int r = 1; r + 1 < rings; ++r) {
            g.triangles.push_back({at(r, s), at(r, s + 1), at(r + 1, s)});
            g.triangles.push_back({at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
        }
        g.triangles.push_back({bottom, at(rings - 1, s), at(rings - 1, s + 1)});
    }
    return g;
}

// A square of side 2 * half in the plane y = 0.
inline MeshResourceItem flat_mesh(float half) {
    // Both triangles wind to face up, toward +y.
    return mesh_of({{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}}, {{0, 2, 1}, {0, 3, 2}});
}

// The position is in the parent's frame when a parent is given; the default empty item leaves the
// node a root.
inline NodeItem physics_node(const std::string& name, const MeshResourceItem& mesh, PhysicsSettings physics,
                             glm::vec3 position, const NodeItem& parent = {}) {
    NodeItem node = Node::create(name);
    auto transformation = ComponentItem::make_as<Transformation>("Transformation");
    component::as<Transformation>(*transformation.write())->set_from_matrix(glm::translate(glm::mat4(1.0f), position));
    auto mesh_component = ComponentItem::make_as<Mesh>("Mesh");
    component::as<Mesh>(*mesh_component.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(mesh);
    {
        auto n = node.write();
        n->settings.physics = physics;
        n->add_component(transformation);
        n->add_component(mesh_component);
    }
    node.write()->add_instance(Instance::create_empty("instance", node));
    if (parent) Node::add_child(parent, node);
    return node;
}

// Zero damping lets a test compare speeds before and after many frames without allowing for decay.
inline PhysicsSettings dynamic_body(ColliderShape shape = ColliderShape::Auto) {
    PhysicsSettings s;
    s.body_type = BodyType::Dynamic;
    s.shape = shape;
    s.linear_damping = 0.0f;
    s.angular_damping = 0.0f;
    return s;
}

// Leaves body_type at its default.
inline PhysicsSettings static_body(ColliderShape shape = ColliderShape::Auto) {
    PhysicsSettings s;
    s.shape = shape;
    return s;
}

inline PhysicsWorldSettings without_ground() {
    PhysicsWorldSettings settings;
    settings.ground_plane = false;
    return settings;
}

// No ground and no gravity: bodies meet only each other.
inline PhysicsWorldSettings weightless() {
    PhysicsWorldSettings settings = without_ground();
    settings.gravity = glm::vec3(0.0f);
    return settings;
}

// Hands over a bare translation, so a turn set earlier is not carried along.
inline void move_node(const NodeItem& node, glm::vec3 position) {
    ComponentItem transformation = component::find_transformation(node.read()->components);
    component::as<Transformation>(*transformation.write())->set_from_matrix(glm::translate(glm::mat4(1.0f), position));
}

// Column 3 of the matrix holds the translation.
inline glm::vec3 world_position(const NodeItem& node) { return glm::vec3(node.read()->world_transform()[3]); }

// Frames of play as the scene runs them.
inline void play(BulletPhysicsWorld& world, int frames, float seconds = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) {
        // Settings and scene edits go in before the step, and the result is written back to the
        // nodes after it, so a test can read them once play returns.
        world.update_settings();
        world.sync_from_scene(false, false);
        world.step(seconds, false);
        world.sync_to_scene(false);
    }
}

}  // namespace tavik::testing
