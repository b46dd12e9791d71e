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
    out.reserve(instances.size());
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
                    entry->node = item.weak();
                    if (n->settings.pick_bbox_first) {
                        if (const auto* link = component::as<MeshResourceRole>(*mesh_guard))
                            if (MeshResourceItem resource = link->mesh_resource_link().resolved()) {
                                entry->resource = resource.weak();
                                entry->resource_writes = resource.change_mark().writes();
                            }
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

bool still(const ScenePickIndex::Root& root, const NodeItem& item) {
    if (item.change_mark().raised_for_pick()) return false;
    for (const PickIndexNode& node : root.nodes) {
        if (!node.resource) continue;
        const MeshResourceItem resource = node.resource->lock();
        if (!resource || resource.change_mark().writes() != node.resource_writes) return false;
    }
    return true;
}

bool holds(const ScenePickIndex::Root& root, const NodeItem& item) {
    return root.identity == item.identity() && root.root.lock().same(item);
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
        if (i < roots_.size() && holds(roots_[i], item)) {
            cached = &roots_[i];
        } else {
            if (at.empty())
                for (std::size_t k = 0; k < roots_.size(); ++k) at.emplace(roots_[k].identity, k);
            if (auto found = at.find(item.identity()); found != at.end() && holds(roots_[found->second], item))
                cached = &roots_[found->second];
        }
        if (cached && still(*cached, item)) {
            next.push_back(std::move(*cached));
            cached->identity = nullptr;  // taken: a second handle of the same root reads it again
            continue;
        }
        Root root{item.weak(), item.identity(), {}};
        // A subtree read again mostly holds what it held.
        if (cached) root.nodes.reserve(cached->nodes.size());
        read_subtree(item, NodeItem{}, true, root.nodes);
        ++subtrees_read_;
        next.push_back(std::move(root));
    }
    roots_ = std::move(next);
    return roots_;
}

}  // namespace tavik
