#include "state/scene/scene.hpp"

#include <gtest/gtest.h>

#include "state/scene/components/transformation.hpp"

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

}  // namespace
}  // namespace tavik
