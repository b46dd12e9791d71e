#include "state/scene/scene.hpp"

#include "state/scene/manager/id_manager.hpp"
#include "state/scene/node_walk.hpp"

namespace tavik {

Scene::Scene(std::string scene_name)
    : id(id_manager::next_id(id_manager::IdKind::Scene)), name(std::move(scene_name)) {}

namespace {
std::vector<InstanceItem> instances_of(const NodeItem& node) { return node.read()->instances; }
}  // namespace

void Scene::begin_render() {
    for (const auto& node : node::collect_nodes_recursive(nodes)) {
        Observable<Node>::notify(node, &Node::on_before_render);
        for (const auto& instance : instances_of(node)) Observable<Instance>::notify(instance, &Instance::on_before_render);
    }
}

void Scene::end_render() {
    for (const auto& node : node::collect_nodes_recursive(nodes)) {
        for (const auto& instance : instances_of(node)) Observable<Instance>::notify(instance, &Instance::on_after_render);
        Observable<Node>::notify(node, &Node::on_after_render);
    }
}

}  // namespace tavik
