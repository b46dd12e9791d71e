/*
 * Runs Node::update over small trees and checks what each pass runs, recomputes and reports. An
 * update calls a node's before-observers, its enabled components, then its children and last its
 * after-observers, while placement, lock and alpha are handed down to the instances. Recorder
 * components write their names to a shared log, which shows the order of the calls. Change flags
 * carry work from one update to the next, so tests first let a tree settle, clear the flags by
 * hand, make one change and update again. Components reach their own node through its lock while
 * they run, so tests with such actions also show that the walk has let go of it.
 */
#include <gtest/gtest.h>

#include "scene_test_components.hpp"
#include "helper/math.hpp"
#include "state/scene/components/look_at.hpp"
#include "state/scene/components/morph_target.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

using testing::Recorder;
using testing::running;
using testing::TestAnimation;

std::vector<std::string> component_names(const NodeItem& n) {
    std::vector<std::string> names;
    for (const auto& c : n.read()->components) names.push_back(c.read()->name());
    return names;
}

// Recorders keep the address of log, so tests clear the log between updates and leave the vector
// itself in place.
struct UpdatePass : ::testing::Test {
    NodeItem node = Node::create("node");
    std::vector<std::string> log;
    // The returned handle shares the component with the node's list, so a test can disable it or
    // ask for its removal after adding it.
    ComponentItem add(const std::string& name, Recorder::Action action = {}) {
        auto c = ComponentItem::make_as<Recorder>(name, &log, std::move(action));
        node.write()->add_component(c);
        return c;
    }
    void run() {
        auto context = running();
        Node::update(node, context);
    }
};

TEST_F(UpdatePass, OnlyEnabledComponentsRunEachLentOutOfTheList) {
    std::vector<std::string> seen;
    auto a = add("A");
    a.write()->set_enabled(false);
    // The action locks the node for reading from inside the update, which works because the pass
    // holds no write lock on the node while a component runs. B does not find itself in the list:
    // it is taken out for the length of its own update and put back afterwards in its old place.
    add("B", [&seen](Recorder&, const NodeItem& n) { seen = {}; for (auto& c : n.read()->components) seen.push_back(c.read()->name()); });
    run();
    EXPECT_EQ(log, (std::vector<std::string>{"B"}));
    // A is disabled, so it stays in the list and is all that B sees.
    EXPECT_EQ(seen, (std::vector<std::string>{"A"}));
    EXPECT_EQ(component_names(node), (std::vector<std::string>{"A", "B"}));

    log.clear();
    UpdateContext still;  // run mode 0: nothing runs
    Node::update(node, still);
    EXPECT_TRUE(log.empty());
}

// A component that changes its node's list during its own update: every
// component of the pass runs exactly once, whatever the merge does.
TEST_F(UpdatePass, ComponentAddedDuringAnUpdateJoinsWithoutRepeatsOrSkips) {
    // Before the pass the list is X, Y, Z, W. The two cases differ in where X puts D, and so in
    // the end of the list at which D must turn up once the lent components are back.
    struct Case {
        const char* what;
        bool insert_at_front;
        std::vector<std::string> list_after;
    };
    const Case cases[] = {
        {"placed in the first half: merged at the front", true, {"D", "X", "Y", "Z", "W"}},
        {"placed at the end: merged at the back", false, {"X", "Y", "Z", "W", "D"}},
    };
    for (const auto& c : cases) {
        // A new node drops the components of the case before, and add() puts the next ones on
        // whichever node the member holds.
        node = Node::create("node");
        log.clear();
        std::vector<std::string>* shared_log = &log;
        add("X", [&, front = c.insert_at_front, shared_log](Recorder& self, const NodeItem& n) {
            // The mark in extras survives between updates, so X adds D in the first pass and does
            // nothing in the second.
            if (self.base().extras.find("done")) return;
            self.base_mut().extras.set_bool("done", true);
            auto d = ComponentItem::make_as<Recorder>("D", shared_log);
            // The write lock is taken on the very node being updated, so the list can change under
            // the pass that is working through it.
            auto guard = n.write();
            if (front)
                guard->components.insert(guard->components.begin(), d);
            else
                guard->components.push_back(d);
        });
        add("Y");
        add("Z");
        add("W");
        run();
        // D is missing from this log: a component that joins during a pass waits for the next one,
        // wherever it was inserted.
        EXPECT_EQ(log, (std::vector<std::string>{"X", "Y", "Z", "W"})) << c.what;
        EXPECT_EQ(component_names(node), c.list_after) << c.what;
        log.clear();
        run();
        EXPECT_EQ(log.size(), 5u) << c.what << ": D runs from the next frame on";
    }
}

