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

void read_shown_instances(const std::vector<InstanceItem>& instances, std::vector<PickIndexInstance>& out) {
    out.clear();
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
}

// The entries of a root's last read, met again in the same pre-order as the
// new read walks the subtree. A moving car's nodes are written each frame
// (their instances' notes), but its meshes are not: their entries hold, and
// the read again costs the instances' matrices only.
class EarlierEntries {
public:
    explicit EarlierEntries(std::vector<PickIndexNode>* entries) : entries_(entries) {}

    // The node's earlier entry, if the list has one for it next.
    PickIndexNode* take(const NodeItem& item) {
        if (!entries_ || next_ >= entries_->size() || !(*entries_)[next_].node.refers_to(item)) return nullptr;
        return &(*entries_)[next_++];
    }

private:
    std::vector<PickIndexNode>* entries_;
    std::size_t next_ = 0;
};

// Whether the node's earlier entry holds: the caller holds the node's read lock.
bool still_holds(const PickIndexNode& entry, const Node& node) {
    const std::vector<WeakShared<Component>>& kept = entry.components_to_mesh;
    if (entry.box_first.has_value() != node.settings.pick_bbox_first) return false;
    if (kept.empty() || kept.size() > node.components.size()) return false;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (!kept[i].refers_to(node.components[i])) return false;
    if (node.components[kept.size() - 1].change_mark().writes() != entry.mesh_writes) return false;
    if (!entry.resource) return true;
    const MeshResourceItem resource = entry.resource->lock();
    return resource && resource.change_mark().writes() == entry.resource_writes;
}

// The node's entry read afresh, when its first mesh may be picked.
std::optional<PickIndexNode> read_entry(const Node& node) {
    for (std::size_t at = 0; at < node.components.size(); ++at) {
        const ComponentItem& mesh_item = node.components[at];
        auto mesh_guard = mesh_item.read();
        if (!component::as<MeshRole>(*mesh_guard)) continue;
        // A mesh type without ray tests cannot be picked.
        const auto* mesh = component::as<MeshPickRole>(*mesh_guard);
        if (!mesh || !mesh_guard->is_enabled()) return std::nullopt;
        PickIndexNode entry;
        for (std::size_t i = 0; i <= at; ++i) entry.components_to_mesh.push_back(node.components[i].weak());
        entry.mesh_writes = mesh_item.change_mark().writes();
        if (node.settings.pick_bbox_first) {
            if (const auto* link = component::as<MeshResourceRole>(*mesh_guard))
                if (MeshResourceItem resource = link->mesh_resource_link().resolved()) {
                    entry.resource = resource.weak();
                    entry.resource_writes = resource.change_mark().writes();
                }
            entry.box_first = mesh->local_bounds();
        }
        return entry;
    }
    return std::nullopt;
}

// The node, then its children, each cleared before it is read: a write from
// here on raises the pick flag up to the root again. Hidden subtrees are
// read too, so that their marks pass the next write on.
void read_subtree(const NodeItem& item, const NodeItem& parent, bool shown_above, EarlierEntries& earlier,
                  std::vector<PickIndexNode>& out) {
    item.link_changes_to(parent);
    item.change_mark().take_for_pick();
    std::vector<NodeItem> children;
    std::vector<InstanceItem> instances;
    std::optional<PickIndexNode> entry;
    PickIndexNode* before = earlier.take(item);
    bool shown = false;
    {
        auto n = item.read();
        for (const ComponentItem& component : n->components) {
            component.link_changes_to(item);
            component.change_mark().take_for_pick();
        }
        children = n->children;
        shown = shown_above && n->settings.visible;
        if (shown && n->settings.pickable) {
            if (before && still_holds(*before, *n)) {
                entry = std::move(*before);
            } else {
                entry = read_entry(*n);
            }
            if (entry) {
                entry->node = item.weak();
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
        read_shown_instances(instances, entry->instances);
        out.push_back(std::move(*entry));
    }
    for (const NodeItem& child : children) read_subtree(child, item, shown, earlier, out);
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
        EarlierEntries earlier(cached ? &cached->nodes : nullptr);
        read_subtree(item, NodeItem{}, true, earlier, root.nodes);
        if (cached) cached->identity = nullptr;  // its entries were taken
        ++subtrees_read_;
        next.push_back(std::move(root));
    }
    roots_ = std::move(next);
    return roots_;
}

}  // namespace tavik
