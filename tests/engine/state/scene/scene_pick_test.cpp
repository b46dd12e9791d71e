/*
 * Checks which nodes a ray hits, in what order, and how much of the scene is read again from one
 * pick to the next. Most tests place squares along -z and send one ray down that axis, so the
 * depth of a square is the distance to expect. Two paths are covered: pick_meshes works on a list
 * of nodes handed to it, and pick_first_node_at searches the whole scene through its pick index.
 * The same table of rules runs through both. The index tests pick once to fill the index, change
 * something, then pick again and compare the result and, in some, the count of subtrees read.
 */
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/intersect.hpp>

#include "engine/state/scene/scene_fakes.hpp"
#include "state/scene/components/component_roles.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"

namespace tavik {
namespace {

using testing::FakeMesh;
using testing::Log;
using ::testing::ElementsAre;

// A square of side 2 in the mesh's xy plane, facing +z.
std::vector<glm::vec3> square() {
    // Both triangles run counter-clockwise as seen from +z, which makes +z their normal. Their
    // shared diagonal passes through the centre, so the usual ray meets both at one distance.
    return {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
}
// A closed box from -1 to 1: the square at z = 1 facing +z and at z = -1 facing -z.
std::vector<glm::vec3> box() {
    // A ray along z can meet only these two faces, so the four sides are left out. The far face
    // lists its corners the other way round, which turns its normal to -z.
    return {{-1, -1, 1},  {1, -1, 1},  {1, 1, 1},   {-1, -1, 1},  {1, 1, 1},   {-1, 1, 1},
            {-1, -1, -1}, {1, 1, -1},  {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}};
}

// The direction has length one, so a distance along it is a depth in world units.
const Ray down_the_z_axis{glm::vec3(0.0f), glm::vec3(0, 0, -1)};

// The meshes keep a pointer to log, so log is declared before the scene and therefore destroyed
// after it. For the same reason a Picking must stay where it was built once a mesh has been added.
struct Picking {
    Log log;
    Scene scene{"pick"};

    // A mesh node with one instance placed by `world`.
    NodeItem add(const std::string& name, const glm::mat4& world, std::vector<glm::vec3> corners = square(),
                 bool bbox_first = false) {
        NodeItem node = scene.add_empty_node(name);
        node.write()->add_component(ComponentItem::make_as<FakeMesh>(std::move(corners), &log));
        // Written for every node, because the setting is not off by itself:
        // ABoxFromAMeshResourceWrittenAfterAPickIsReadAgain finds it on without having set it.
        node.write()->settings.pick_bbox_first = bbox_first;
        // The world transform is written straight into the instance. No scene update runs in these
        // tests, so nothing has to be derived from a parent.
        InstanceItem instance = node.write()->add_instance(Instance::create_empty(name, node));
        instance.write()->world_transform = world;
        return node;
    }
    InstanceItem instance(const NodeItem& node) { return node.read()->instances[0]; }
    std::vector<PickHit> pick(const PickOptions& options = {}, const PickFilter& filter = {}) {
        // The list of mesh nodes is collected anew for each pick, so nodes added or moved in
        // between are in it.
        return scene.pick_meshes(Scene::collect_mesh_nodes_recursive(scene.nodes), down_the_z_axis, options, filter);
    }
};

std::vector<std::string> names(const std::vector<PickHit>& hits) {
    std::vector<std::string> out;
    for (const auto& hit : hits) out.push_back(hit.node.read()->name);
    return out;
}

// The depth is negated: at_depth(10) puts the mesh at z = -10, ten units along the ray.
glm::mat4 at_depth(float z) { return glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -z)); }

TEST(Picking, ExactHitsAreSortedNearestFirstAndMatchTheAnalyticAnswer) {
    Picking p;
    NodeItem far = p.add("far", at_depth(10.0f));
    // Tilted by 30 degrees about x, two units in front of the origin.
    glm::mat4 tilted = glm::rotate(at_depth(2.0f), glm::radians(30.0f), glm::vec3(1, 0, 0));
    // Added after the farther square, so its first place in the result comes from sorting and not
    // from the order of adding.
    p.add("tilted", tilted);

    std::vector<PickHit> hits = p.pick();
    ASSERT_THAT(names(hits), ElementsAre("tilted", "far"));
    EXPECT_FLOAT_EQ(hits[1].distance, 10.0f);
    EXPECT_EQ(hits[1].point, glm::vec3(0, 0, -10));
    EXPECT_NEAR(glm::length(*hits[1].normal - glm::vec3(0, 0, 1)), 0.0f, 1e-6f);
    EXPECT_EQ(hits[1].instance_id, p.instance(far).read()->id);

    // The tilted square passes through (0, 0, -2): the ray meets it there.
    EXPECT_NEAR(hits[0].distance, 2.0f, 1e-5f);
    // With w = 0 the translation drops out, and a pure rotation may carry a normal directly.
    // Turning (0, 0, 1) by 30 degrees about x gives (0, -0.5, 0.866).
    glm::vec3 expected_normal = glm::vec3(tilted * glm::vec4(0, 0, 1, 0));
    EXPECT_NEAR(glm::length(*hits[0].normal - expected_normal), 0.0f, 1e-5f);
    // Cross-check in world space against GLM's own test.
    glm::vec2 bary;
    float distance = 0.0f;
    // These are the corners of the first triangle only. Its edge from a to c runs through the
    // centre of the square, where the ray arrives.
    glm::vec3 a(tilted * glm::vec4(-1, -1, 0, 1)), b(tilted * glm::vec4(1, -1, 0, 1)), c(tilted * glm::vec4(1, 1, 0, 1));
    ASSERT_TRUE(glm::intersectRayTriangle(down_the_z_axis.origin, down_the_z_axis.direction, a, b, c, bary, distance));
    EXPECT_NEAR(hits[0].distance, distance, 1e-5f);
}

TEST(Picking, EmptyListsAndNodesWithoutMeshesGiveNothing) {
    Picking p;
    EXPECT_TRUE(p.scene.pick_meshes({}, down_the_z_axis, {}, {}).empty());
    NodeItem bare = p.scene.add_empty_node("bare");
    // The node has an instance, so only the lack of a mesh can explain the empty result.
    bare.write()->add_instance(Instance::create_empty("i", bare));
    EXPECT_TRUE(p.scene.pick_meshes({bare}, down_the_z_axis, {}, {}).empty());
}

// One rule of picking: setup changes a target that would otherwise be hit at depth 5, and hit
// tells whether it still is under these options.
struct RuleCase {
    const char* what;
    std::function<void(Picking&, const NodeItem&)> setup;
    PickOptions options;
    bool hit;
};

// The options are given by position: first hit only, boxes only, include_hidden, ignore_pickable.
// The rows also pin down limits: include_hidden brings back a hidden node but not a hidden
// instance, and an alpha of exactly 0 rules a mesh out while 1e-6 does not.
std::vector<RuleCase> rule_cases() {
    return {
        {"hidden node", [](Picking&, const NodeItem& n) { n.write()->settings.visible = false; }, {}, false},
        {"hidden node, include_hidden", [](Picking&, const NodeItem& n) { n.write()->settings.visible = false; },
         {false, false, true, false}, true},
        {"hidden ancestor",
         [](Picking& p, const NodeItem& n) {
             // The target leaves the root list before it gets a parent, so that it is not met both
             // as a root and as a child.
             NodeItem parent = p.scene.add_empty_node("parent");
             parent.write()->settings.visible = false;
             p.scene.remove_from_root_list(n);
             Node::add_child(parent, n);
         },
         {}, false},
        {"hidden instance, include_hidden", [](Picking& p, const NodeItem& n) { p.instance(n).write()->visible = false; },
         {false, false, true, false}, false},
        {"node not pickable", [](Picking&, const NodeItem& n) { n.write()->settings.pickable = false; }, {}, false},
        {"node not pickable, ignore_pickable", [](Picking&, const NodeItem& n) { n.write()->settings.pickable = false; },
         {false, false, false, true}, true},
        {"instance not pickable", [](Picking& p, const NodeItem& n) { p.instance(n).write()->pickable = false; }, {},
         false},
        {"alpha 0", [](Picking& p, const NodeItem& n) { p.instance(n).write()->world_alpha = 0.0f; }, {}, false},
        {"alpha 1e-6", [](Picking& p, const NodeItem& n) { p.instance(n).write()->world_alpha = 1e-6f; }, {}, true},
        {"mesh disabled",
         [](Picking&, const NodeItem& n) { n.read()->components[0].write()->set_enabled(false); }, {}, false},
        {"matrix without inverse",
         [](Picking& p, const NodeItem& n) { p.instance(n).write()->world_transform = glm::mat4(0.0f); }, {}, false},
        {"moved out of the ray",
         [](Picking& p, const NodeItem& n) {
             // The square is moved 3 to the side and then spans x from 2 to 4, while the ray stays
             // at x = 0.
             p.instance(n).write()->world_transform = glm::translate(at_depth(5.0f), glm::vec3(3, 0, 0));
         },
         {}, false},
    };
}

TEST(Picking, VisibilityPickabilityAndTransparencyRules) {
    for (const auto& c : rule_cases()) {
        // Each case gets a scene of its own, so no change carries over into the next one.
        Picking p;
        NodeItem node = p.add("target", at_depth(5.0f));
        c.setup(p, node);
        // The node is passed in directly instead of being collected from the scene, so it is the
        // pick itself that has to notice a hidden parent.
        EXPECT_EQ(p.scene.pick_meshes({node}, down_the_z_axis, c.options, {}).size(), c.hit ? 1u : 0u) << c.what;
    }
}

TEST(Picking, BoxTestComesFirstForNodesThatAskForIt) {
    Picking p;
    p.add("behind", at_depth(10.0f), square(), true);
    // A ray from inside a box passes the box test at distance 0 and then hits the far side.
    p.add("around", glm::mat4(1.0f), box(), true);
    p.add("plain", at_depth(20.0f), square(), false);

    // The exact distances are 1, 10 and 20. The ray starts at the centre of the box and meets its
    // face at z = -1.
    std::vector<PickHit> exact = p.pick();
    ASSERT_THAT(names(exact), ElementsAre("around", "behind", "plain"));
    EXPECT_NEAR(exact[0].distance, 1.0f, 1e-6f);

    // With boxes only, a node that does not ask for the box test drops out, so "plain" is missing.
    // That holds while the list has at least one node that does ask; the next test covers a list
    // without one.
    std::vector<PickHit> boxes = p.pick({false, true, false, false});
    ASSERT_THAT(names(boxes), ElementsAre("around", "behind"));
    // The origin lies inside the box, so the box distance is 0 and not the 1 of the exact test. A
    // box hit also carries neither a normal nor a triangle.
    EXPECT_EQ(boxes[0].distance, 0.0f);
    EXPECT_FALSE(boxes[0].normal || boxes[0].triangle_index);

    std::vector<PickHit> first_box = p.pick({true, true, false, false});
    ASSERT_EQ(first_box.size(), 1u);
}

TEST(Picking, BoxOnlyWithoutBoxedNodesStillTestsExactly) {
    Picking p;
    p.add("plain", at_depth(3.0f));
    std::vector<PickHit> hits = p.pick({false, true, false, false});
    ASSERT_EQ(hits.size(), 1u);
    // Only the exact test fills in a normal, so its presence shows that the pick fell back to the
    // triangles.
    EXPECT_TRUE(hits[0].normal);
}

TEST(Picking, FirstOnlyTakesTheFirstCandidateInWorkOrder) {
    Picking p;
    p.add("far", at_depth(10.0f));
    p.add("near", at_depth(5.0f));
    // The search stops at the first candidate that is hit, in the order the nodes were added. The
    // result is therefore "far", although "near" is closer; a caller who wants the nearest hit
    // cannot use this option.
    EXPECT_THAT(names(p.pick({true, false, false, false})), ElementsAre("far"));
}

TEST(Picking, EqualAndNanDistancesSortStablyWithNanLast) {
    Picking p;
    NodeItem broken = p.add("broken", at_depth(1.0f));
    // NaN compares false with every number, so a plain less-than would give the sort no consistent
    // order. The broken node is added first, which means its last place must come from the
    // sorting.
    component::as<FakeMesh>(*broken.read()->components[0].write())->forced_distance = std::nanf("");
    p.add("first", at_depth(5.0f));
    p.add("second", at_depth(5.0f));
    p.add("near", at_depth(2.0f));
    std::vector<PickHit> hits = p.pick();
    // "first" and "second" are both at 5 and have to keep the order in which they were added.
    EXPECT_THAT(names(hits), ElementsAre("near", "first", "second", "broken"));
}

TEST(Picking, RejectingFilterNeverSeesTheNodesInstances) {
    Picking p;
    NodeItem rejected = p.add("rejected", at_depth(5.0f));
    p.add("accepted", at_depth(8.0f));
    std::vector<std::string> asked;
    // The filter is asked about the node first, without an instance, and then once for each
    // instance of a node it let through. The rejected node is therefore asked about once and the
    // accepted one twice.
    PickFilter filter = [&](const NodeItem& node, std::optional<std::uint32_t> instance) {
        asked.push_back(node.read()->name + (instance ? " instance" : ""));
        return !node.same(rejected);
    };
    EXPECT_THAT(names(p.pick({}, filter)), ElementsAre("accepted"));
    EXPECT_THAT(asked, ElementsAre("rejected", "accepted", "accepted instance"));
}

TEST(Picking, MaterialDecidesTwoSidedAndSmoothTests) {
    Picking p;
    NodeItem own = p.add("own", at_depth(5.0f));
    auto material = ComponentItem::make_as<Material>("thin");
    {
        // The inner block ends the write access before the material is handed to the node.
        auto m = material.write();
        component::as<Material>(*m)->data.backface_culling = false;
        component::as<Material>(*m)->data.smooth_shading = false;
    }
    own.write()->add_component(material);
    p.add("default", at_depth(6.0f));
    // The hits do not matter here; the log shows which flags reached the ray test.
    p.pick();
    // Culling switched off becomes two_sided=1. The node without a material gets the defaults,
    // one-sided and smooth. Neither node has a skin or morph weights, hence the zeros.
    EXPECT_THAT(p.log, ElementsAre("raycast two_sided=1 smooth=0 joints=0 morph=0",
                                   "raycast two_sided=0 smooth=1 joints=0 morph=0"));
}

// A mesh type that knows its bounds but has no ray tests.
class BoundsOnlyMesh final : public testing::FakeComponent, public MeshRole {
public:
    BoundsOnlyMesh() : FakeComponent("bounds only") {}
    // Placed at depth 3, this box lies right on the ray, so a miss cannot be put down to its
    // position.
    std::optional<BoundingBox> own_box() const override { return BoundingBox{glm::vec3(-1), glm::vec3(1)}; }
    std::optional<BoundingSphere> own_sphere() const override { return std::nullopt; }
    float bounds_scale() const override { return 1.0f; }
    std::optional<BoundingBox> data_box() const override { return std::nullopt; }
};

TEST(Picking, MeshWithoutRayTestsIsAMeshNodeButNeverHit) {
    Picking p;
    NodeItem node = p.scene.add_empty_node("plain");
    node.write()->add_component(ComponentItem::make_as<BoundsOnlyMesh>());
    InstanceItem instance = node.write()->add_instance(Instance::create_empty("i", node));
    instance.write()->world_transform = at_depth(3.0f);
    // The bounds role alone makes the node count as a mesh node. The pick must then pass over it
    // for want of ray tests, without failing.
    EXPECT_EQ(Scene::collect_mesh_nodes_recursive(p.scene.nodes).size(), 1u);
    EXPECT_TRUE(p.pick().empty());
}

// The whole scene's pick reads the scene through its index, kept from pick to
// pick: every change made after a first pick shows in the next.
TEST(Picking, TheWholeScenePickSeesEveryChangeMadeSinceTheLastPick) {
    for (const auto& c : rule_cases()) {
        // The whole-scene pick is called here without such options, so the rows that depend on
        // them do not apply.
        if (c.options.include_hidden || c.options.ignore_pickable) continue;
        // Each rule is checked for nodes tested by their box first and for nodes that go straight
        // to the triangles.
        for (const bool bbox_first : {false, true}) {
            Picking p;
            NodeItem node = p.add("target", at_depth(5.0f), square(), bbox_first);
            // A second mesh behind the target gives the later pick something to hit, so a lost
            // target shows as another node and not as an empty result.
            p.add("far", at_depth(50.0f));
            // This pick fills the index before the change is made. Without it the second pick
            // would be the first reading and could not show a stale entry.
            ASSERT_TRUE(p.scene.pick_first_node_at(down_the_z_axis, {})->node.same(node)) << c.what;
            c.setup(p, node);
            auto hit = p.scene.pick_first_node_at(down_the_z_axis, {});
            ASSERT_TRUE(hit) << c.what;
            EXPECT_EQ(hit->node.same(node), c.hit) << c.what << (bbox_first ? ", box first" : "");
        }
    }
}

TEST(Picking, ThePickIndexReadsOnlyTheSubtreesWrittenSinceTheLastPick) {
    Picking p;
    NodeItem near = p.add("near", at_depth(5.0f));
    p.add("far", at_depth(9.0f));
    ASSERT_TRUE(p.scene.pick_first_node_at(down_the_z_axis, {}));
    // Each of the two root nodes counts as one subtree. Picking again with nothing written must
    // leave the count where it is.
    const std::uint64_t first = p.scene.pick_index.subtrees_read();
    EXPECT_EQ(first, 2u);
    p.scene.pick_first_node_at(down_the_z_axis, {});
    EXPECT_EQ(p.scene.pick_index.subtrees_read(), first);

    // A child written under a root brings that root's subtree back, only it.
    NodeItem child = p.add("child", at_depth(2.0f));
    // The child is added and moved under "near" before the next pick, so it is never read as a
    // root of its own. Only the subtree of "near" is read, which adds one.
    p.scene.remove_from_root_list(child);
    Node::add_child(near, child);
    EXPECT_TRUE(p.scene.pick_first_node_at(down_the_z_axis, {})->node.same(child));
    EXPECT_EQ(p.scene.pick_index.subtrees_read(), first + 1);
    // A write to the instance of the child also counts as a change under "near". At depth 20 the
    // child now lies behind its parent at 5, so the parent is hit.
    p.instance(child).write()->world_transform = at_depth(20.0f);
    EXPECT_TRUE(p.scene.pick_first_node_at(down_the_z_axis, {})->node.same(near));
    EXPECT_EQ(p.scene.pick_index.subtrees_read(), first + 2);

    // A root taken out is no longer met.
    p.scene.remove_from_root_list(near);
    EXPECT_EQ(p.scene.pick_first_node_at(down_the_z_axis, {})->node.read()->name, "far");
}

// A subtree read again (a car whose wheels turn) keeps the entries of the
// meshes in it that nobody wrote and reads the others afresh: each change to
// one mesh node, made while another node of the subtree moves, shows in the
// next pick.
TEST(Picking, ASubtreeReadAgainKeepsOnlyTheEntriesOfItsUnwrittenMeshNodes) {
    // A shift of 5 along x puts the square between x = 4 and x = 6, clear of the ray.
    const glm::mat4 beside = glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0));
    // The shift goes into the corners themselves, so the instance can stay at its usual depth and
    // only the box of the mesh is off the ray.
    auto off_the_ray = [&] {
        std::vector<glm::vec3> corners = square();
        for (glm::vec3& c : corners) c = glm::vec3(beside * glm::vec4(c, 1.0f));
        return corners;
    };
    auto mesh_of = [](const NodeItem& n) { return n.read()->components[0]; };
    // The change returns the node to compare with the next hit: the target itself, or the node
    // that took its place. If hit is false, the wheel behind it must be found instead.
    struct Case {
        const char* what;
        bool off_ray_at_first;
        std::function<NodeItem(Picking&, const NodeItem& car, const NodeItem& target)> change;
        bool hit;
    };
    const Case cases[] = {
        {"nothing written", false, [](Picking&, const NodeItem&, const NodeItem& t) { return t; }, true},
        {"moved out of the ray", false,
         [&](Picking& p, const NodeItem&, const NodeItem& t) {
             p.instance(t).write()->world_transform = beside * at_depth(5.0f);
             return t;
         },
         false},
        {"mesh disabled", false,
         [&](Picking&, const NodeItem&, const NodeItem& t) {
             mesh_of(t).write()->set_enabled(false);
             return t;
         },
         false},
        {"node hidden", false,
         [](Picking&, const NodeItem&, const NodeItem& t) {
             t.write()->settings.visible = false;
             return t;
         },
         false},
        {"mesh grown onto the ray", true,
         [&](Picking&, const NodeItem&, const NodeItem& t) {
             // Only the mesh is written here, neither the node nor its instance, and its box must
             // still be read again.
             component::as<FakeMesh>(*mesh_of(t).write())->corners = square();
             return t;
         },
         true},
        {"another mesh put first, beside the ray", false,
         [&](Picking&, const NodeItem&, const NodeItem& t) {
             auto first = ComponentItem::make_as<FakeMesh>(off_the_ray());
             // If the ray test of the new mesh ran, it would report 3. Its box lies beside the
             // ray, so the pick has to go by that box and end at the wheel.
             component::as<FakeMesh>(*first.write())->forced_distance = 3.0f;
             auto n = t.write();
             n->components.insert(n->components.begin(), first);
             return t;
         },
         false},
        {"node replaced by one on the ray", true,
         [&](Picking& p, const NodeItem& car, const NodeItem& t) {
             // The old node goes on, beside the ray, under the other child.
             const NodeItem other = car.read()->children.back();
             // The last child is the wheel, so the old target moves one level down but stays
             // within the subtree of the car.
             Node::set_parent(t, other);
             NodeItem fresh = p.add("fresh", at_depth(5.0f), square(), true);
             p.scene.remove_from_root_list(fresh);
             Node::add_child(car, fresh);
             return fresh;
         },
         true},
    };
    for (const Case& c : cases) {
        Picking p;
        NodeItem car = p.scene.add_empty_node("car");
        NodeItem target = p.add("target", at_depth(5.0f), c.off_ray_at_first ? off_the_ray() : square(), true);
        // The target now reports a hit at 5 for whatever ray reaches it, even when its corners are
        // elsewhere. Whether it is hit thus rests on its box and its visibility, the very things
        // an outdated entry would get wrong.
        component::as<FakeMesh>(*mesh_of(target).write())->forced_distance = 5.0f;
        NodeItem wheel = p.add("wheel", at_depth(8.0f));
        // The order in this list makes the wheel the last child, which the case that replaces the
        // node relies on.
        for (const NodeItem& child : {target, wheel}) {
            p.scene.remove_from_root_list(child);
            Node::add_child(car, child);
        }
        auto first = p.scene.pick_first_node_at(down_the_z_axis, {});
        ASSERT_TRUE(first) << c.what;
        EXPECT_EQ(first->node.read()->name, c.off_ray_at_first ? "wheel" : "target") << c.what;

        const NodeItem now = c.change(p, car, target);
        // Moving the wheel marks the subtree as changed in every case, also in the one where the
        // target is left alone. The step from 8 to 9 lets the distance show that the new place of
        // the wheel was read.
        p.instance(wheel).write()->world_transform = at_depth(9.0f);
        const std::uint64_t read = p.scene.pick_index.subtrees_read();
        auto hit = p.scene.pick_first_node_at(down_the_z_axis, {});
        // The car is the only root, so all the changes under it together cost a single reading.
        EXPECT_EQ(p.scene.pick_index.subtrees_read(), read + 1) << c.what;
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(hit->node.same(now), c.hit) << c.what;
        EXPECT_NEAR(hit->distance, c.hit ? 5.0f : 9.0f, 1e-5f) << c.what;
    }
}

