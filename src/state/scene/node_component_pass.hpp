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
}  // namespace pass_detail

// `hook(component)` runs with the component write-locked and the owner unlocked.
template <typename Owner, typename Hook>
ComponentPass run_component_pass(const Shared<Owner>& owner, std::uint8_t run_mode, const Hook& hook) {
    const std::vector<ComponentItem> snapshot = owner.read()->components;
    ComponentPass pass{snapshot, {}, false};
    for (const auto& item : snapshot) {
        auto at = std::find_if(pass.working.begin(), pass.working.end(),
                               [&item](const ComponentItem& c) { return c.same(item); });
        if (at == pass.working.end()) continue;  // a hook removed it earlier in this pass
        {
            auto c = item.read();
            if (c->base().remove_requested) pass.remove_ids.push_back(c->id());
            if (!c->is_enabled() || !c->should_update(run_mode)) continue;
        }
        std::vector<ComponentItem> lent = pass.working;
        lent.erase(lent.begin() + (at - pass.working.begin()));
        owner.write()->components = lent;
        {
            auto c = item.write();
            hook(*c);
        }
        const std::vector<ComponentItem> current = owner.read()->components;
        for (const auto& other : lent) {
            if (pass_detail::holds(current, other)) continue;
            std::erase_if(pass.working, [&other](const ComponentItem& c) { return c.same(other); });
            pass.removed_by_hook = true;
        }
        bool added = std::any_of(current.begin(), current.end(),
                                 [&lent](const ComponentItem& c) { return !pass_detail::holds(lent, c); });
        if (added) merge_components(pass.working, component::components_to_merge(pass.working, current));
    }
    return pass;
}

}  // namespace tavik::node
