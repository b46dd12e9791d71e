#include "state/scene/scene.hpp"

#include <gtest/gtest.h>

#include "state/scene/components/transformation.hpp"
#include "state/scene/node_walk.hpp"

namespace tavik {
namespace {

TEST(SceneRender, NodesComeBeforeTheirInstancesAndAfterThemAtTheEnd) {
    Scene scene("s");
    std::vector<std::string> log;
    auto root = Node::create("root");
    auto child = Node::create("child");
    Node::add_child(root, child);
    scene.nodes.push_back(root);
    for (const auto& node : {root, child}) {
        std::string name = node.read()->name;
        node.write()->on_before_render.add([&log, name](Node&) { log.push_back("before " + name); });
        node.write()->on_after_render.add([&log, name](Node&) { log.push_back("after " + name); });
        auto inst = node.write()->add_instance(Instance::create("i", node, Transformation("t")));
        inst.write()->on_before_render.add([&log, name](Instance&) { log.push_back("before instance of " + name); });
        inst.write()->on_after_render.add([&log, name](Instance&) { log.push_back("after instance of " + name); });
    }
    scene.begin_render();
    scene.end_render();
    EXPECT_EQ(log, (std::vector<std::string>{"before root", "before instance of root", "before child",
                                             "before instance of child", "after instance of root", "after root",
                                             "after instance of child", "after child"}));
}

// The walks go down a chain of any depth with a stack of their own, each node
// before the ones below it; a node the filter refuses is left out with its subtree.
TEST(SceneWalks, ADeepChainIsWalkedInOrderAndAFilteredNodeTakesItsSubtree) {
    constexpr std::size_t depth = 5000;
    std::vector<NodeItem> chain{Node::create("0")};
    for (std::size_t i = 1; i < depth; ++i) {
        chain.push_back(Node::create(std::to_string(i)));
        chain[i - 1].write()->children.push_back(chain[i]);
    }
    const NodeItem beside = Node::create("beside");
    const std::vector<NodeItem> roots{chain[0], beside};
    for (const auto& walked : {Scene::collect_nodes_recursive(roots), node::collect_nodes_recursive(roots)}) {
        ASSERT_EQ(walked.size(), depth + 1);
        for (std::size_t i = 0; i < depth; ++i) ASSERT_TRUE(walked[i].same(chain[i])) << i;
        EXPECT_TRUE(walked.back().same(beside));
    }
    const auto filtered = Scene::collect_nodes_filtered(roots, [](const NodeItem& n) { return n.read()->name != "10"; });
    ASSERT_EQ(filtered.size(), 11u);
    EXPECT_TRUE(filtered.back().same(beside));
    // Taken apart from the bottom, so that no destructor goes down the chain.
    for (std::size_t i = depth; i-- > 0;) chain[i].write()->children.clear();
}

}  // namespace
}  // namespace tavik
