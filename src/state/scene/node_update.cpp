// The per-frame node update, removal of subtrees and the walks that reach
// every component below a node.
#include <algorithm>

#include "state/scene/components/alpha.hpp"
#include "state/scene/components/component_roles.hpp"
#include "state/scene/components/morph_target.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/node_component_pass.hpp"
#include "state/scene/node_walk.hpp"

namespace tavik {

namespace {

// Ten or more recomputed instances make the renderer rebuild the node's
// instance data as a whole.
constexpr std::size_t instance_rebuild_threshold = 10;

// The node's own change flags as found after its components ran: the first
// Transformation's, the first Joint's and every Alpha's. Only the components
// whose flag is raised are kept, to be cleared after the subtree saw them.
struct OwnChanges {
    std::vector<ComponentItem> raised;
    bool first_transformation = true;
    bool first_joint = true;

    void note(const Component& c, const ComponentItem& item) {
        bool flagged = false;
        if (const auto* t = component::as<Transformation>(c)) {
            flagged = first_transformation && t->changed();
            first_transformation = false;
        } else if (const auto* joint = component::as<JointRole>(c)) {
            flagged = first_joint && joint->joint_changed();
            first_joint = false;
        }
        if (const auto* alpha = component::as<Alpha>(c)) flagged = flagged || alpha->changed;
        if (flagged) raised.push_back(item);
    }
    bool any() const { return !raised.empty(); }
};

OwnChanges read_own_changes(const std::vector<ComponentItem>& components) {
    OwnChanges own;
    for (const auto& item : components) own.note(*item.read(), item);
    return own;
}

// After the subtree has seen them, the node's own change flags are spent;
// left raised, every instance below would recompute in every frame. Only
// the components found raised are locked.
void clear_change_flags(const OwnChanges& own) {
    for (const auto& item : own.raised) {
        auto c = item.write();
        if (auto* t = component::as<Transformation>(*c))
            t->clear_changed();
        else if (auto* joint = component::as<JointRole>(*c))
            joint->clear_joint_changed();
        if (auto* alpha = component::as<Alpha>(*c)) alpha->changed = false;
    }
}

// The conditions a still subtree was found under, as a change-mark key: a
// subtree is still for one run mode and one locked state handed down.
std::uint32_t still_key(bool locked_above, std::uint8_t run_mode) {
    return 1u + (locked_above ? 1u : 0u) + 2u * run_mode;
}

// The node update below the entry point: `above` holds the facts of the
// node's parent, so that neither the node nor its instances walk up. Answers
// whether the subtree was still: nothing ran, nothing changed, nothing to
// report. A still subtree in which nothing was written since is not visited
// again under the same conditions.
bool update_in_walk(const NodeItem& node, const NodeItem& parent, UpdateContext& context,
                    const instance::NodeFacts& above, NodeUpdateResult& result);

template <typename Act>
void for_each_animation(const std::vector<ComponentItem>& components, const Act& act) {
    for (const auto& item : components) {
        auto c = item.write();
        if (auto* animation = component::as<AnimationRole>(*c)) act(*animation);
    }
}

template <typename Act>
void for_each_animation_below(const Node& node, const Act& act) {
    for_each_animation(node.components, act);
    for (const auto& item : node::collect_nodes_recursive(node.children)) for_each_animation(item.read()->components, act);
}

}  // namespace

NodeUpdateResult Node::update(const NodeItem& node, UpdateContext& context) {
    NodeItem parent = node.read()->parent_node();
    NodeUpdateResult result;
    result.still = update_in_walk(node, parent, context, instance::node_facts(parent), result);
    return result;
}

namespace {

bool update_in_walk(const NodeItem& node, const NodeItem& parent, UpdateContext& context,
                    const instance::NodeFacts& above, NodeUpdateResult& result) {
    ChangeMark& mark = node.change_mark();
    const std::uint32_t key = above.placement_changed ? 0 : still_key(above.locked, context.run_mode);
    if (mark.still_for(key)) return true;
    // Cleared before the node is read: a write from here on raises it again.
    mark.take();
    bool still = !node.link_changes_to(parent);

    // The node is locked only to read its lists: instances and children are
    // updated with it unlocked, so their hooks and upward walks may lock it.
    std::vector<InstanceItem> instances;
    bool lazy = false;
    bool lazy_visit = false;  // a lazy node's visit after instances were added
    OwnChanges own;
    instance::NodeFacts facts;
    const auto take_lists = [&](const Node& n) {
        lazy = n.lazy_instance_update;
        lazy_visit = lazy && n.instances_added;
        if (!lazy || n.instances_added) instances = n.instances;
        facts = {above.placement_changed || own.any(), above.locked || n.settings.locked};
    };

    // A still node, whose components have no hook to run, is settled in one look.
    // The observers run first; without any, the first look also serves the rest.
    std::vector<std::uint32_t> remove_ids;
    std::vector<ComponentItem> snapshot;
    bool quiet = false;
    const auto look = [&](bool before_observers) {
        auto n = node.read();
        if (before_observers && !n->on_before_update.empty()) return false;
        quiet = node::no_hook_to_run(n->components, context.run_mode, &ComponentBase::idle_update, remove_ids,
                                     [&](const Component& c, const ComponentItem& item) {
                                         if (item.link_changes_to(node)) still = false;
                                         item.change_mark().take();
                                         own.note(c, item);
                                     });
        if (quiet && remove_ids.empty())
            take_lists(*n);
        else if (!quiet)
            snapshot = n->components;
        return true;
    };
    if (!look(true)) {
        still = false;
        Observable<Node>::notify(node, &Node::on_before_update);
        look(false);
    }
    if (!quiet || !remove_ids.empty()) {
        still = false;
        node::ComponentPass pass;
        if (quiet)
            pass.remove_ids = std::move(remove_ids);
        else
            pass = node::run_component_pass(node, std::move(snapshot), context.run_mode, &ComponentBase::idle_update,
                                            [&](Component& c) { c.update(node, context); });
        auto n = node.write();
        if (!quiet) n->components = std::move(pass.working);
        if (component::remove_by_ids(n->components, pass.remove_ids) || pass.removed_by_hook) n->mark_instances_dirty();
        own = read_own_changes(n->components);
        take_lists(*n);
    }
    if (own.any()) still = false;

    const instance::NodeWalkFacts walk{node, facts};
    std::size_t recomputed = 0;
    for (const auto& instance : instances) {
        if (lazy) {
            if (instance.link_changes_to(node)) still = false;
            instance.change_mark().take();
            if (!instance.read()->dirty) continue;
        }
        const instance::Outcome outcome = instance::update(instance, context, walk);
        if (outcome != instance::Outcome::Settled) still = false;
        if (outcome == instance::Outcome::Recomputed) ++recomputed;
    }
    if (recomputed >= instance_rebuild_threshold || lazy_visit) {
        auto n = node.write();
        if (recomputed >= instance_rebuild_threshold) n->instances_changed = true;
        // The added instances were visited: until more come, a lazy node's
        // update passes its instances by. Instances a hook added meanwhile
        // keep the flag for the next frame.
        if (lazy_visit && n->instances.size() == instances.size()) n->instances_added = false;
    }

    std::vector<NodeItem> children;
    bool observed_after = false;
    {
        auto n = node.read();
        if (n->remove_requested) result.removed_ids.push_back(n->id);
        if (!n->skin_joints.empty()) result.skinned.push_back(node);
        if (n->remove_requested || !n->skin_joints.empty()) still = false;
        observed_after = !n->on_after_update.empty();
        children = n->children;
    }
    for (const auto& child : children)
        if (!update_in_walk(child, node, context, facts, result)) still = false;
    clear_change_flags(own);

    // A hook below may have added an observer: only a still subtree is sure
    // to have none without a look under the write lock.
    if (!still || observed_after) {
        still = false;
        Observable<Node>::notify(node, &Node::on_after_update);
    }
    mark.settle(still ? key : 0);
    return still;
}

}  // namespace

bool Node::remove_descendant(std::uint32_t node_id) {
    if (NodeItem found = node::find_node_by_id(children, node_id)) {
        std::vector<NodeItem> released;
        {
            auto f = found.read();
            released = node::collect_nodes_recursive(f->children);
        }
        released.push_back(found);
        node::release_nodes(released);
    }
    std::size_t before = children.size();
    node_list::remove_by_id(children, node_id);
    if (children.size() < before) return true;
    for (const auto& child : children)
        if (child.write()->remove_descendant(node_id)) return true;
    return false;
}

namespace node {

void release_nodes(const std::vector<NodeItem>& list) {
    for (const auto& item : list) {
        auto n = item.write();
        n->instances_changed = true;
        n->instances.clear();
        n->changed_instances.clear();
        n->components.clear();
        // A joint list may name an ancestor of this node: clearing it closes
        // the last path by which a removed subtree could hold itself alive.
        n->skin_joints.clear();
        n->parent = NodeLink::none();
    }
}

bool has_transform_change_in_hierarchy(const NodeItem& node) {
    auto n = node.read();
    if (ComponentItem t = component::find_first<Transformation>(n->components)) {
        auto guard = t.read();
        if (component::as<Transformation>(*guard)->changed()) return true;
    }
    if (ComponentItem j = component::find_first<JointRole>(n->components)) {
        auto guard = j.read();
        if (component::as<JointRole>(*guard)->joint_changed()) return true;
    }
    for (const auto& item : n->components) {
        auto c = item.read();
        if (const auto* a = component::as<Alpha>(*c); a && a->changed) return true;
    }
    NodeItem parent = n->parent_node();
    return parent && has_transform_change_in_hierarchy(parent);
}

}  // namespace node

void Node::notify_node_removed(const NodeItem& node, const NodeItem& removed) {
    std::vector<ComponentItem> collected;
    {
        auto n = node.read();
        collected = n->components;
        for (const auto& instance : n->instances) {
            auto i = instance.read();
            collected.insert(collected.end(), i->components.begin(), i->components.end());
        }
    }
    for (const auto& item : collected) item.write()->on_node_removed(removed);
    // The children are reached with this node unlocked: their components may
    // read the removed node, which may be this one.
    const std::vector<NodeItem> children = node.read()->children;
    for (const auto& child : children) notify_node_removed(child, removed);
}

void Node::stop_animations() const {
    for_each_animation_below(*this, [](AnimationRole& a) { a.stop(); });
}

void Node::play_animations_recursive() const {
    for_each_animation_below(*this, [](AnimationRole& a) { a.play(); });
}

std::optional<std::vector<float>> Node::morph_target_weights() const {
    std::vector<std::pair<std::uint32_t, float>> pairs;
    for (const auto& item : components) {
        auto c = item.read();
        if (const auto* m = component::as<MorphTarget>(*c)) pairs.emplace_back(m->data.target_id, m->data.weight);
    }
    if (pairs.empty()) return std::nullopt;
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<float> weights;
    weights.reserve(pairs.size());
    for (const auto& p : pairs) weights.push_back(p.second);
    return weights;
}

}  // namespace tavik
