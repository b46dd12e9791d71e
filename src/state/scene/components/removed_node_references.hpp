#pragma once
// Letting go of a removed node: the filters that components holding node
// links (an animation's joint filters and channel targets, for example) run in
// their on_node_removed, so that the node is not kept alive, animated or
// drawn. Nodes are compared by id; unresolved and empty links stay.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "helper/option_or_id.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/node.hpp"

namespace tavik::removed_node {

// Whether the link holds a node with the id.
inline bool links_to(const RefOrValue<NodeItem>& link, std::uint32_t removed_id) {
    return link.is_value() && link.unwrap().read()->id == removed_id;
}

// Removes every entry whose link (as `link_of(entry)` gives it) holds the
// removed node, keeping the order of the rest. Compare the list's length to
// learn whether anything went.
template <typename Entry, typename LinkOf>
void drop_entries_linking(std::vector<Entry>& list, const NodeItem& removed, const LinkOf& link_of) {
    if (list.empty()) return;
    std::uint32_t removed_id = removed.read()->id;
    std::erase_if(list, [&](const Entry& entry) { return links_to(link_of(entry), removed_id); });
}

// Clears a single link that holds the removed node.
inline bool clear_link_to(RefOrValue<NodeItem>& link, const NodeItem& removed) {
    const std::uint32_t removed_id = removed.read()->id;  // released before the link, which may hold it, is read
    if (!links_to(link, removed_id)) return false;
    link = RefOrValue<NodeItem>::none();
    return true;
}

}  // namespace tavik::removed_node
