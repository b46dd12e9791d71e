/*
 * Creates instances and keeps their derived world matrix, opacity and lock state in step with
 * their components and parent node. An update first looks at the instance under a read lock; if a
 * component hook must run or something has changed, it runs the component pass and then takes one
 * write lock to store the results. Change flags on the first Transformation and on the Alphas, the
 * instance's dirty flag and the node's facts decide whether the derived values are computed again.
 * recompute skips that decision and works from a placement the caller can share between instances.
 */
#include "state/scene/instance.hpp"

#include "helper/hash.hpp"
#include "state/scene/components/alpha.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/common/id_manager.hpp"
#include "state/scene/node.hpp"
#include "state/scene/node_component_pass.hpp"

namespace tavik {

// The dirty flag keeps its default of true, so the first update computes the derived values even
// if no component reports a change.
Instance Instance::create_empty(std::string name, const NodeItem& owner) {
    Instance instance;
    instance.uuid = Uuid::v4().to_string();
    instance.name = std::move(name);
    instance.parent = RefOrValue<WeakShared<Node>>::value(owner.weak());
    instance.id = id_manager::next_id(id_manager::IdKind::Instance);
    return instance;
}

Instance Instance::create(std::string name, const NodeItem& owner, Transformation transformation) {
    Instance instance = create_empty(std::move(name), owner);
    instance.components.push_back(ComponentItem::make_as<Transformation>(std::move(transformation)));
    return instance;
}

}  // namespace tavik

namespace tavik::instance {

namespace {

// The enabled Alpha components, in list order.
template <typename Visit>
void for_each_enabled_alpha(const std::vector<ComponentItem>& list, const Visit& visit) {
    for (const auto& item : list) {
        auto c = item.read();
        // The component stays read-locked while visit runs, so a visitor must not write to that
        // component.
        if (const auto* alpha = component::as<Alpha>(*c); alpha && c->is_enabled()) visit(*alpha);
    }
}

}  // namespace

glm::mat4 world_transform(const Instance& instance) {
    glm::mat4 parent(1.0f);
    if (NodeItem node = instance.parent_node()) {
        auto n = node.read();
        // A skinned node's joints are left out here, and node_placement makes the same choice; the
        // two must agree, or update and recompute would place one instance differently.
        parent = n->skin_joints.empty() ? n->world_transform() : n->world_transform_without_joints();
    }
    return world_transform_under(instance, parent);
}

// Without a Transformation the instance sits exactly on its node. One that does not inherit
// ignores node_matrix altogether.
glm::mat4 world_transform_under(const Instance& instance, const glm::mat4& node_matrix) {
    ComponentItem first = component::find_first<Transformation>(instance.components);
    if (!first) return node_matrix;
    auto guard = first.read();
    const auto& t = *component::as<Transformation>(*guard);
    return t.data().parent_inheritance ? node_matrix * t.matrix() : t.matrix();
}

namespace {

float alpha_under(const Instance& instance, float parent_alpha) {
    // Disabled Alpha components count for nothing, as on nodes.
    bool any = false;
    // For a colour alpha of 0.5, Alphas of 0.8 and 0.5 and a parent alpha of 0.5, the product is
    // 0.4. The result is 0.1 if the last Alpha inherits and 0.2 if it does not; earlier
    // inheritance settings have no effect.
    float product = 1.0f;
    bool last_inherits = true;
    for_each_enabled_alpha(instance.components, [&](const Alpha& a) {
        any = true;
        product *= a.data.alpha;
        last_inherits = a.data.alpha_inheritance;
    });
    if (!any) return instance.color.a * parent_alpha;
    return instance.color.a * (last_inherits ? product * parent_alpha : product);
}

}  // namespace

float alpha(const Instance& instance) {
    NodeItem node = instance.parent_node();
    // An unresolved node counts as fully opaque.
    return alpha_under(instance, node ? node.read()->alpha_in_hierarchy() : 1.0f);
}

bool is_locked(const Instance& instance) {
    if (instance.locked) return true;
    NodeItem node = instance.parent_node();
    return node && node.read()->is_locked_in_hierarchy();
}

NodeFacts node_facts(const NodeItem& node) {
    if (!node) return {};
    return {node::has_transform_change_in_hierarchy(node), node.read()->is_locked_in_hierarchy()};
}

namespace {

// The instance's own raised change flags: its first Transformation's and its
// Alphas'.
struct OwnChanges {
    // Handles rather than pointers, so the flags can be cleared later, after the read locks of the
    // look have ended.
    std::vector<ComponentItem> raised;
    bool first_transformation = true;

