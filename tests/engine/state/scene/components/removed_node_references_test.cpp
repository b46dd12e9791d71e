/*
 * Checks the two helpers that take a deleted node out of components: one erases list entries that
 * link to it, the other empties a single link. Both match on the held node itself, so unresolved
 * ids and empty links are left alone.
 */
#include "state/scene/components/removed_node_references.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

// The tag identifies an entry after the list has been compacted.
struct Filter {
    RefOrValue<NodeItem> node;
    bool include = true;
    int tag = 0;
};

std::vector<int> tags(const std::vector<Filter>& list) {
    std::vector<int> out;
    for (const auto& f : list) out.push_back(f.tag);
    return out;
}

TEST(RemovedNodeReferences, DropsEveryLinkToTheNodeAndKeepsTheRestInOrder) {
    auto removed = Node::create("removed");
    auto other = Node::create("other");
    auto link = [](const NodeItem& n) { return RefOrValue<NodeItem>::value(n); };
    std::vector<Filter> list{{link(removed), true, 1},
                             {link(other), true, 2},
                             {RefOrValue<NodeItem>::id("unresolved"), true, 3},
                             {RefOrValue<NodeItem>::none(), true, 4},
                             {link(removed), false, 5},
                             {link(other), true, 6}};
    // Taken once the list holds its two handles to the node, from entries 1 and 5, so dropping
    // both must lower the count by exactly 2.
    long before = removed.use_count();
    // The explicit reference return type matters: without it the lambda would return a copy of the
    // link. Entry 5 goes too, as include plays no part.
    removed_node::drop_entries_linking(list, removed, [](const Filter& f) -> const RefOrValue<NodeItem>& { return f.node; });
    EXPECT_EQ(tags(list), (std::vector<int>{2, 3, 4, 6}));
    EXPECT_EQ(removed.use_count(), before - 2) << "the dropped handles are released";

    std::vector<Filter> untouched{{link(other), true, 7}};
    removed_node::drop_entries_linking(untouched, removed, [](const Filter& f) -> const RefOrValue<NodeItem>& { return f.node; });
    EXPECT_EQ(untouched.size(), 1u);
    std::vector<Filter> empty;
    removed_node::drop_entries_linking(empty, removed, [](const Filter& f) -> const RefOrValue<NodeItem>& { return f.node; });
    EXPECT_TRUE(empty.empty());
}

TEST(RemovedNodeReferences, ClearsASingleLinkOnlyWhenItHoldsTheNode) {
    auto removed = Node::create("removed");
    auto link = RefOrValue<NodeItem>::value(Node::create("kept"));
    EXPECT_FALSE(removed_node::clear_link_to(link, removed));
    EXPECT_TRUE(link.is_value());
    link = RefOrValue<NodeItem>::value(removed);
    EXPECT_TRUE(removed_node::clear_link_to(link, removed));
    EXPECT_TRUE(link.is_none());
}

}  // namespace
}  // namespace tavik
