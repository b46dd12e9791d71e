// A node holding a box mesh: the parts vehicle tests and benchmarks build their
// cars, bikes and trailers from, and the box car built of them.
#pragma once

#include <string>
#include <vector>

#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik::testing_support {

// A box of `size` centred on its node, placed at `position` under `parent` (when given).
inline NodeItem box_node(const std::string& name, glm::vec3 position, glm::vec3 size, const NodeItem& parent = {}) {
    NodeItem node = Node::create(name);
    const glm::vec3 h = size * 0.5f;
    std::vector<glm::vec3> corners;
    for (int i = 0; i < 8; ++i) {
        corners.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    }
    MeshResourceItem resource = MeshResourceItem::make(name);
    resource.write()->vertices = corners;
    ComponentItem mesh = ComponentItem::make_as<Mesh>(name);
    component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(resource);
    {
        auto guard = node.write();
        guard->add_component(
            ComponentItem::make_as<Transformation>("Transformation", position, glm::vec3(0.0f), glm::vec3(1.0f)));
        guard->add_component(mesh);
    }
    if (parent) {
        Node::add_child(parent, node);
    }
    return node;
}

// The box car: a vehicle node with a body box and four named wheels 2.8 m
// apart, the nose toward -z.
inline NodeItem four_wheeler(const std::string& name, glm::vec3 at, glm::vec3 body_size) {
    NodeItem node = Node::create(name);
    node.write()->add_component(
        ComponentItem::make_as<Transformation>("Transformation", at, glm::vec3(0.0f), glm::vec3(1.0f)));
    box_node("body", {0, 0.9f, 0}, body_size, node);
    const char* names[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    const glm::vec3 places[] = {{-0.8f, 0.35f, -1.4f}, {0.8f, 0.35f, -1.4f}, {-0.8f, 0.35f, 1.4f}, {0.8f, 0.35f, 1.4f}};
    for (int i = 0; i < 4; ++i) {
        box_node(names[i], places[i], {0.25f, 0.7f, 0.7f}, node);
    }
    return node;
}

}  // namespace tavik::testing_support
