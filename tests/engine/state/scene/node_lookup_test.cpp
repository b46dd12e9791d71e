/*
 * Checks how nodes are found and how settings are inherited in a tree. Downward searches by name,
 * id, pattern or words visit a node before its children, so the order of roots, children and
 * components decides which match is returned. Upward queries follow parent links to work out
 * depth, ancestry, flags, alpha and physics settings, and stop where a link cannot be resolved.
 * Several tests change a node halfway through, so the checks after such a change depend on it.
 */
#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "scene_test_components.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

using testing::make_alpha;
using testing::TestAnimation;

// Returns the new node so that it can become the parent in a later call.
NodeItem child_of(const NodeItem& parent, const std::string& name) {
    auto child = Node::create(name);
    Node::add_child(parent, child);
    return child;
}

// Turns an empty search result into text, so a miss can be compared like a name instead of being
// read.
std::string name_of(const ComponentItem& c) { return c ? c.read()->name() : "<none>"; }

// R1(A(A1, A2), B), R2 with a name held by both A2 and R2.
struct Forest : ::testing::Test {
    NodeItem r1 = Node::create("R1"), r2 = Node::create("shared");
    // Members are initialised in the order they are declared, so a parent must stand before its
    // children here. This order also fixes the order of the child lists.
    NodeItem a = child_of(r1, "A"), a1 = child_of(a, "A1"), a2 = child_of(a, "shared"), b = child_of(r1, "B");
    std::vector<NodeItem> roots{r1, r2};
};

TEST_F(Forest, SearchesGoDepthFirstAndTheFirstMatchWins) {
    // a2 lies two levels down and still wins over the root r2, because the whole tree of r1 is
    // searched before r2 is looked at.
    EXPECT_TRUE(node::find_node_by_name(roots, "shared").same(a2));
    const std::uint32_t b_id = b.read()->id;
    EXPECT_TRUE(node::find_node_by_id(roots, b_id).same(b));
    EXPECT_FALSE(node::find_node_by_id({}, 1));
    EXPECT_FALSE(node::find_node_by_name(roots, "a1")) << "names compare case-sensitively";
}

TEST_F(Forest, PatternSearchLooksOnlyBelowTheNode) {
    // The start node's own name would match, but it is not a candidate.
    EXPECT_FALSE(a1.read()->find_node_by_name_pattern("A1"));
    // "A" is visited first and fails for lack of a digit, so the search goes on to A1.
    EXPECT_TRUE(r1.read()->find_node_by_name_pattern("^A\\d").same(a1));
    EXPECT_TRUE(r1.read()->find_node_by_name_pattern("are").same(a2)) << "unanchored search";
}

TEST_F(Forest, BadPatternIsLoggedAndMatchesNothing) {
    // Switches off console output; the records are still kept and can be read from the snapshot.
    console_log::set_console_enabled(false);
    EXPECT_FALSE(r1.read()->find_node_by_name_pattern("(unclosed"));
    EXPECT_FALSE(r1.read()->find_animation_by_pattern("[z-a]"));
    EXPECT_TRUE(r1.read()->find_animations_by_pattern("*").empty());
    auto records = console_log::snapshot();
    // A lower bound, since the log may already hold records from elsewhere. The last one belongs
    // to the '*' call, which ran last.
    ASSERT_GE(records.size(), 3u);
    EXPECT_NE(records.back().message.find("node: invalid name pattern '*'"), std::string::npos);
}

TEST(NodeLookup, AnimationCandidatesInOrderWithLowerCasedNames) {
    // N [P, Q], children C1 [R] (child D [U]) and C2 [S, T].
    auto n = Node::create("N");
    auto c1 = child_of(n, "C1"), d = child_of(c1, "D"), c2 = child_of(n, "C2");
    auto add = [](const NodeItem& node, const char* name) {
        auto c = ComponentItem::make_as<TestAnimation>(name);
        node.write()->add_component(c);
        return c;
    };
    add(n, "P");
    add(n, "Q");
    add(c1, "R");
    add(d, "Armature|Walk_Cycle");
    add(c2, "run_fast");
    add(c2, "Run_Slow");

    std::vector<std::string> all;
    // An empty pattern matches any name, so this lists the complete visiting order.
    for (const auto& c : n.read()->find_animations_by_pattern("")) all.push_back(name_of(c));
    // D's animation comes before those of C2, because C1's subtree is finished first. The names
    // keep their original case; lower-casing affects matching alone.
    EXPECT_EQ(all, (std::vector<std::string>{"P", "Q", "R", "Armature|Walk_Cycle", "run_fast", "Run_Slow"}));
    EXPECT_EQ(name_of(n.read()->find_animation_by_pattern("walk")), "Armature|Walk_Cycle");
    EXPECT_FALSE(n.read()->find_animation_by_pattern("Walk")) << "names are lower-cased, patterns are not";
    EXPECT_EQ(name_of(n.read()->find_animation_by_pattern("(?i)Walk")), "Armature|Walk_Cycle");
    // The first list must occur in the name and the second must not: "R" lacks "run", "run_fast"
    // contains "fast", and "Run_Slow" is left.
    EXPECT_EQ(name_of(n.read()->find_animation_by_words({"run"}, {"fast"})), "Run_Slow");
    // With no required words, exclusion decides alone, and all six names contain p, q or r once
    // lower-cased.
    EXPECT_EQ(name_of(n.read()->find_animation_by_words({}, {"p", "q", "r"})), "<none>");
    // The start node itself counts when it holds an animation.
    EXPECT_TRUE(Node::find_animated_node(n).same(n));
    EXPECT_TRUE(Node::find_animated_node(c2).same(c2));
    EXPECT_FALSE(Node::find_animated_node(Node::create("bare")));
}

