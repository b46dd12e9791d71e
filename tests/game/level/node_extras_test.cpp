// The typed extras getters and setters, the node walk and the project folders.

#include "level/node_extras.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/extras_keys.hpp"
#include "game/app/node_fixture.hpp"

namespace tavik_quil::app {
namespace {

using tavik::ExtraValue;
using tavik::Extras;
using tavik::NodeItem;

// Each stored kind against each getter: only the exact kind is found.
TEST(NodeExtras, EachGetterFindsOnlyItsOwnKind) {
    struct Case {
        const char* what;
        ExtraValue value;
        bool str, boolean, f64, i64;
    };
    // The C++ type of the initialiser picks the stored kind, so the spelled-out types matter: 3.0
    // is a double and reaches get_f64, while 3.0f is a float that no getter here finds.
    const std::vector<Case> cases = {
        {"String", std::string("additive"), true, false, false, false},
        {"Bool", true, false, true, false, false},
        {"Int64 (a JSON 3)", std::int64_t{3}, false, false, false, true},
        {"Float64 (a JSON 3.0)", 3.0, false, false, true, false},
        {"UInt64 (above the signed range)", std::uint64_t{18446744073709551615u}, false, false, false, false},
        {"Int32", std::int32_t{3}, false, false, false, false},
        {"UInt32", std::uint32_t{3}, false, false, false, false},
        {"USize", tavik::USize{3}, false, false, false, false},
        {"Float32", 3.0f, false, false, false, false},
        {"Vec3", glm::vec3(1.0f), false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Extras extras;
        extras.insert("key", {c.value, tavik::Origin::Asset});
        // A getter returns null for another kind as well as for a missing key, and it converts
        // nothing: the Int32 3 stays unseen by get_i64, though it would fit.
        EXPECT_EQ(get_str(extras, "key") != nullptr, c.str);
        EXPECT_EQ(get_bool(extras, "key") != nullptr, c.boolean);
        EXPECT_EQ(get_f64(extras, "key") != nullptr, c.f64);
        EXPECT_EQ(get_i64(extras, "key") != nullptr, c.i64);
        // Only the Int64 row gives this check weight: "key" is found there, so the null can come
        // from nothing but the capital letter.
        EXPECT_EQ(get_i64(extras, "Key"), nullptr) << "keys are case-sensitive";
    }
    EXPECT_EQ(get_str(Extras{}, "key"), nullptr);
    Extras extras;
    extras.insert("dravon_param_type", {std::int64_t{-7}, tavik::Origin::Asset});
    ASSERT_NE(get_i64(extras, "dravon_param_type"), nullptr);
    EXPECT_EQ(*get_i64(extras, "dravon_param_type"), -7);
}

TEST(NodeExtras, SettersReplaceTheKindAndKeepTheOrigin) {
    Extras extras;
    // The two old entries carry different origins, neither of them Runtime, so a setter that
    // stamped its own origin would show on both.
    extras.insert("dravon_count", {2.5, tavik::Origin::Asset});
    extras.insert(dravon_extras::name, {std::string("old text"), tavik::Origin::Scene});

    // 2.5 becomes 4: the entry changes from Float64 to Int64, and get_f64 must then find nothing
    // under the key.
    set_i64(extras, "dravon_count", 4);
    set_str(extras, dravon_extras::name, "new");
    set_i64(extras, "fresh", 1);

    ASSERT_NE(get_i64(extras, "dravon_count"), nullptr);
    EXPECT_EQ(*get_i64(extras, "dravon_count"), 4);
    EXPECT_EQ(get_f64(extras, "dravon_count"), nullptr);
    EXPECT_EQ(extras.find("dravon_count")->origin, tavik::Origin::Asset);
    EXPECT_EQ(*get_str(extras, dravon_extras::name), "new");
    EXPECT_EQ(extras.find(dravon_extras::name)->origin, tavik::Origin::Scene);
    EXPECT_EQ(extras.find("fresh")->origin, tavik::Origin::Runtime);
}

std::vector<std::string> names_walked(const std::vector<NodeItem>& list, const NodeVisitor& also = {}) {
    std::vector<std::string> names;
    walk_nodes(list, [&](const NodeItem& node) {
        // The name is taken before `also` may change the node, and the temporary from read() ends
        // with this statement, so the visitor can call write() on the same node.
        names.push_back(node.read()->name);
        if (also) also(node);
    });
    return names;
}

// root(a(a1, a2), b) and c: pre-order, a whole subtree before the next sibling.
TEST(NodeWalk, VisitsDepthFirstEachNodeBeforeItsChildren) {
    const NodeItem root = testing::node_with("root"), a = testing::node_with("a"), b = testing::node_with("b");
    testing::add_child(root, a);
    // `a` already hangs under root when it gets its children; a1 and a2 still turn up in the walk
    // because the handle and root's child list refer to one node.
    testing::add_child(a, testing::node_with("a1"));
    testing::add_child(a, testing::node_with("a2"));
    testing::add_child(root, b);
    const NodeItem c = testing::node_with("c");

    EXPECT_EQ(names_walked({root, c}), (std::vector<std::string>{"root", "a", "a1", "a2", "b", "c"}));
    EXPECT_TRUE(names_walked({}).empty());
}

// The child list is read after the visit: a child added by the visitor is
// visited right after its parent, a child it removed is not visited at all.
TEST(NodeWalk, ReadsTheChildrenAfterTheVisitor) {
    // "old" is attached before the walk starts: a walk that copied the child list ahead of the
    // visit would report it and miss "added".
    const NodeItem root = testing::node_with("root"), old_child = testing::node_with("old");
    testing::add_child(root, old_child);
    const NodeItem sibling = testing::node_with("sibling");

    const auto visited = names_walked({root, sibling}, [&](const NodeItem& node) {
        // Without this test each visited node would get a new "added" child, that child too, and
        // the walk would not end.
        if (!node.same(root)) return;
        // The walk holds no lock while the visitor runs: it may write-lock the node.
        node.write()->children.clear();
        testing::add_child(node, testing::node_with("added"));
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"root", "added", "sibling"}));
}

TEST(ProjectFolders, FollowTheLastSlashOfTheProjectPath) {
    struct Case {
        std::optional<std::string> project_path;
        std::string folder;
        std::string assets;
    };
    // Backslashes come back as slashes, and the cut falls at the last one. For "/app.project" that
    // is index 0, which leaves an empty folder, and the assets folder is then the relative
    // "assets", not "/assets", the same as with no slash or no project.
    const std::vector<Case> cases = {
        {R"(C:\games\demo\project\app.project)", "C:/games/demo/project", "C:/games/demo/project/assets"},
        {"project/app.project", "project", "project/assets"},
        {"/home/p/app.project", "/home/p", "/home/p/assets"},
        {"app.project", "", "assets"},
        {"/app.project", "", "assets"},
        {R"(\app.project)", "", "assets"},
        {std::nullopt, "", "assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project_path.value_or("(no project)"));
        EXPECT_EQ(project_folder(c.project_path), c.folder);
        EXPECT_EQ(assets_folder(c.project_path), c.assets);
    }
}

}  // namespace
}  // namespace tavik_quil::app
