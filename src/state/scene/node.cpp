/*
 * Builds and rearranges the node tree and raises the flags that mark instance data as out of date.
 * Both ways of attaching a node first walk up from the intended parent and refuse a loop before
 * anything is written. The static functions take handles and lock nodes themselves, while the
 * ordinary methods work on a node their caller already holds and lock only its instances and
 * descendants.
 */
#include "state/scene/node.hpp"

#include <algorithm>

#include "helper/console_log.hpp"
#include "helper/hash.hpp"
#include "state/common/id_manager.hpp"
#include "state/scene/node_walk.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::node";

// Whether making `child` a child of `parent` would close a loop. Locks one
// node at a time, so it never holds a node while locking its ancestor.
bool would_cycle(const NodeItem& parent, const NodeItem& child) {
    if (parent.same(child)) return true;
    std::uint32_t child_id = child.read()->id;
    for (NodeItem n = parent; n;) {
        NodeItem next;
        {
            auto guard = n.read();
            if (guard->id == child_id) return true;
            // The copied handle keeps the parent alive once the guard is gone. `n` is replaced
            // outside the block because dropping it may free the node the guard still locks.
            next = guard->parent_node();
        }
        n = std::move(next);
    }
    return false;
}

bool refuse_cycle(const NodeItem& parent, const NodeItem& child, std::string_view operation) {
    if (!would_cycle(parent, child)) return false;
    std::string parent_name = parent.read()->name;
    std::string child_name = parent.same(child) ? parent_name : child.read()->name;
    log_error(log_target, "node: {} refused, '{}' cannot go under '{}', its own descendant or itself", operation,
              child_name, parent_name);
    return true;
}

}  // namespace

Node::Node()
    : id(id_manager::next_id(id_manager::IdKind::Node)), uuid(Uuid::v4().to_string()) {}

NodeItem Node::create(std::string name) {
    auto item = NodeItem::make();
    item.write()->name = std::move(name);
    return item;
}

bool Node::add_child(const NodeItem& parent, const NodeItem& child) {
    if (refuse_cycle(parent, child, "add_child")) return false;
    parent.write()->children.push_back(child);
    child.write()->parent = NodeLink::value(parent.weak());
    return true;
}

// Naming the current parent again is no no-op: the node is taken out and appended, so it becomes
// the last child.
bool Node::set_parent(const NodeItem& node, const NodeItem& new_parent) {
    if (refuse_cycle(new_parent, node, "set_parent")) return false;
    std::uint32_t node_id = 0;
    NodeItem former;
    {
        // The read lock ends with this block, so the node is not held while its former parent is
        // write-locked.
        auto n = node.read();
        node_id = n->id;
        former = n->parent_node();
    }
    if (former) node_list::remove_by_id(former.write()->children, node_id);
    new_parent.write()->children.push_back(node);
    auto n = node.write();
    n->parent = NodeLink::value(new_parent.weak());
    n->mark_instances_dirty();
    return true;
}

void Node::remove_component(std::uint32_t component_id) {
    if (component::remove_by_id(components, component_id)) mark_instances_dirty();
}

InstanceItem Node::add_instance(Instance instance) {
    auto item = InstanceItem::make(std::move(instance));
    instances_changed = true;
    instances.push_back(item);
    instances_added = true;
    return item;
}

// With three instances, three positions fit; a fourth call empties the list and raises
// `instances_changed`, after which calls return at once until that flag is lowered.
void Node::note_instance_changed(std::size_t position) {
    if (instances_changed) return;
    if (changed_instances.size() >= instances.size()) {
        changed_instances.clear();
        instances_changed = true;
        return;
    }
    changed_instances.push_back(position);
}

void Node::mark_instances_dirty() {
    for (const auto& instance : instances) instance.write()->dirty = true;
    for (const auto& descendant : node::collect_nodes_recursive(children)) {
        auto d = descendant.read();
        for (const auto& instance : d->instances) instance.write()->dirty = true;
    }
}

namespace node {

// Front pairs A and B and a back pair C, merged into [X], give [B, A, X, C].
void merge_components(std::vector<ComponentItem>& working, const std::vector<component::MergeEntry>& pairs) {
    for (const auto& pair : pairs) {
        if (pair.front)
            working.insert(working.begin(), pair.item);
        else
            working.push_back(pair.item);
    }
}

}  // namespace node

namespace node_list {

// Read-locks each entry in turn, so the caller must not hold a write lock on a listed node.
void remove_by_id(std::vector<NodeItem>& list, std::uint32_t id) {
    std::erase_if(list, [id](const NodeItem& n) { return n.read()->id == id; });
}

}  // namespace node_list

}  // namespace tavik
