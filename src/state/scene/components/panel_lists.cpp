/*
 * Collects handle, id, name and type of each component on a panel's node for the choosers to show.
 */
#include "state/scene/components/panel_lists.hpp"

#include <typeinfo>

#include "state/scene/node.hpp"

namespace tavik::panel_lists {

std::vector<Entry> node_components(const PanelContext& context, const Component& drawn) {
    std::vector<Entry> entries;
    if (!context.node) return entries;
    // The handles are copied so that the node's read guard ends at the brace, before any component
    // is locked.
    std::vector<ComponentItem> items;
    {
        auto node = context.node.read();
        items = node->components;
    }
    for (const ComponentItem& item : items) {
        if (item.holds(drawn)) {
            entries.push_back({item, drawn.id(), drawn.name(), &typeid(drawn)});
            continue;
        }
        auto guard = item.read();
        const Component& component = *guard;
        // The name is copied into the entry, which outlives the guard; type_info objects last for
        // the whole run, so their address can be kept.
        entries.push_back({item, component.id(), component.name(), &typeid(component)});
    }
    return entries;
}

std::vector<std::string> names(const std::vector<Entry>& entries) {
    std::vector<std::string> found;
    found.reserve(entries.size());
    for (const auto& entry : entries) found.push_back(entry.name);
    return found;
}

}  // namespace tavik::panel_lists
