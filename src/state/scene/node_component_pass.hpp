#pragma once
// The component pass shared by the node and instance updates: each component
// of a snapshot taken at the start runs once, lent out of its owner's list
// while its hook runs so that the hook may look up and lock the others.
//
// Components are followed by identity, not by position, so a hook that adds
// or removes components never makes the pass visit one twice or skip one.
// Components a hook added join the list by the merge rule (front when placed
// in the first half, else back) and first run in a later pass; components a
// hook removed from the owner's list directly stay removed.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "state/scene/components/component.hpp"
#include "state/scene/node.hpp"

namespace tavik::node {

struct ComponentPass {
    std::vector<ComponentItem> working;      // the owner's list after the pass
    std::vector<std::uint32_t> remove_ids;   // components that asked to go
    bool removed_by_hook = false;            // a hook took a component out directly
};

namespace pass_detail {
inline bool holds(const std::vector<ComponentItem>& list, const ComponentItem& item) {
    return std::any_of(list.begin(), list.end(), [&item](const ComponentItem& c) { return c.same(item); });
}
// Whether `list` is `working` without its entry at `lent` (same handles, same order).
inline bool is_lent_form(const std::vector<ComponentItem>& list, const std::vector<ComponentItem>& working,
                         std::size_t lent) {
    if (list.size() + 1 != working.size()) return false;
    for (std::size_t i = 0, j = 0; i < list.size(); ++i, ++j) {
        if (j == lent) ++j;
        if (!list[i].same(working[j])) return false;
    }
    return true;
}
}  // namespace pass_detail

// `hook(component)` runs with the component write-locked and the owner
// unlocked. `snapshot` is the owner's list as the caller found it. `idle`
// names the header flag that the hook's default, empty form raises: a
// component that raised it is not lent out nor called again.
//
// While no hook changes the owner's list (the common case), the owner's list
// stays the working list itself: a component is taken out of it in place
// and put back after its hook, so the pass copies no list and scans nothing
// twice.
template <typename Owner, typename Hook>
ComponentPass run_component_pass(const Shared<Owner>& owner, std::vector<ComponentItem> snapshot,
                                 std::uint8_t run_mode, bool ComponentBase::*idle, const Hook& hook) {
    ComponentPass pass{std::move(snapshot), {}, false};
    // The components still to visit, by identity, once a hook changed the list.
    std::vector<ComponentItem> pending;
    bool changed = false;
    const std::size_t count = pass.working.size();
    for (std::size_t k = 0; k < count; ++k) {
        ComponentItem item;
        std::size_t at = 0;
        if (!changed) {
            item = pass.working[k];
            at = k;
        } else {
            item = pending[k];
            auto found = std::find_if(pass.working.begin(), pass.working.end(),
                                      [&item](const ComponentItem& c) { return c.same(item); });
            if (found == pass.working.end()) continue;  // a hook removed it earlier in this pass
            at = static_cast<std::size_t>(found - pass.working.begin());
        }
        {
            auto c = item.read();
            if (c->base().remove_requested) pass.remove_ids.push_back(c->id());
            if (!c->is_enabled() || !c->should_update(run_mode) || c->base().*idle) continue;
        }
        {
            auto o = owner.write();
            auto& list = o->components;
            if (list.size() == pass.working.size() && at < list.size() && list[at].same(item)) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
            } else {
                std::vector<ComponentItem> lent = pass.working;
                lent.erase(lent.begin() + static_cast<std::ptrdiff_t>(at));
                list = std::move(lent);
            }
        }
        {
            auto c = item.write();
            hook(*c);
        }
        auto o = owner.write();
        auto& current = o->components;
        if (pass_detail::is_lent_form(current, pass.working, at)) {
            current.insert(current.begin() + static_cast<std::ptrdiff_t>(at), item);
            continue;
        }
        // The hook changed the list: the rest of the snapshot is followed by
        // identity from here on.
        if (!changed) {
            pending = pass.working;
            changed = true;
        }
        for (std::size_t i = 0; i < pass.working.size(); ++i) {
            const ComponentItem& other = pass.working[i];
            if (i == at || pass_detail::holds(current, other)) continue;
            pass.removed_by_hook = true;
        }
        std::vector<ComponentItem> lent = pass.working;
        lent.erase(lent.begin() + static_cast<std::ptrdiff_t>(at));
        std::erase_if(pass.working, [&](const ComponentItem& c) {
            return !c.same(item) && !pass_detail::holds(current, c);
        });
        bool added = std::any_of(current.begin(), current.end(),
                                 [&lent](const ComponentItem& c) { return !pass_detail::holds(lent, c); });
        if (added) merge_components(pass.working, component::components_to_merge(pass.working, current));
        current = pass.working;
    }
    return pass;
}

// A look at the components under the caller's lock on their owner: answers
// whether none has a hook to run now, in which case the owner's update needs
// no pass. Meanwhile it records the ids that asked to go and shows each
// component to `visit(component, item)` under its read lock; when it answers
// false, what it gathered is incomplete and the caller runs the pass.
template <typename Visit>
bool no_hook_to_run(const std::vector<ComponentItem>& list, std::uint8_t run_mode, bool ComponentBase::*idle,
                    std::vector<std::uint32_t>& remove_ids, const Visit& visit) {
    for (const auto& item : list) {
        auto c = item.read();
        if (c->is_enabled() && c->should_update(run_mode) && !(c->base().*idle)) return false;
        if (c->base().remove_requested) remove_ids.push_back(c->id());
        visit(*c, item);
    }
    return true;
}

}  // namespace tavik::node
