/*
 * Tests how nodes are created, linked, moved and freed, along with the helpers that walk node
 * trees and edit node lists. A link has two sides, the parent's child list and the child's parent
 * link, and the tests check both after add_child and set_parent. Moving a node or removing a
 * component must mark the affected instances dirty, so those tests clear the flag first and look
 * at it afterwards. Ownership runs downwards from parent to child, while the links back up are
 * weak.
 */
#include "state/scene/node.hpp"

#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node_walk.hpp"

namespace tavik {
namespace {

// Keeps order and duplicates, so comparing the result also catches a child listed twice or in the
// wrong place.
std::vector<std::uint32_t> child_ids(const NodeItem& n) {
    std::vector<std::uint32_t> ids;
    for (const auto& c : n.read()->children) ids.push_back(c.read()->id);
    return ids;
}
std::uint32_t id_of(const NodeItem& n) { return n.read()->id; }
bool parent_is(const NodeItem& child, const NodeItem& parent) { return child.read()->parent_node().same(parent); }

TEST(Node, DefaultsAndConsecutiveIds) {
    auto a = Node::create("");
    auto b = Node::create("b");
    EXPECT_EQ(a.read()->name, "");
    // Relies on a and b being created directly after one another; a node created in between would
    // take the id expected here.
    EXPECT_EQ(id_of(b), id_of(a) + 1);
    auto n = b.read();
    // A uuid in its usual text form has 32 hex digits and 4 hyphens.
    EXPECT_EQ(n->uuid.size(), 36u);
    EXPECT_NE(n->uuid, a.read()->uuid);
    EXPECT_TRUE(n->parent.is_none());
    EXPECT_TRUE(n->settings.visible);
    EXPECT_TRUE(n->settings.generated);
    EXPECT_EQ(n->settings.layer_mask, 1u);
    EXPECT_EQ(n->settings.physics.body_type, BodyType::Static);
    EXPECT_FLOAT_EQ(n->settings.physics.friction, 0.7f);
    // Default construction gives a name, whereas create("") above keeps the empty one.
    EXPECT_EQ(Node().name, "default");
}

TEST(Node, AddChildAppendsAndLinksTheParentEvenTwice) {
    auto a = Node::create("a");
    auto b = Node::create("b");
    EXPECT_TRUE(Node::add_child(a, b));
    EXPECT_TRUE(Node::add_child(a, b));
    // The second call is accepted and adds a second entry; the child list does not filter
    // duplicates.
    EXPECT_EQ(child_ids(a), (std::vector<std::uint32_t>{id_of(b), id_of(b)}));
    EXPECT_TRUE(parent_is(b, a));
}

TEST(Node, CyclesAreRefusedAndChangeNothing) {
    console_log::set_console_enabled(false);
    auto root = Node::create("root");
    auto mid = Node::create("mid");
    auto leaf = Node::create("leaf");
    Node::add_child(root, mid);
    Node::add_child(mid, leaf);

    EXPECT_FALSE(Node::add_child(leaf, leaf));
    // root is already two levels above leaf, so this link would close a loop. The set_parent call
    // below tries the same link from the other side.
    EXPECT_FALSE(Node::add_child(leaf, root));
    EXPECT_FALSE(Node::set_parent(root, leaf));
    EXPECT_FALSE(Node::set_parent(mid, mid));
    // A refused call must leave both sides alone: leaf gains no child and root gains no parent.
    EXPECT_TRUE(child_ids(leaf).empty());
    EXPECT_TRUE(root.read()->parent.is_none());
    EXPECT_TRUE(parent_is(mid, root));
    const std::uint32_t leaf_id = id_of(leaf);
    // A node is not its own ancestor, so refusing to add a node to itself needs a check of its own
    // next to the ancestor check.
    EXPECT_FALSE(leaf.read()->has_ancestor_with_id(leaf_id));
    EXPECT_TRUE(leaf.read()->has_ancestor_with_id(id_of(root)));

    auto records = console_log::snapshot();
    ASSERT_FALSE(records.empty());
    // The last record comes from set_parent(mid, mid), the final refused call above.
    EXPECT_NE(records.back().message.find("node: set_parent refused"), std::string::npos);
}

TEST(Node, SetParentMovesTheNodeAndMarksInstancesDirty) {
    auto old_parent = Node::create("old");
    auto new_parent = Node::create("new");
    auto node = Node::create("node");
    auto grandchild = Node::create("grandchild");
    Node::add_child(old_parent, node);
    Node::add_child(node, grandchild);
    auto own = node.write()->add_instance(Instance::create("i", node, Transformation("t")));
    auto below = grandchild.write()->add_instance(Instance::create("j", grandchild, Transformation("t")));
    // Cleared by hand, so that a true value later on can be put down to set_parent.
    own.write()->dirty = false;
    below.write()->dirty = false;

    EXPECT_TRUE(Node::set_parent(node, new_parent));
    // Unlike add_child, set_parent takes the node out of its former parent's list.
    EXPECT_TRUE(child_ids(old_parent).empty());
    EXPECT_EQ(child_ids(new_parent), (std::vector<std::uint32_t>{id_of(node)}));
    EXPECT_TRUE(parent_is(node, new_parent));
    EXPECT_TRUE(own.read()->dirty);
    // The mark reaches the whole subtree: grandchild's own parent link did not change, yet its
    // instance is dirty too.
    EXPECT_TRUE(below.read()->dirty);
}

TEST(Node, SetParentOfAnUnresolvedNodeOnlyAppends) {
    auto holder = Node::create("holder");
    auto node = Node::create("node");
    // The link holds an id that resolves to no node, so there is no old child list to remove the
    // node from.
    node.write()->parent = NodeLink::id("4d5e-not-loaded");
    Node::add_child(holder, Node::create("other"));
    EXPECT_TRUE(Node::set_parent(node, holder));
    // holder already had "other", so 2 shows that the node was added without displacing it.
    EXPECT_EQ(child_ids(holder).size(), 2u);
    // The id link has been replaced by a link to the real node.
    EXPECT_TRUE(parent_is(node, holder));
}

TEST(Node, AddInstanceRaisesFlagsAndRemoveComponentMarksOnlyOnRemoval) {
    auto node = Node::create("n");
    auto t = ComponentItem::make_as<Transformation>("t");
    node.write()->add_component(t);
    auto inst = node.write()->add_instance(Instance::create("i", node, Transformation("t")));
    {
        // The inner scope ends this read access before the write() calls further down ask for the
        // same node.
        auto n = node.read();
        EXPECT_TRUE(n->instances_changed);
        EXPECT_TRUE(n->instances_added);
        EXPECT_EQ(n->instances.size(), 1u);
    }
    EXPECT_TRUE(inst.read()->parent_node().same(node));
    EXPECT_EQ(inst.read()->components.size(), 1u);
    inst.write()->dirty = false;
    // No component here has id 0, so nothing is removed and the instance must stay unmarked.
    node.write()->remove_component(0);
    EXPECT_FALSE(inst.read()->dirty);
    const std::uint32_t t_id = t.read()->id();
    node.write()->remove_component(t_id);
    EXPECT_TRUE(inst.read()->dirty);
    EXPECT_TRUE(node.read()->components.empty());
}

TEST(Node, MergeComponentsPutsFrontPairsAtTheHeadInReverse) {
    auto make = [](const char* n) { return ComponentItem::make_as<Transformation>(n); };
    auto a = make("A"), b = make("B"), x = make("X"), y = make("Y"), z = make("Z");
    std::vector<ComponentItem> working{a, b};
    // Pairs are handled one at a time: X goes to the head (X A B), then Y goes in front of it (Y X
    // A B), and Z is appended. Several front pairs therefore end up in reverse order.
    node::merge_components(working, {{x, true}, {y, true}, {z, false}});
    std::vector<std::string> names;
    for (const auto& c : working) names.push_back(c.read()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Y", "X", "A", "B", "Z"}));
}

// Parent links are weak: a dropped tree frees every node and instance in it.
TEST(Node, DroppedTreeIsFreedDespiteBackLinks) {
    // Declared outside the block so that they outlive the strong handles and can tell whether the
    // objects are gone.
    WeakShared<Node> weak_root, weak_leaf;
    WeakShared<Instance> weak_instance;
    {
        auto root = Node::create("root");
        auto leaf = Node::create("leaf");
        Node::add_child(root, leaf);
        // The instance refers back to the leaf that owns it; a strong reference there would form a
        // cycle and keep both alive.
        auto inst = leaf.write()->add_instance(Instance::create("i", leaf, Transformation("t")));
        weak_root = root.weak();
        weak_leaf = leaf.weak();
        weak_instance = inst.weak();
    }
    EXPECT_TRUE(weak_root.expired());
    EXPECT_TRUE(weak_leaf.expired());
    EXPECT_TRUE(weak_instance.expired());
}

TEST(NodeWalk, CollectsDepthFirstEachNodeBeforeItsChildren) {
    auto r1 = Node::create("R1"), a = Node::create("A"), a1 = Node::create("A1"), a2 = Node::create("A2");
    auto b = Node::create("B"), r2 = Node::create("R2");
    Node::add_child(r1, a);
    Node::add_child(a, a1);
    Node::add_child(a, a2);
    Node::add_child(r1, b);
    std::vector<std::string> names;
    // R1's tree is finished before R2 starts, and A's children come before A's sibling B.
    for (const auto& n : node::collect_nodes_recursive({r1, r2})) names.push_back(n.read()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"R1", "A", "A1", "A2", "B", "R2"}));
    EXPECT_TRUE(node::collect_nodes_recursive({}).empty());
    auto ids = node::collect_node_ids_recursive({r1, r2});
    ASSERT_EQ(ids.size(), 6u);
    // The ids follow the same order as the nodes, where A2 stands fourth.
    EXPECT_EQ(ids[3], id_of(a2));
}

TEST(NodeList, RemoveByIdDropsEveryEntryAndKeepsOrder) {
    auto a = Node::create("a"), b = Node::create("b"), c = Node::create("c");
    // b stands at both ends, so removing just the first match would leave three entries.
    std::vector<NodeItem> list{b, a, c, b};
    node_list::remove_by_id(list, id_of(b));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].same(a));
    EXPECT_TRUE(list[1].same(c));
    // Removing an id that is no longer in the list changes nothing.
    node_list::remove_by_id(list, id_of(b));
    EXPECT_EQ(list.size(), 2u);
}

}  // namespace
}  // namespace tavik
