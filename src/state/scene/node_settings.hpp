#pragma once
// The stored flags of a node and its rigid-body settings, with the defaults
// that fields missing from a scene file take.

#include <cstdint>

#include <glm/vec3.hpp>

namespace tavik {

enum class BodyType : std::uint8_t { Static, Dynamic, Kinematic };
enum class ColliderShape : std::uint8_t { Auto, TriMesh, ConvexHull, ConvexDecomposition, Box, Sphere, Capsule };

struct PhysicsSettings {
    BodyType body_type = BodyType::Static;
    ColliderShape shape = ColliderShape::Auto;
    float density = 1.0f;
    float friction = 0.7f;
    float restitution = 0.0f;
    float linear_damping = 0.05f;
    float angular_damping = 0.5f;
    glm::vec3 linear_velocity{0.0f};
    glm::vec3 angular_velocity{0.0f};
    bool center_of_mass_auto = true;
    glm::vec3 center_of_mass{0.0f};
    bool combine_children = true;
    bool react_on_first_hit = false;
    bool report_contacts = false;
    bool one_sided_meshes = false;
};

// The wide fields first, the flags together: a scene holds one per node.
struct NodeSettings {
    std::int64_t alpha_index = 0;
    std::int64_t render_group_id = 0;
    bool visible = true;
    bool locked = false;
    bool pickable = true;
    bool render_children_first = false;
    bool depth_test = true;
    bool depth_write = true;
    bool pick_bbox_first = true;
    bool frustum_culling = true;
    bool occlusion_culling = true;
    bool collision = true;
    bool camera_collision = true;
    PhysicsSettings physics;
    std::uint32_t layer_mask = 1;

    // Runtime only, never in files: true for nodes built in code, false for
    // nodes read from a scene file.
    bool generated = true;
};

}  // namespace tavik
