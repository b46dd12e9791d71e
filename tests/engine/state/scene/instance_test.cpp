/*
 * Checks how an instance combines its own components with those of the node it belongs to, for
 * position, alpha and locking. instance::update runs the components, recomputes the world
 * transform and settles the dirty and changed flags, while instance::take_changes reports movement
 * of the instance or of nodes above it. The node is reached through the instance's parent link, so
 * a link that does not resolve leaves just the neutral defaults.
 */
#include "state/scene/instance.hpp"

#include <gtest/gtest.h>

#include "scene_test_components.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

using testing::make_alpha;
using testing::Recorder;
using testing::running;

// The node's sole component is a Transformation at the given position, so its effect on an
// instance is easy to read off.
NodeItem placed_node(glm::vec3 position) {
    auto node = Node::create("n");
    node.write()->add_component(ComponentItem::make_as<Transformation>("t", position, glm::vec3(0), glm::vec3(1)));
    return node;
}

TEST(Instance, NewInstanceRecomputesAtItsFirstUpdate) {
    auto node = placed_node({1, 0, 0});
    // The node contributes x = 1 and the instance's own transformation y = 2, so a world position
    // of (1, 2, 0) shows that both were applied.
    auto inst = node.write()->add_instance(Instance::create("i", node, Transformation("own", {0, 2, 0}, {}, {1, 1, 1})));
    EXPECT_TRUE(inst.read()->dirty);
    auto context = running();
    EXPECT_TRUE(instance::update(inst, context));
    auto i = inst.read();
    EXPECT_EQ(glm::vec3(i->world_transform[3]), glm::vec3(1, 2, 0));
    EXPECT_TRUE(i->changed);
    EXPECT_FALSE(i->dirty);
}

TEST(Instance, UnresolvedOrGoneNodeMeansOriginFullAlphaAndUnlocked) {
    auto node = placed_node({5, 0, 0});
    node.write()->settings.locked = true;
    auto inst = node.write()->add_instance(Instance::create("i", node, Transformation("own")));
    // The node still exists, at x = 5 and locked, but the link now names an id that finds nothing;
    // neither property may reach the instance.
    inst.write()->parent = NodeLink::id("node-uuid-not-loaded");
    auto i = inst.read();
    EXPECT_EQ(glm::vec3(instance::world_transform(*i)[3]), glm::vec3(0));
    EXPECT_FLOAT_EQ(instance::alpha(*i), 1.0f);
    EXPECT_FALSE(instance::is_locked(*i));
}

// Alpha of an instance: disabled Alpha components count for nothing, as on nodes.
TEST(Instance, AlphaTable) {
    struct AlphaSpec {
        float alpha;
        bool inherit;
        bool enabled;
    };
    struct Case {
        const char* what;
        std::vector<AlphaSpec> alphas;
        float expected;
    };
    const float node_alpha = 0.5f, color_alpha = 0.8f;
    // Enabled alphas multiply with the colour's alpha, and the last enabled one decides whether
    // the node's alpha joins in. Inheriting gives 0.8 * 0.25 * 0.5 = 0.1; not inheriting gives
    // 0.2. In the fourth row the disabled component would otherwise force the result to zero and
    // also cut off the node.
    const Case cases[] = {
        {"none: the node's alpha applies", {}, color_alpha * node_alpha},
        {"last does not inherit", {{0.5f, true, true}, {0.5f, false, true}}, color_alpha * 0.25f},
        {"last inherits", {{0.5f, false, true}, {0.5f, true, true}}, color_alpha * 0.25f * node_alpha},
        {"disabled ignored", {{0.5f, true, true}, {0.0f, false, false}}, color_alpha * 0.5f * node_alpha},
        {"only disabled: as none", {{0.0f, false, false}}, color_alpha * node_alpha},
    };
    for (const auto& c : cases) {
        auto node = Node::create("n");
        node.write()->add_component(make_alpha(node_alpha, true));
        auto inst = node.write()->add_instance(Instance::create("i", node, Transformation("t")));
        inst.write()->color.a = color_alpha;
        for (const auto& a : c.alphas) {
            auto item = make_alpha(a.alpha, a.inherit);
            item.write()->set_enabled(a.enabled);
            inst.write()->components.push_back(item);
        }
        EXPECT_FLOAT_EQ(instance::alpha(*inst.read()), c.expected) << c.what;
    }
}

// The instance's list changes while update is working through it. An insertion at the front shifts
// the later components by one, so a plain walk by index over the live list would meet "adder"
// twice.
TEST(Instance, ComponentsOfAPassRunOnceAndRemovalRequestsLeaveAfterIt) {
    std::vector<std::string> log;
    auto node = Node::create("n");
    auto inst = node.write()->add_instance(Instance::create("i", node, Transformation("t")));
    auto leaving = ComponentItem::make_as<Recorder>("leaving", &log);
    // Set before the update, yet the component still runs once in that pass; it is taken out
    // afterwards.
    leaving.write()->base_mut().remove_requested = true;
    // A weak link: the component lives in the instance, a strong one would keep both alive.
    const auto weak = inst.weak();
    auto adder = ComponentItem::make_as<Recorder>("adder", &log, [&log, weak](Recorder& self, const NodeItem&) {
        // The mark in extras limits the insertion to one, even if this component runs again.
        if (self.base().extras.find("done")) return;
        self.base_mut().extras.set_bool("done", true);
        auto guard = weak.lock().write();
        guard->components.insert(guard->components.begin(), ComponentItem::make_as<Recorder>("added", &log));
    });
    inst.write()->components.push_back(leaving);
    inst.write()->components.push_back(adder);
    auto context = running();
    instance::update(inst, context);
    // "added" is missing here because a component inserted during a pass waits for a later one.
    EXPECT_EQ(log, (std::vector<std::string>{"leaving", "adder"}));
    std::vector<std::string> names;
    for (const auto& c : inst.read()->components) names.push_back(c.read()->name());
    // "added" keeps its place at the front, and "leaving" is gone.
    EXPECT_EQ(names, (std::vector<std::string>{"added", "t", "adder"}));
}

TEST(Instance, TakeChangesClearsOwnFlagsAndSeesAMovedAncestor) {
    auto root = placed_node({0, 0, 0});
    auto node = Node::create("child");
    Node::add_child(root, node);
    auto inst = node.write()->add_instance(Instance::create("i", node, Transformation("t")));
    // A new Transformation starts out changed. Without this clearing, the root's flag would keep
    // the second take_changes below true.
    component::as<Transformation>(*component::find_first<Transformation>(root.read()->components).write())
        ->clear_changed();
    EXPECT_TRUE(instance::take_changes(*inst.write())) << "its own new transformation";
    EXPECT_FALSE(instance::take_changes(*inst.write()));
    // The child node has no Transformation of its own, so the move has to be noticed two levels
    // up, at the root.
    component::as<Transformation>(*component::find_first<Transformation>(root.read()->components).write())
        ->translate({1, 0, 0});
    EXPECT_TRUE(instance::take_changes(*inst.write()));
    EXPECT_TRUE(instance::take_changes(*inst.write())) << "the ancestor's flag is read, not cleared";
}

}  // namespace
}  // namespace tavik
