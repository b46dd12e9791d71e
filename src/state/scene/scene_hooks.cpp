// A scene's lights and cameras, the notices around rendering and run-mode
// changes, and detaching nodes that leave the scene.
#include <algorithm>

#include "state/scene/scene.hpp"

namespace tavik {

namespace {

// Controllers are lent out while they are told, so a controller may add
// controllers: those come after the existing ones and miss this notice.
template <typename Call>
void for_each_controller_lent(Scene& scene, const Call& call) {
    // During the calls `scene.controllers` holds only what the calls add, so an addition cannot
    // disturb the loop below, and a controller searching that list will not find its existing
    // neighbours.
    auto lent = std::exchange(scene.controllers, {});
    for (auto& controller : lent) call(*controller);
    for (auto& added : scene.controllers) lent.push_back(std::move(added));
    scene.controllers = std::move(lent);
}

}  // namespace

LightEntry& Scene::add_directional_light(std::string light_name, glm::vec3 pos, glm::vec3 dir, glm::vec3 color,
                                         float intensity) {
    // Raised with every addition, as the list itself carries no sign that it grew. The returned
    // reference is to the entry inside `lights`, not to a copy.
    lights_changed = true;
    lights.push_back(LightEntry{Light::new_directional(std::move(light_name), pos, dir, color, intensity)});
    return lights.back();
}

LightEntry& Scene::add_hemispheric_light(std::string light_name, glm::vec3 dir, glm::vec3 color,
                                         glm::vec3 ground_color, float intensity) {
    lights_changed = true;
    lights.push_back(LightEntry{Light::new_hemispheric(std::move(light_name), dir, color, ground_color, intensity)});
    return lights.back();
}

// An empty name takes the first camera without an internal tag; internally tagged cameras are
// passed over even when their name matches. The pointer aims into `cameras`, so do not keep it
// across a removal.
Camera* Scene::find_camera(const std::string& camera_name) {
    for (auto& camera : cameras) {
        if (has_internal_tag(camera.tags)) continue;
        if (camera_name.empty() || camera.name == camera_name) return &camera;
    }
    return nullptr;
}

bool Scene::remove_camera(std::uint32_t camera_id) {
    return std::erase_if(cameras, [camera_id](const Camera& c) { return c.id == camera_id; }) > 0;
}

bool Scene::camera_in_use(const Camera& camera, std::uint8_t run_mode) const {
    return camera_may_control(tags, camera, run_mode);
}

void Scene::begin_render() {
    for (const auto& item : collect_nodes_recursive(nodes)) {
        Observable<Node>::notify(item, &Node::on_before_render);
        std::vector<InstanceItem> observed;
        {
            // Read after the node's own notice, so instance changes made by its observers count.
            // The guard ends with this block, before the instance observers run, so they can lock
            // the node themselves.
            auto n = item.read();
            observed = instances_with_pre_render_callbacks(n->instances);
        }
        for (const auto& instance : observed) Observable<Instance>::notify(instance, &Instance::on_before_render);
    }
}

// Mirrors `begin_render`: instances hear first and their node last, so a node's two notices
// enclose those of its instances.
void Scene::end_render() {
    for (const auto& item : collect_nodes_recursive(nodes)) {
        std::vector<InstanceItem> observed;
        {
            auto n = item.read();
            observed = instances_with_post_render_callbacks(n->instances);
        }
        for (const auto& instance : observed) Observable<Instance>::notify(instance, &Instance::on_after_render);
        Observable<Node>::notify(item, &Node::on_after_render);
    }
}

void Scene::notify_run_mode_changed(std::uint8_t old_mode, std::uint8_t new_mode) {
    for_each_controller_lent(*this,
                             [&](SceneController& controller) { controller.run_mode_changed(*this, old_mode, new_mode); });
}

// For one node, the id must still be findable when this runs. With an unknown id no controller is
// told and no instances are cleared, though a camera whose node carries that id is still released.
// The other form ignores `node_id` and covers the whole scene.
void Scene::detach_nodes(DetachForm form, std::uint32_t node_id, bool reject_all) {
    const bool one_node = form == DetachForm::OneNode;
    NodeItem found = one_node ? find_node_by_id(node_id) : NodeItem();

    for (auto& camera : cameras) {
        // A link that holds no node value has nothing to unwrap and stays as it is.
        if (!camera.node.is_value()) continue;
        if (!one_node || camera.node.unwrap().read()->id == node_id) camera.node = RefOrValue<NodeItem>::none();
    }

    for (auto& controller : controllers) {
        if (found)
            controller->node_removed(found);
        else if (!one_node)
            controller->scene_cleared();
    }

    NodeFilter filter = not_internal_filter(reject_all);
    std::vector<NodeItem> collected;
    if (!one_node) {
        collected = collect_nodes_filtered(nodes, filter);
    } else if (found) {
        // Only the descendants are gathered here, so the removed node keeps its own instances. The
        // children are copied to let the node's lock go before the walk.
        std::vector<NodeItem> children;
        {
            auto n = found.read();
            children = n->children;
        }
        collected = collect_nodes_filtered(children, filter);
    }
    for (const auto& item : collected) {
        auto n = item.write();
        n->instances.clear();
        // Set under the same write lock as the clearing, so no reader sees the emptied list
        // without the flag.
        n->instances_changed = true;
    }

    // Clearing the whole scene ends here: controllers had `scene_cleared`, and no per-node removal
    // notices follow.
    if (!one_node) return;
    // The notice walks each root's subtree itself: every node hears it once.
    if (NodeItem removed = find_node_by_id(node_id))
        for (const auto& root : std::vector<NodeItem>(nodes)) Node::notify_node_removed(root, removed);
}

}  // namespace tavik
