#pragma once
// The race benchmarks' rig: a rolling level of 100k triangles with the
// converter's physics settings, and a box car of four named wheels.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/state/scene/scene_controller/vehicle/box_node.hpp"
#include "state/project/physics_settings.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node.hpp"

namespace tavik::bench {

using testing_support::box_node;

inline constexpr float level_half_size = 112.0f;  // 224 x 224 cells of 1 m

inline float rolling(float x, float z) { return 0.3f * std::sin(x * 0.2f) * std::cos(z * 0.3f); }

// The level: 224 x 224 squares of two triangles (100,352), a static mesh body.
inline NodeItem level_node() {
    constexpr std::uint32_t cells = 224;
    std::vector<glm::vec3> v;
    std::vector<Triangle> t;
    for (std::uint32_t i = 0; i <= cells; ++i)
        for (std::uint32_t k = 0; k <= cells; ++k) {
            const float x = static_cast<float>(k) - level_half_size;
            const float z = static_cast<float>(i) - level_half_size;
            v.emplace_back(x, rolling(x, z), z);
        }
    for (std::uint32_t i = 0; i < cells; ++i)
        for (std::uint32_t k = 0; k < cells; ++k) {
            const std::uint32_t o = i * (cells + 1) + k;
            t.push_back({o, o + cells + 2, o + 1});
            t.push_back({o, o + cells + 1, o + cells + 2});
        }
    NodeItem node = Node::create("level");
    auto mesh = ComponentItem::make_as<Mesh>("Mesh");
    component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(
        MeshResourceItem::make(MeshResource::from_geometry("level", std::move(v), std::move(t), {}, {}, {}, {})));
    auto n = node.write();
    n->settings.physics.body_type = BodyType::Static;
    n->settings.physics.shape = ColliderShape::TriMesh;
    n->add_component(ComponentItem::make_as<Transformation>("Transformation"));
    n->add_component(mesh);
    n->add_instance(Instance::create_empty("level", node));
    return node;
}

// A car of a body box and four named wheels, its nose toward -z.
inline NodeItem car_node(const std::string& name, glm::vec3 at) {
    NodeItem node = Node::create(name);
    node.write()->add_component(
        ComponentItem::make_as<Transformation>("Transformation", at, glm::vec3(0.0f), glm::vec3(1.0f)));
    box_node("body", {0, 0.9f, 0}, {1.8f, 0.8f, 4.0f}, node);
    const char* names[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    const glm::vec3 places[] = {{-0.8f, 0.35f, -1.4f}, {0.8f, 0.35f, -1.4f}, {-0.8f, 0.35f, 1.4f}, {0.8f, 0.35f, 1.4f}};
    for (int i = 0; i < 4; ++i) box_node(names[i], places[i], {0.25f, 0.7f, 0.7f}, node);
    return node;
}

// The world settings the converter writes into its level scenes.
inline PhysicsWorldSettings converted_level_settings() {
    PhysicsWorldSettings settings;
    settings.gravity = {0.0f, -22.0f, 0.0f};
    settings.fixed_timestep = 1.0f / 120.0f;
    settings.max_substeps = 8;
    settings.smooth_mesh_edges = true;
    settings.freeze_resting = false;
    settings.settle_time = 0.0f;
    settings.ground_plane = false;
    return settings;
}

}  // namespace tavik::bench
