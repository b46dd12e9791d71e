#pragma once
// Physics records of scene files: the world settings of a scene and the
// JSON form of a node's rigid-body settings (the record itself sits with the
// node settings).

#include <array>
#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>

#include "helper/json/record.hpp"
#include "state/scene/node_settings.hpp"

namespace tavik {

struct PhysicsWorldSettings {
    // The first five have no default in files: a "physics" object must give them.
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float fixed_timestep = 1.0f / 60.0f;
    std::uint32_t max_substeps = 4;
    bool ground_plane = true;
    float ground_plane_y = 0.0f;
    float sleep_linear_threshold = 0.05f;
    float sleep_angular_threshold = 0.5f;
    float time_until_sleep = 0.5f;
    bool freeze_resting = true;
    float freeze_after = 1.0f;
    float wake_speed = 0.5f;
    float settle_time = 3.0f;
    float settle_damping = 5.0f;
    std::uint64_t solver_iterations = 8;
    float hit_speed = 1.0f;
    bool smooth_mesh_edges = false;

    bool operator==(const PhysicsWorldSettings&) const = default;
};

template <>
struct json::EnumNames<BodyType> {
    static constexpr std::string_view type = "BodyType";
    static constexpr std::array<std::string_view, 3> names{"Static", "Dynamic", "Kinematic"};
};

template <>
struct json::EnumNames<ColliderShape> {
    static constexpr std::string_view type = "ColliderShape";
    static constexpr std::array<std::string_view, 7> names{"Auto",  "TriMesh", "ConvexHull", "ConvexDecomposition",
                                                           "Box",   "Sphere",  "Capsule"};
};

// The stored keys of the world settings the converter also writes.
namespace physics_world_keys {
inline constexpr std::string_view gravity = "gravity";
inline constexpr std::string_view fixed_timestep = "fixed_timestep";
inline constexpr std::string_view max_substeps = "max_substeps";
inline constexpr std::string_view ground_plane = "ground_plane";
inline constexpr std::string_view ground_plane_y = "ground_plane_y";
inline constexpr std::string_view freeze_resting = "freeze_resting";
inline constexpr std::string_view settle_time = "settle_time";
inline constexpr std::string_view smooth_mesh_edges = "smooth_mesh_edges";
}  // namespace physics_world_keys

// The stored fields, in their order.
const json::RecordForm<PhysicsWorldSettings>& record_form(const PhysicsWorldSettings*);
const json::RecordForm<PhysicsSettings>& record_form(const PhysicsSettings*);

}  // namespace tavik