    // Must be called in list order: only the first Transformation places the instance, so the flag
    // of a later one is neither reported nor cleared.
    void note(const Component& c, const ComponentItem& item) {
        bool flagged = false;
        if (const auto* t = component::as<Transformation>(c)) {
            flagged = first_transformation && t->changed();
            first_transformation = false;
        } else if (const auto* a = component::as<Alpha>(c)) {
            flagged = a->changed;
        }
        if (flagged) raised.push_back(item);
    }
    bool any() const { return !raised.empty(); }
    // Clears what was found raised; only those components are write-locked.
    bool take() const {
        for (const auto& item : raised) {
            auto c = item.write();
            if (auto* t = component::as<Transformation>(*c))
                t->clear_changed();
            else if (auto* a = component::as<Alpha>(*c))
                a->changed = false;
        }
        return !raised.empty();
    }
};

OwnChanges read_own_changes(const std::vector<ComponentItem>& components) {
    OwnChanges own;
    for (const auto& item : components) own.note(*item.read(), item);
    return own;
}

// Compares the lock state with the stored one but does not store it; the caller has to write
// locked_in_hierarchy, or the same difference is reported next time. The own flags are taken
// first, so they are cleared whatever else changed.
bool take_changes(Instance& instance, const OwnChanges& own, const NodeFacts& facts) {
    bool changed = own.take();
    if ((instance.locked || facts.locked) != instance.locked_in_hierarchy) changed = true;
    return changed || facts.placement_changed;
}

}  // namespace

bool take_changes(Instance& instance) {
    return take_changes(instance, read_own_changes(instance.components), node_facts(instance.parent_node()));
}

NodePlacement node_placement(const NodeItem& node) {
    if (!node) return {};
    auto n = node.read();
    return {n->skin_joints.empty() ? n->world_transform() : n->world_transform_without_joints(),
            n->alpha_in_hierarchy(), n->is_locked_in_hierarchy()};
}

void recompute(Instance& instance, const NodePlacement& node) {
    // Taking the flags here keeps the next update from finding them and computing the same values
    // again.
    read_own_changes(instance.components).take();
    instance.world_transform = world_transform_under(instance, node.matrix);
    instance.world_alpha = alpha_under(instance, node.alpha);
    instance.locked_in_hierarchy = instance.locked || node.locked;
    instance.changed = true;
    instance.dirty = false;
}

void recompute(Instance& instance) { recompute(instance, node_placement(instance.parent_node())); }

namespace {

// Works in phases: link and clear the change marks, look, notify the before observers, run the
// hooks, store under one write lock, notify the after observers. A null walk means a call from
// outside a node's update, and then no marks are touched.
Outcome update_with(const InstanceItem& item, UpdateContext& context, const NodeWalkFacts* walk) {
    // The walk knows its node's facts; an instance placed on another node
    // (or on none) finds them itself.
    const auto facts_of = [walk](const NodeItem& node) {
        // The walk's facts hold for its own node only; using them for another parent would give
        // the wrong lock and placement state.
        return walk && node && node.same(walk->node) ? walk->facts : node_facts(node);
    };

    // The observers run first; without any, the first look also serves the
    // rest, and a still instance (no hook to run, nothing raised, not dirty)
    // is settled by it without a write.
    NodeItem node;
    std::vector<ComponentItem> snapshot;
    std::vector<std::uint32_t> remove_ids;
    OwnChanges own;
    bool quiet = false;
    bool settled = false;
    bool linked = false;
    bool elsewhere = false;
    if (walk) {
        // Cleared before the instance is read: a write from here on raises it again.
        linked = item.link_changes_to(walk->node);
        item.change_mark().take();
    }
    const auto look = [&](bool before_observers) {
        auto i = item.read();
        // Leaves before anything is collected, so the second look starts with empty lists and sees
        // what the observers changed.
        if (before_observers && !i->on_before_update.empty()) return false;
        node = i->parent_node();
        quiet = node::no_hook_to_run(i->components, context.run_mode, &ComponentBase::idle_update_instance,
                                     remove_ids, [&](const Component& c, const ComponentItem& c_item) {
                                         if (walk) {
                                             if (c_item.link_changes_to(walk->node)) linked = true;
                                             // Cleared before note reads the flags, so a write
                                             // that comes later raises the mark again and is not
                                             // lost.
                                             c_item.change_mark().take();
                                         }
                                         own.note(c, c_item);
                                     });
        if (!quiet) {
            // Copies the handles, so the hooks can run after this read lock has ended.
            snapshot = i->components;
            return true;
        }
        // Any of these needs the write section or the after observers, so settled stays false.
        if (!remove_ids.empty() || own.any() || i->dirty || !i->on_after_update.empty()) return true;
        const NodeFacts facts = facts_of(node);
        // Compares the effective lock with the stored one: an unlocked instance under a newly
        // locked node differs from its stored false and is not settled.
        settled = !facts.placement_changed && (i->locked || facts.locked) == i->locked_in_hierarchy;
        // An instance placed on another node depends on that node's facts,
        // which the walk's marks do not follow.
        if (walk && !(node && node.same(walk->node))) elsewhere = true;
        return true;
    };
    bool observed_before = false;
    if (!look(true)) {
        observed_before = true;
        Observable<Instance>::notify(item, &Instance::on_before_update);
        look(false);
    }
    // Nothing was recomputed here, yet Ran is reported if observers ran, a link call answered true
    // or the instance hangs on another node than the walk's.
    if (settled) return observed_before || linked || elsewhere ? Outcome::Ran : Outcome::Settled;

    node::ComponentPass pass;
    if (quiet)
        pass.remove_ids = std::move(remove_ids);
    else
        pass = node::run_component_pass(item, std::move(snapshot), context.run_mode,
                                        &ComponentBase::idle_update_instance,
                                        [&](Component& c) { c.update_instance(node, item, context); });
    // Asked after the hooks, so that without matching walk facts the node's state includes what
    // they changed.
    const NodeFacts facts = facts_of(node);
    bool recomputed = false;
    bool observed_after = false;
    {
        auto instance = item.write();
        // The working list has to be in place before the removal below, which then acts on the
        // list that is kept.
        if (!quiet) instance->components = std::move(pass.working);
        if (component::remove_by_ids(instance->components, pass.remove_ids) || pass.removed_by_hook)
            instance->dirty = true;
        // The flags noted during the look are stale once hooks ran or components were removed. A
        // quiet instance with no removals reuses them and saves a second pass.
        if (!quiet || !pass.remove_ids.empty()) own = read_own_changes(instance->components);
        bool changes = take_changes(*instance, own, facts);
        if (changes || instance->dirty) {
            instance->world_transform = world_transform(*instance);
            instance->world_alpha = alpha(*instance);
            instance->locked_in_hierarchy = instance->locked || facts.locked;
            instance->changed = true;
            recomputed = true;
        }
        instance->dirty = false;
        // Read under the lock, while the notification waits until the lock is released, so that
        // observers can lock the instance themselves.
        observed_after = !instance->on_after_update.empty();
    }
    if (observed_after) Observable<Instance>::notify(item, &Instance::on_after_update);
    return recomputed ? Outcome::Recomputed : Outcome::Ran;
}

}  // namespace

bool update(const InstanceItem& item, UpdateContext& context) {
    // Settled and Ran both come out as false.
    return update_with(item, context, nullptr) == Outcome::Recomputed;
}

Outcome update(const InstanceItem& item, UpdateContext& context, const NodeWalkFacts& walk) {
    return update_with(item, context, &walk);
}

}  // namespace tavik::instance
