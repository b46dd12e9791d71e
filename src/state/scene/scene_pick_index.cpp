#include "state/scene/scene_pick_index.hpp"

#include <cmath>
#include <unordered_map>

#include <glm/gtc/matrix_inverse.hpp>

#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/scene_roles.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node.hpp"

namespace tavik {

namespace {

bool is_invertible(const glm::mat4& m) {
    const float determinant = glm::determinant(m);
    return std::isfinite(determinant) && determinant != 0.0f;
}

std::vector<PickIndexInstance> shown_instances(const std::vector<InstanceItem>& instances) {
    std::vector<PickIndexInstance> out;
    for (const InstanceItem& instance : instances) {
        PickIndexInstance entry;
        {
            auto i = instance.read();
            if (!i->visible || !i->pickable || std::abs(i->world_alpha) < 1e-6f) continue;
            entry.id = i->id;
            entry.world = i->world_transform;
        }
        // A matrix without inverse has no space to take the ray into.
        if (!is_invertible(entry.world)) continue;
        entry.world_inverse = glm::inverse(entry.world);
        out.push_back(entry);
    }
    return out;
}

// The node, then its children, each cleared before it is read: a write from
// here on raises the pick flag up to the root again. Hidden subtrees are
// read too, so that their marks pass the next write on.
void read_subtree(const NodeItem& item, const NodeItem& parent, bool shown_above, std::vector<PickIndexNode>& out) {
    item.link_changes_to(parent);
    item.change_mark().take_for_pick();
    std::vector<NodeItem> children;
    std::vector<InstanceItem> instances;
    std::optional<PickIndexNode> entry;
    bool shown = false;
    {
        auto n = item.read();
        for (const ComponentItem& component : n->components) {
            component.link_changes_to(item);
            component.change_mark().take_for_pick();
        }
        children = n->children;
        shown = shown_above && n->settings.visible;
        if (shown && n->settings.pickable)
            if (ComponentItem mesh_item = component::find_mesh(n->components)) {
                auto mesh_guard = mesh_item.read();
                // A mesh type without ray tests cannot be picked.
                const auto* mesh = component::as<MeshPickRole>(*mesh_guard);
                if (mesh && mesh_guard->is_enabled()) {
                    entry.emplace();
                    entry->node = item;
                    if (n->settings.pick_bbox_first) {
                        if (const auto* link = component::as<MeshResourceRole>(*mesh_guard))
                            entry->resource = link->mesh_resource_link().resolved();
                        if (entry->resource) entry->resource_writes = entry->resource.change_mark().writes();
                        entry->box_first = mesh->local_bounds();
                    }
                    // Only a picked node's instances are followed: those of
                    // the others (a node of tyre marks) are never read, and
                    // making one picked writes the node.
                    instances = n->instances;
                    for (const InstanceItem& instance : instances) {
                        instance.link_changes_to(item);
                        instance.change_mark().take_for_pick();
                    }
                }
            }
    }
    if (entry) {
        entry->instances = shown_instances(instances);
        out.push_back(std::move(*entry));
    }
    for (const NodeItem& child : children) read_subtree(child, item, shown, out);
}

bool still(const ScenePickIndex::Root& root) {
    if (root.root.change_mark().raised_for_pick()) return false;
    for (const PickIndexNode& node : root.nodes)
        if (node.resource && node.resource.change_mark().writes() != node.resource_writes) return false;
    return true;
}

}  // namespace

const std::vector<ScenePickIndex::Root>& ScenePickIndex::refresh(const std::vector<NodeItem>& roots) {
    std::vector<Root> next;
    next.reserve(roots.size());
    // Roots keep their order from frame to frame; the map is made only when they did not.
    std::unordered_map<const void*, std::size_t> at;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const NodeItem& item = roots[i];
        Root* cached = nullptr;
        if (i < roots_.size() && roots_[i].root == item) {
            cached = &roots_[i];
        } else {
            if (at.empty())
                for (std::size_t k = 0; k < roots_.size(); ++k) at.emplace(roots_[k].root.identity(), k);
            if (auto found = at.find(item.identity()); found != at.end()) cached = &roots_[found->second];
        }
        if (cached && cached->root && still(*cached)) {
            next.push_back(std::move(*cached));
            continue;
        }
        Root root{item, {}};
        read_subtree(item, NodeItem{}, true, root.nodes);
        ++subtrees_read_;
        next.push_back(std::move(root));
    }
    roots_ = std::move(next);
    return roots_;
}

}  // namespace tavik