TEST_F(Forest, AncestryComparesIdsAndStopsAtUnresolvedParents) {
    EXPECT_EQ(a1.read()->depth(), 2u);
    EXPECT_EQ(r1.read()->depth(), 0u);
    EXPECT_TRUE(a1.read()->has_ancestor(r1));
    EXPECT_FALSE(a1.read()->has_ancestor(a1));
    // Unlike has_ancestor, this check includes the node itself.
    EXPECT_TRUE(a1.read()->has_id_in_ancestry(a1));
    EXPECT_FALSE(a1.read()->has_ancestor(b));
    EXPECT_TRUE(Node::find_model_root(a1) == NodeItem{});
    a.write()->model_root = true;
    EXPECT_TRUE(Node::find_model_root(a1).same(a));

    // Replaces a's real link with an id that leads to no node. a1 still counts a as one step, but
    // r1 is out of reach, although r1 still lists a as a child.
    a.write()->parent = NodeLink::id("not-yet-resolved");
    EXPECT_EQ(a1.read()->depth(), 1u);
    EXPECT_FALSE(a1.read()->has_ancestor(r1));
}

// Hierarchy flags, including under a parent that is still an unresolved uuid.
TEST_F(Forest, HierarchyFlags) {
    r1.write()->settings.visible = false;
    r1.write()->settings.locked = true;
    // One hidden ancestor is enough to hide a node, and one locked ancestor to lock it, even
    // though a1's own settings are untouched.
    EXPECT_FALSE(a1.read()->is_visible_in_hierarchy());
    EXPECT_TRUE(a1.read()->is_locked_in_hierarchy());
    EXPECT_TRUE(a1.read()->has_collision_in_hierarchy());
    a.write()->settings.camera_collision = false;
    EXPECT_FALSE(a1.read()->has_camera_collision_in_hierarchy());
    // b is a sibling of a, so the flag set on a does not reach it.
    EXPECT_TRUE(b.read()->has_camera_collision_in_hierarchy());

    a.write()->parent = NodeLink::id("unresolved-root-uuid");
    // With the link to r1 cut, r1's hidden and locked flags no longer apply below a.
    EXPECT_TRUE(a1.read()->is_visible_in_hierarchy());
    EXPECT_FALSE(a1.read()->is_locked_in_hierarchy());

    r1.write()->tags["__internal_"] = TagData{};  // exactly the prefix
    b.write()->tags["__internal"] = TagData{};    // ten characters: not internal
    EXPECT_TRUE(b.read()->is_internal_in_hierarchy());
    r1.write()->tags.clear();
    // b's own tag is all that remains, and it lacks the final underscore of the prefix.
    EXPECT_FALSE(b.read()->is_internal_in_hierarchy());
    r1.write()->tags["__internal_gizmo"] = TagData{};
    EXPECT_TRUE(b.read()->is_internal_in_hierarchy());
}

TEST(NodeLookup, AlphaMultipliesThroughInheritingAncestorsAndSkipsDisabled) {
    auto root = Node::create("root");
    auto parent = child_of(root, "parent");
    auto child = child_of(parent, "child");
    parent.write()->add_component(make_alpha(0.5f, true));
    auto child_alpha = make_alpha(0.5f, true);
    child.write()->add_component(child_alpha);
    auto disabled = make_alpha(0.0f, false);
    disabled.write()->set_enabled(false);
    // If this disabled component were counted, its 0 would turn the product into 0.
    child.write()->add_component(disabled);

    // 0.5 from the child times 0.5 from the parent.
    EXPECT_FLOAT_EQ(child.read()->alpha_in_hierarchy(), 0.25f);
    component::as<Alpha>(*child_alpha.write())->data.alpha_inheritance = false;
    // With inheritance off, the parent's factor drops out and the child's own 0.5 remains.
    EXPECT_FLOAT_EQ(child.read()->alpha_in_hierarchy(), 0.5f);
    // A node without an alpha component yields 1, which leaves a product unchanged, and lets
    // inheritance continue.
    EXPECT_EQ(root.read()->own_alpha(), (std::pair<float, bool>{1.0f, true}));
}

TEST(NodeLookup, PhysicsSettingsComeFromTheNearestNonStaticNode) {
    auto root = Node::create("kinematic");
    auto body = child_of(root, "dynamic");
    auto part = child_of(body, "static part");
    root.write()->settings.physics.body_type = BodyType::Kinematic;
    body.write()->settings.physics.body_type = BodyType::Dynamic;
    body.write()->settings.physics.density = 3.0f;
    // The part is static, so the lookup climbs to the body and stops there, before the kinematic
    // root.
    EXPECT_EQ(part.read()->physics_settings_in_force().density, 3.0f);
    EXPECT_EQ(body.read()->physics_settings_in_force().density, 3.0f);
    auto lone = Node::create("lone");
    lone.write()->settings.physics.friction = 0.1f;
    // No node in this chain is non-static, so the node's own settings apply.
    EXPECT_EQ(lone.read()->physics_settings_in_force().friction, 0.1f);
}

}  // namespace
}  // namespace tavik
