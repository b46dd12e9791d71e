#pragma once
// What the panels' choosers list: the components of the panel's node, in the
// node's order. The component being drawn is locked by its panel, so it is
// read through the reference the panel holds, never through its handle.

#include <cstdint>
#include <string>
#include <vector>

#include "state/scene/components/component.hpp"
#include "state/scene/components/inspector_ui.hpp"

namespace tavik::panel_lists {

struct Entry {
    ComponentItem item;
    std::uint32_t id = 0;
    std::string name;
    const std::type_info* type = nullptr;
};

// Every component of the context's node (none without a node); `drawn` is the
// component whose panel asks.
std::vector<Entry> node_components(const PanelContext& context, const Component& drawn);

// The names of the entries, in order.
std::vector<std::string> names(const std::vector<Entry>& entries);

}  // namespace tavik::panel_lists