// Picks prepared ahead (as a race starts) ready the ray tests of the shown,
// pickable meshes only, and leave the index read: the next pick reads no
// subtree again and finds what an unprepared one would.
TEST(Picking, PreparedPicksReadyTheShownMeshesAndLeaveTheIndexRead) {
    Picking p;
    NodeItem near = p.add("near", at_depth(5.0f));
    p.add("hidden", at_depth(3.0f)).write()->settings.visible = false;
    p.add("unpickable", at_depth(2.0f)).write()->settings.pickable = false;
    p.scene.prepare_picks();
    // Three meshes share this log, so the single line stands for "near" alone; the hidden and the
    // unpickable one must not be prepared.
    EXPECT_THAT(p.log, ElementsAre("prepare"));
    const std::uint64_t read = p.scene.pick_index.subtrees_read();
    // All three roots are read into the index, including the two whose meshes were not prepared.
    // The pick below must then add nothing to the count.
    EXPECT_EQ(read, 3u);
    auto hit = p.scene.pick_first_node_at(down_the_z_axis, {});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->node.same(near));
    EXPECT_NEAR(hit->distance, 5.0f, 1e-5f);
    EXPECT_EQ(p.scene.pick_index.subtrees_read(), read);
}

// The stores and the removal code count handles: the index holds none.
TEST(Picking, ThePickIndexKeepsNoNodeOrResourceAlive) {
    Scene scene{"alive"};
    MeshResourceItem resource = MeshResourceItem::make(MeshResource::from_geometry(
        "square", {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}, {}, {}, {}, {}));
    // The weak handle is declared outside the block, so it can be asked about the node after the
    // block's own handles are gone.
    WeakShared<Node> gone;
    {
        NodeItem node = scene.add_empty_node("square");
        auto mesh = ComponentItem::make_as<Mesh>("Mesh");
        component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(resource);
        node.write()->add_component(mesh);
        node.write()->add_instance(Instance::create_empty("square", node)).write()->world_transform = at_depth(4.0f);
        // The count is taken just before the pick, when the mesh already holds the resource, so a
        // difference afterwards could come only from the pick.
        const long uses = resource.use_count();
        ASSERT_TRUE(scene.pick_first_node_at(down_the_z_axis, {}));
        EXPECT_EQ(resource.use_count(), uses);
        gone = node.weak();
        // This takes the node out of the scene, and the local handles end with the block. If the
        // node lived on, the index would be the likely holder.
        scene.remove_from_root_list(node);
    }
    EXPECT_TRUE(gone.expired());
    // The index was filled while the node was alive, so this pick also has to cope with an entry
    // whose node is gone.
    EXPECT_FALSE(scene.pick_first_node_at(down_the_z_axis, {}));
}

