/*
 * Marks and equips the nodes that a model reader creates: a root that carries its source file, an
 * instance for a node to be drawn, and the from_file mark on components, which reaches only nodes
 * already joined below the root.
 */
#include "state/scene/loader/model_nodes.hpp"

#include "state/scene/components/transformation.hpp"
#include "state/scene/node_walk.hpp"

namespace tavik::model_nodes {

NodeItem create_model_root(std::string name, const std::string& path) {
    NodeItem root = Node::create(std::move(name));
    auto w = root.write();
    w->model_root = true;
    w->model_source = ModelSource{path, "", ""};
    return root;
}

InstanceItem add_self_instance(const NodeItem& node) {
    Instance instance = Instance::create("instance", node, Transformation("Transform"));
    auto w = node.write();
    InstanceItem item = w->add_instance(std::move(instance));
    return item;
}

void tag_components_from_file(const NodeItem& root) {
    const std::vector<NodeItem> below = node::collect_nodes_recursive(root.read()->children);
    for (const auto& item : below) {
        // A copy of the list, so that no read access to the node is held while its components are
        // written.
        std::vector<ComponentItem> components = item.read()->components;
        for (const auto& component : components) component.write()->base_mut().from_file = true;
    }
}

}  // namespace tavik::model_nodes
