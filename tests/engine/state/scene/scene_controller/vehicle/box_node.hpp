// A node holding a box mesh: the parts vehicle tests and benchmarks build their
// cars, bikes and trailers from.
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

}  // namespace tavik::testing_support