// A box-first node's box comes from its mesh resource, which no node's mark
// follows: a resource grown after a pick is seen by the next.
TEST(Picking, ABoxFromAMeshResourceWrittenAfterAPickIsReadAgain) {
    // Builds the square around the given x: 5 gives corners from 4 to 6, beside the ray, and 0
    // gives corners from -1 to 1, across it.
    auto square_at = [](float x) {
        return MeshResource::from_geometry("square", {{x - 1, -1, 0}, {x + 1, -1, 0}, {x + 1, 1, 0}, {x - 1, 1, 0}},
                                           {{0, 1, 2}, {0, 2, 3}}, {}, {}, {}, {});
    };
    Scene scene{"resource"};
    MeshResourceItem resource = MeshResourceItem::make(square_at(5.0f));
    NodeItem node = scene.add_empty_node("square");
    auto mesh = ComponentItem::make_as<Mesh>("Mesh");
    component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(resource);
    node.write()->add_component(mesh);
    // The test depends on the box being asked first; with an exact test alone, an outdated box
    // would go unnoticed.
    ASSERT_TRUE(node.read()->settings.pick_bbox_first);
    node.write()->add_instance(Instance::create_empty("square", node)).write()->world_transform = at_depth(4.0f);

    EXPECT_FALSE(scene.pick_first_node_at(down_the_z_axis, {}));
    *resource.write() = square_at(0.0f);
    // Between the two picks only the resource was written, not the node, its mesh or its instance.
    // The hit at depth 4 shows that the box was taken from the resource again.
    auto hit = scene.pick_first_node_at(down_the_z_axis, {});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.0f, 1e-5f);
}

TEST(Picking, FirstNodeAtSearchesTheWholeTree) {
    Picking p;
    // The holder has no mesh of its own, so the search has to go on through it to reach the child.
    NodeItem holder = p.scene.add_empty_node("holder");
    NodeItem child = p.add("child", at_depth(4.0f));
    p.scene.remove_from_root_list(child);
    Node::add_child(holder, child);
    p.add("far", at_depth(9.0f));
    auto hit = p.scene.pick_first_node_at(down_the_z_axis, {});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->node.same(child));
    // All the meshes lie at negative z, so a ray towards +z finds nothing and the result is empty.
    EXPECT_FALSE(p.scene.pick_first_node_at(Ray{glm::vec3(0.0f), glm::vec3(0, 0, 1)}, {}));
}

}  // namespace
}  // namespace tavik