TEST_F(UpdatePass, ComponentRemovedByAnotherDuringThePassStaysRemoved) {
    // The action captures this handle by reference. It is still empty when X is added and is
    // filled by add("Z") before the update runs.
    ComponentItem victim;
    add("X", [&victim](Recorder&, const NodeItem& n) {
        // The id is read in a statement of its own, so the guard on Z is gone before the node
        // removes it.
        const std::uint32_t victim_id = victim.read()->id();
        n.write()->remove_component(victim_id);
    });
    add("Y");
    victim = add("Z");
    run();
    // X runs before Z has had its turn, so Z neither runs in this pass nor returns when the pass
    // puts the list back together.
    EXPECT_EQ(log, (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(component_names(node), (std::vector<std::string>{"X", "Y"}));
}

TEST_F(UpdatePass, RemovalRequestRunsOnceMoreThenRemovesAndDirtiesInstances) {
    auto inst = node.write()->add_instance(Instance::create("i", node, Transformation("t")));
    auto leaving = add("leaving");
    add("staying");
    run();
    // Cleared by hand after the first update, so a true flag at the end can come from the second
    // one alone.
    inst.write()->changed = false;
    log.clear();
    // The request does not cut the component off at once: it gets one more update, seen in the log
    // below, and leaves the list in the same pass.
    leaving.write()->base_mut().remove_requested = true;
    run();
    EXPECT_EQ(log, (std::vector<std::string>{"leaving", "staying"}));
    EXPECT_EQ(component_names(node), (std::vector<std::string>{"staying"}));
    EXPECT_TRUE(inst.read()->changed) << "the removal dirtied the instance, so it recomputed";
}

// A node whose components have nothing to run (a Transformation's hooks are
// empty) is settled without a pass; a removal request still takes effect.
TEST_F(UpdatePass, RemovalRequestOfAStillNodesComponentStillRemovesIt) {
    auto inst = node.write()->add_instance(Instance::create("i", node, Transformation("it")));
    auto place = ComponentItem::make_as<Transformation>("place");
    node.write()->add_component(place);
    // These updates use up the changes that come with a new node, instance and Transformation, so
    // the node is still when the request is made.
    run();
    run();
    inst.write()->changed = false;
    place.write()->base_mut().remove_requested = true;
    run();
    EXPECT_TRUE(node.read()->components.empty());
    EXPECT_TRUE(inst.read()->changed) << "the removal dirtied the instance, so it recomputed";
}

TEST_F(UpdatePass, ObserversBracketTheWholeSubtree) {
    auto child = Node::create("child");
    Node::add_child(node, child);
    child.write()->add_component(ComponentItem::make_as<Recorder>("child component", &log));
    add("own component");
    node.write()->on_before_update.add([this](Node&) { log.push_back("before"); });
    node.write()->on_after_update.add([this](Node&) { log.push_back("after"); });
    run();
    // The child's component runs after the node's own and before the node's after-observers, so
    // those can rely on a finished subtree.
    EXPECT_EQ(log, (std::vector<std::string>{"before", "own component", "child component", "after"}));
}

TEST(NodeUpdate, ReportsRemovalRequestsAndSkinnedNodesDepthFirst) {
    auto root = Node::create("root");
    auto a = Node::create("A");
    auto b = Node::create("B");
    Node::add_child(root, a);
    Node::add_child(a, b);
    a.write()->skin_joints.push_back(RefOrValue<NodeItem>::value(b));
    b.write()->remove_requested = true;
    auto context = running();
    // The requests and skinned nodes are gathered from all levels into one result: B sits two
    // levels below the root and its id still arrives there. A is listed because it has skin
    // joints, and same() compares the handle's identity, not its contents.
    auto result = Node::update(root, context);
    EXPECT_EQ(result.removed_ids, (std::vector<std::uint32_t>{b.read()->id}));
    ASSERT_EQ(result.skinned.size(), 1u);
    EXPECT_TRUE(result.skinned[0].same(a));
}

// Each instance counts its own visits through an observer that runs when the update reaches it.
// The instances vector follows the order of adding, so tests can pick out instances by position.
struct InstanceVisits : ::testing::Test {
    NodeItem node = Node::create("n");
    std::vector<InstanceItem> instances;
    int visits = 0;
    void make(int count) {
        for (int i = 0; i < count; ++i) {
            auto inst = node.write()->add_instance(Instance::create("i", node, Transformation("t")));
            inst.write()->on_before_update.add([this](Instance&) { ++visits; });
            instances.push_back(inst);
        }
    }
    void run() {
        auto context = running();
        Node::update(node, context);
    }
};

TEST_F(InstanceVisits, LazyNodesVisitOnlyDirtyInstancesAfterAnAddition) {
    make(5);
    node.write()->lazy_instance_update = true;
    // Adding instances raises this flag, so it is lowered here. The five new instances are then
    // left alone by a lazy node, which gives zero visits.
    node.write()->instances_added = false;
    run();
    EXPECT_EQ(visits, 0);
    // New instances start dirty. Clearing them all and marking two makes the expected count 2 of
    // 5.
    for (auto& i : instances) i.write()->dirty = false;
    instances[1].write()->dirty = true;
    instances[3].write()->dirty = true;
    node.write()->instances_added = true;
    run();
    EXPECT_EQ(visits, 2);

    // The visit spent the addition: until more come, dirty instances wait.
    EXPECT_FALSE(node.read()->instances_added);
    for (auto& i : instances) i.write()->dirty = true;
    run();
    EXPECT_EQ(visits, 2);
    make(1);
    run();
    // The five instances marked dirty above were still waiting, and the new one is dirty from the
    // start. Adding it raised instances_added, so all six are visited at once.
    EXPECT_EQ(visits, 2 + 6);
}

// The list of changed instances the renderer takes stays bounded when nobody
// takes it: past one entry per instance it gives way to a whole rebuild.
TEST_F(InstanceVisits, ChangedInstancesAreListedUntilTheListWouldOutgrowTheInstances) {
    make(3);
    // While a whole rebuild is due, noted positions are not listed, as the last step below shows.
    // The flag therefore has to be down before the first note.
    node.write()->instances_changed = false;
    // Three notes fill the list to the number of instances. Position 2 appears twice, because
    // repeats are kept and count towards the limit.
    for (std::size_t position : {2u, 0u, 2u}) node.write()->note_instance_changed(position);
    EXPECT_EQ(node.read()->changed_instances, (std::vector<std::size_t>{2, 0, 2}));
    EXPECT_FALSE(node.read()->instances_changed);
    // The fourth note would exceed three instances, so the list is emptied and the flag for a
    // whole rebuild is raised in its place.
    node.write()->note_instance_changed(1);
    EXPECT_TRUE(node.read()->changed_instances.empty());
    EXPECT_TRUE(node.read()->instances_changed);
    node.write()->note_instance_changed(1);  // a whole rebuild is due anyway
    EXPECT_TRUE(node.read()->changed_instances.empty());
}

TEST_F(InstanceVisits, TenRecomputedInstancesAskForARebuildNineDoNot) {
    make(9);
    // Adding instances can leave the flag up, so it is lowered to make sure that the update is
    // what decides it.
    node.write()->instances_changed = false;
    run();
    EXPECT_FALSE(node.read()->instances_changed);
    make(1);
    // The earlier update used up the first nine. Marking them again together with the new one
    // brings the count to ten, the smallest that asks for a rebuild.
    for (auto& i : instances) i.write()->dirty = true;
    node.write()->instances_changed = false;
    run();
    EXPECT_TRUE(node.read()->instances_changed);
}

// A node's own change flags are spent after its update; otherwise its
// instances would recompute in every frame.
TEST_F(InstanceVisits, MovedNodeRecomputesItsInstancesOnceNotEveryFrame) {
    node.write()->add_component(ComponentItem::make_as<Transformation>("place"));
    make(1);
    run();
    instances[0].write()->changed = false;  // as the renderer does after uploading
    run();
    EXPECT_FALSE(instances[0].read()->changed) << "nothing moved";

    {
        // The guard must end with this block, because the update that follows locks the same
        // component.
        auto t = component::find_first<Transformation>(node.read()->components).write();
        component::as<Transformation>(*t)->translate({1, 0, 0});
    }
    run();
    EXPECT_TRUE(instances[0].read()->changed);
    // Column 3 of the matrix holds the translation, so its x is the distance moved.
    EXPECT_FLOAT_EQ(instances[0].read()->world_transform[3].x, 1.0f);
    instances[0].write()->changed = false;
    run();
    EXPECT_FALSE(instances[0].read()->changed);
}

// Stands in for the Animation component a look-at feeds.
struct AimedAnimation final : Component, LookAtAnimationRole {
    // The id in this header is what the look-at stores to find the animation among its node's
    // components.
    ComponentBase header = ComponentBase::create("aim", "Animation", "A");
    // These two record what the look-at sent: how often it called play and the last rotation it
    // passed. The rotation stays empty until the first call, which tells "never fed" from a fed
    // identity.
    int plays = 0;
    std::optional<glm::quat> rotation;
    const ComponentBase& base() const override { return header; }
    ComponentBase& base_mut() override { return header; }
    std::string_view tag_name() const override { return "Animation"; }
    AnimationLayerType animation_layer_type() const override { return AnimationLayerType::AdditiveComponentAbsolute; }
    void play() override { ++plays; }
    void set_first_channel_rotation(const glm::quat& q) override { rotation = q; }
};

// model (a model root) > neck (with a look-at aiming its head) > head, each
// placed by a Transformation and drawn by one instance. Every update below
// reads its ancestors; a lock taken again on a node the walk still held
// would end the test program.
struct ThreeLevels : ::testing::Test {
    NodeItem model = placed("model", {1, 0, 0});
    NodeItem neck = placed("neck", {0, 2, 0});
    NodeItem head = placed("head", {0, 0, 3});
    ComponentItem aim = ComponentItem::make_as<AimedAnimation>();

    // Static, because the member initialisers above call it before the fixture is fully built. The
    // instance's own Transformation adds no offset, so an instance is drawn exactly where its node
    // stands.
    static NodeItem placed(const std::string& name, glm::vec3 position) {
        auto node = Node::create(name);
        node.write()->add_component(ComponentItem::make_as<Transformation>("t", position, glm::vec3(0), glm::vec3(1)));
        node.write()->add_instance(Instance::create("i", node, Transformation("it")));
        return node;
    }
    ThreeLevels() {
        model.write()->model_root = true;
        Node::add_child(model, neck);
        Node::add_child(neck, head);
        auto look = ComponentItem::make_as<LookAt>("look");
        {
            auto guard = look.write();
            auto* l = component::as<LookAt>(*guard);
            l->target_joint_item = RefOrValue<NodeItem>::value(head);
            l->animation_id = aim.read()->id();
            // Identity rest rotations leave the computed aim as it is, so the test can compare the
            // direction directly.
            l->rest_rotation = l->rest_rotation_inverse = math::identity_quat;
            // The head stands at (1, 0, 0) + (0, 2, 0) + (0, 0, 3) = (1, 2, 3). The target shares
            // its y and z and lies 10 further in x, so the aim is exactly +x.
            l->target_pos = {11, 2, 3};
        }
        neck.write()->add_component(aim);
        neck.write()->add_component(look);
    }
    static glm::vec3 drawn_at(const NodeItem& node) {
        // Copying the handle lets the guard on the node end here, before the instance is locked on
        // the next line.
        InstanceItem instance = node.read()->instances.at(0);
        return glm::vec3(instance.read()->world_transform[3]);
    }
    void run() {
        auto context = running();
        Node::update(model, context);
    }
};

TEST_F(ThreeLevels, InstancesAndALookAtReadTheirAncestorsWhileTheTreeUpdates) {
    run();
    EXPECT_EQ(drawn_at(model), glm::vec3(1, 0, 0));
    EXPECT_EQ(drawn_at(neck), glm::vec3(1, 2, 0));
    EXPECT_EQ(drawn_at(head), glm::vec3(1, 2, 3));
    {
        auto guard = aim.read();
        const auto* fed = dynamic_cast<const AimedAnimation*>(guard.get());
        EXPECT_EQ(fed->plays, 1);
        // A failed assertion leaves the test before the empty optional would be dereferenced.
        ASSERT_TRUE(fed->rotation);
        // An unturned head looks along -z, so turning that vector by the fed rotation must give
        // (1, 0, 0).
        const glm::vec3 forward = *fed->rotation * glm::vec3(0, 0, -1);
        EXPECT_NEAR(forward.x, 1.0f, 1e-5f) << "the head at (1, 2, 3) looks along +x at (11, 2, 3)";
    }

    // Moving the root moves every instance below it in the next frame, once.
    {
        auto t = component::find_first<Transformation>(model.read()->components).write();
        // translate adds to the position: the model goes from (1, 0, 0) to (1, 0, -3), and the
        // head's z becomes 3 - 3 = 0.
        component::as<Transformation>(*t)->translate({0, 0, -3});
    }
    for (const auto& node : {model, neck, head}) node.read()->instances.at(0).write()->changed = false;
    run();
    EXPECT_EQ(drawn_at(model), glm::vec3(1, 0, -3));
    EXPECT_EQ(drawn_at(neck), glm::vec3(1, 2, -3));
    EXPECT_EQ(drawn_at(head), glm::vec3(1, 2, 0));
    // With the flags lowered again, the next update must leave them down, or instances would be
    // uploaded in every frame.
    for (const auto& node : {model, neck, head}) node.read()->instances.at(0).write()->changed = false;
    run();
    for (const auto& node : {model, neck, head})
        EXPECT_FALSE(node.read()->instances.at(0).read()->changed) << node.read()->name << " did not move again";
}

// What the walk hands down besides the placement: a lock and an alpha above.
TEST_F(ThreeLevels, ALockAndAnAlphaAboveReachTheInstancesBelow) {
    // Fetches the handle anew at each use, so no guard on the node or the instance is carried over
    // into an update.
    const auto head_instance = [this] { return head.read()->instances.at(0); };
    run();
    run();
    head_instance().write()->changed = false;
    model.write()->settings.locked = true;
    // The lock is set two levels above the instance. It must arrive as locked_in_hierarchy and
    // also mark the instance changed, although its placement is the same.
    run();
    EXPECT_TRUE(head_instance().read()->locked_in_hierarchy);
    EXPECT_TRUE(head_instance().read()->changed);

    head_instance().write()->changed = false;
    auto alpha = testing::make_alpha(0.5f, true);
    component::as<Alpha>(*alpha.write())->changed = true;  // as an edit of its value leaves it
    neck.write()->add_component(alpha);
    run();
    // The head has no alpha of its own, so the neck's 0.5 reaches its instance unchanged.
    EXPECT_FLOAT_EQ(head_instance().read()->world_alpha, 0.5f);
    EXPECT_TRUE(head_instance().read()->changed);
    head_instance().write()->changed = false;
    run();
    EXPECT_FALSE(head_instance().read()->changed) << "the alpha's change is spent after one frame";

    // Unlocking has to travel down as well, so the state is worked out again and does not stick
    // once set.
    model.write()->settings.locked = false;
    run();
    EXPECT_FALSE(head_instance().read()->locked_in_hierarchy);
}

TEST(NodeRemoval, RemovedSubtreeIsReleasedAndFreedOnceHandlesGo) {
    auto root = Node::create("root");
    // Weak handles watch the objects without keeping them alive, so after the block they tell
    // whether anything else still does.
    WeakShared<Node> weak_child, weak_grandchild, weak_leaf;
    WeakShared<Instance> weak_instance;
    WeakShared<Component> weak_component;
    std::uint32_t grandchild_id = 0;
    {
        auto child = Node::create("child");
        auto grandchild = Node::create("grandchild");
        auto leaf = Node::create("leaf");
        Node::add_child(root, child);
        Node::add_child(child, grandchild);
        Node::add_child(grandchild, leaf);
        // A skin naming an ancestor would otherwise keep the subtree alive.
        leaf.write()->skin_joints.push_back(RefOrValue<NodeItem>::value(grandchild));
        auto inst = leaf.write()->add_instance(Instance::create("i", leaf, Transformation("t")));
        auto component = ComponentItem::make_as<Transformation>("c");
        grandchild.write()->add_component(component);
        weak_child = child.weak();
        weak_grandchild = grandchild.weak();
        weak_leaf = leaf.weak();
        weak_instance = inst.weak();
        weak_component = component.weak();
        grandchild_id = grandchild.read()->id;

        // Called on the root for a node two levels down: the search goes through the whole subtree
        // and returns whether it found the id.
        EXPECT_TRUE(root.write()->remove_descendant(grandchild_id));
        EXPECT_TRUE(child.read()->children.empty());
        // The local handles still keep these nodes alive, so the emptied lists show that removal
        // itself cuts the links to parent, components and instances, down to the leaf. That breaks
        // the cycle of grandchild, leaf and the leaf's skin joint.
        auto g = grandchild.read();
        EXPECT_TRUE(g->parent.is_none());
        EXPECT_TRUE(g->components.empty());
        EXPECT_TRUE(leaf.read()->instances.empty());
        // The id is no longer below the root, so a second removal finds nothing and returns false.
        EXPECT_FALSE(root.write()->remove_descendant(grandchild_id));
    }
    // The root still owns the child, so it outlives its local handle, whereas the removed part has
    // no owner left.
    EXPECT_FALSE(weak_child.expired()) << "still under the root";
    EXPECT_TRUE(weak_grandchild.expired());
    EXPECT_TRUE(weak_leaf.expired());
    EXPECT_TRUE(weak_instance.expired());
    EXPECT_TRUE(weak_component.expired());
}

TEST(NodeRemoval, NotifyReachesNodeThenInstancesThenChildren) {
    std::vector<std::string> log;
    auto root = Node::create("root");
    auto child = Node::create("child");
    Node::add_child(root, child);
    root.write()->add_component(ComponentItem::make_as<Recorder>("root", &log));
    auto inst = root.write()->add_instance(Instance::create("i", root, Transformation("t")));
    inst.write()->components.push_back(ComponentItem::make_as<Recorder>("instance", &log));
    child.write()->add_component(ComponentItem::make_as<Recorder>("child", &log));
    // This node was never part of the tree. The call just announces it, and each Recorder logs its
    // own name followed by the announced id.
    auto removed = Node::create("removed");
    std::string suffix = " heard removal of " + std::to_string(removed.read()->id);
    Node::notify_node_removed(root, removed);
    EXPECT_EQ(log, (std::vector<std::string>{"root" + suffix, "instance" + suffix, "child" + suffix}));
}

TEST(NodeAnimations, StopAndPlayReachEveryAnimationBelow) {
    auto root = Node::create("root");
    auto child = Node::create("child");
    Node::add_child(root, child);
    auto a = ComponentItem::make_as<TestAnimation>("a");
    auto b = ComponentItem::make_as<TestAnimation>("b");
    root.write()->add_component(a);
    child.write()->add_component(b);
    root.read()->play_animations_recursive();
    EXPECT_TRUE(component::as<TestAnimation>(*a.read())->playing);
    EXPECT_TRUE(component::as<TestAnimation>(*b.read())->playing);
    root.read()->stop_animations();
    EXPECT_FALSE(component::as<TestAnimation>(*b.read())->playing);
    // A node with no components and no children must simply have nothing to stop.
    Node::create("leaf").read()->stop_animations();
}

TEST(NodeMorphTargets, WeightsSortedStablyByTargetId) {
    auto node = Node::create("n");
    EXPECT_FALSE(node.read()->morph_target_weights());
    // Added in the order 2, 0, 1, 1 and expected in the order 0, 1, 1, 2. The two weights for
    // target 1 keep their order of adding, 0.25 before 0.75, and neither replaces the other, so
    // three targets give four weights.
    for (auto [target, weight] : {std::pair{2u, 0.5f}, {0u, 1.0f}, {1u, 0.25f}, {1u, 0.75f}})
    {
        auto item = ComponentItem::make_as<MorphTarget>("morph", target);
        component::as<MorphTarget>(*item.write())->set_weight(weight);
        node.write()->add_component(item);
    }
    EXPECT_EQ(*node.read()->morph_target_weights(), (std::vector<float>{1.0f, 0.25f, 0.75f, 0.5f}));
}

// root > branch > leaf, each placed by a Transformation and drawn by one
// instance, updated until nothing is left to do. A tree left still is not
// walked again: every kind of change below must still reach the next update.
struct SettledTree {
    // All three stand at the origin, so whatever offset a later check reads comes entirely from
    // the move made in that test.
    NodeItem root = placed("root");
    NodeItem branch = placed("branch");
    NodeItem leaf = placed("leaf");
    std::vector<std::string> log;

    static NodeItem placed(const std::string& name) {
        auto node = Node::create(name);
        node.write()->add_component(ComponentItem::make_as<Transformation>("t"));
        node.write()->add_instance(Instance::create("i", node, Transformation("it")));
        return node;
    }
    static InstanceItem instance_of(const NodeItem& node) { return node.read()->instances.at(0); }
    static void translate(const ComponentItem& item, glm::vec3 by) {
        auto guard = item.write();
        component::as<Transformation>(*guard)->translate(by);
    }
    NodeUpdateResult run(std::uint8_t run_mode = 1) {
        UpdateContext context;
        context.run_mode = run_mode;
        return Node::update(root, context);
    }
    // Three updates use up the changes from building the tree. Lowering the flags then writes to
    // the instances, so one more update follows: it lets the tree come to rest after those writes
    // and would raise a flag again if something were still moving.
    void settle(std::uint8_t run_mode = 1) {
        for (int i = 0; i < 3; ++i) run(run_mode);
        for (const auto& node : {root, branch, leaf}) instance_of(node).write()->changed = false;
        run(run_mode);
    }
    SettledTree() {
        Node::add_child(root, branch);
        Node::add_child(branch, leaf);
    }
};

// Joins the test base with the tree, so that tests can use a tree as their own members while the
// case table below builds separate ones.
struct StillTree : ::testing::Test, SettledTree {};

TEST_F(StillTree, EveryChangeBelowASettledTreeReachesTheNextUpdate) {
    // A case makes one change to a settled tree and then checks the tree and the result of the
    // single update that follows.
    struct Case {
        const char* what;
        std::function<void(SettledTree&)> change;
        std::function<void(SettledTree&, const NodeUpdateResult&)> check;
    };
    const auto leaf_instance_changed = [](SettledTree& t, const NodeUpdateResult&) {
        EXPECT_TRUE(instance_of(t.leaf).read()->changed);
    };
    const Case cases[] = {
        {"the leaf's Transformation moves",
         [](SettledTree& t) { translate(component::find_first<Transformation>(t.leaf.read()->components), {1, 0, 0}); },
         [](SettledTree& t, const NodeUpdateResult&) {
             EXPECT_FLOAT_EQ(instance_of(t.leaf).read()->world_transform[3].x, 1.0f);
         }},
        {"the root's Transformation moves",
         [](SettledTree& t) { translate(component::find_first<Transformation>(t.root.read()->components), {0, 2, 0}); },
         [](SettledTree& t, const NodeUpdateResult&) {
             // The root's move passes two levels, and neither branch nor leaf was touched itself.
             EXPECT_FLOAT_EQ(instance_of(t.leaf).read()->world_transform[3].y, 2.0f);
         }},
        {"the leaf instance's own Transformation moves",
         [](SettledTree& t) {
             translate(component::find_first<Transformation>(instance_of(t.leaf).read()->components), {0, 0, 3});
         },
         [](SettledTree& t, const NodeUpdateResult&) {
             EXPECT_FLOAT_EQ(instance_of(t.leaf).read()->world_transform[3].z, 3.0f);
         }},
        {"the leaf instance is marked dirty", [](SettledTree& t) { instance_of(t.leaf).write()->dirty = true; },
         leaf_instance_changed},
        {"the root is locked", [](SettledTree& t) { t.root.write()->settings.locked = true; },
         [](SettledTree& t, const NodeUpdateResult&) {
             EXPECT_TRUE(instance_of(t.leaf).read()->locked_in_hierarchy);
         }},
        {"a component with work joins the leaf",
         [](SettledTree& t) { t.leaf.write()->add_component(ComponentItem::make_as<Recorder>("late", &t.log)); },
         [](SettledTree& t, const NodeUpdateResult&) { EXPECT_EQ(t.log, (std::vector<std::string>{"late"})); }},
        {"an observer joins the leaf",
         [](SettledTree& t) {
             t.leaf.write()->on_after_update.add([&t](Node&) { t.log.push_back("observed"); });
         },
         [](SettledTree& t, const NodeUpdateResult&) { EXPECT_EQ(t.log, (std::vector<std::string>{"observed"})); }},
        {"a child joins the leaf", [](SettledTree& t) { Node::add_child(t.leaf, placed("sprout")); },
         [](SettledTree& t, const NodeUpdateResult&) {
             // The leaf had no children, so the new one is at position 0, and its instance must be
             // computed in the update right after it joins.
             EXPECT_TRUE(instance_of(t.leaf.read()->children.at(0)).read()->changed);
         }},
        {"the leaf asks to be removed", [](SettledTree& t) { t.leaf.write()->remove_requested = true; },
         [](SettledTree& t, const NodeUpdateResult& result) {
             EXPECT_EQ(result.removed_ids, (std::vector<std::uint32_t>{t.leaf.read()->id}));
         }},
        {"a component of the leaf asks to go",
         [](SettledTree& t) {
             // The Transformation is the leaf's sole component and has no work to do in an update,
             // so the request itself has to wake the tree.
             auto c = component::find_first<Transformation>(t.leaf.read()->components);
             c.write()->base_mut().remove_requested = true;
         },
         [](SettledTree& t, const NodeUpdateResult&) { EXPECT_TRUE(t.leaf.read()->components.empty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own tree, so no change or log entry is left over from the case
        // before.
        SettledTree tree;
        tree.settle();
        // Must hold before the change is made: with a flag still raised, the checks for a changed
        // instance would pass without the update doing anything.
        ASSERT_FALSE(instance_of(tree.leaf).read()->changed) << "a settled tree recomputes nothing";
        c.change(tree);
        // Exactly one update runs, so a change noticed a frame late fails the case.
        const NodeUpdateResult result = tree.run();
        c.check(tree, result);
    }
}

// A component with work waits while nothing runs; the tree that was still
// then is not still once the world runs.
TEST_F(StillTree, ARunModeChangeWakesASettledTree) {
    leaf.write()->add_component(ComponentItem::make_as<Recorder>("worker", &log));
    // In run mode 0 the tree comes to rest although the Recorder has never run. Nothing in the
    // tree changes after this, just the mode of the next update.
    settle(0);
    EXPECT_TRUE(log.empty());
    run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"worker"}));
}

// A node moved under another parent follows its new ancestors.
TEST_F(StillTree, AMovedSubtreeFollowsItsNewParent) {
    NodeItem other = placed("other");
    translate(component::find_first<Transformation>(other.read()->components), {5, 0, 0});
    UpdateContext context;
    context.run_mode = 1;
    // This uses up the move to x = 5 before the leaf arrives, so the leaf must take over a
    // placement that is no longer marked as new.
    Node::update(other, context);
    settle();
    // The leaf has settled under the branch. From here on it is reached through other, so updating
    // other alone has to move it.
    Node::set_parent(leaf, other);
    translate(component::find_first<Transformation>(other.read()->components), {1, 0, 0});
    Node::update(other, context);
    // The new parent's 5 + 1 with the leaf's own 0 gives 6. Following just the last move would
    // give 1.
    EXPECT_FLOAT_EQ(instance_of(leaf).read()->world_transform[3].x, 6.0f);
}

}  // namespace
}  // namespace tavik
