/*
 * Builds small node trees in memory and compares the placements, skin matrices and bounds they
 * report with values worked out by hand. Placements come from Transformation components or from
 * test joints, and a world matrix multiplies the local matrices from the root down. No update runs
 * here, so a test that depends on an instance's stored world matrix fills it in first. Nodes,
 * components and instances are shared handles reached through read and write guards, and a write
 * guard has to end before the same object is locked again.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/helper/log_watch.hpp"
#include "helper/console_log.hpp"
#include "scene_test_components.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

using testing::TestJoint;
using testing::TestMesh;

glm::mat4 translate(float x, float y, float z) { return glm::translate(glm::mat4(1.0f), {x, y, z}); }
glm::mat4 rotate_z(float angle) { return glm::rotate(glm::mat4(1.0f), angle, {0, 0, 1}); }

// A parent left out is an empty handle that tests false, so the node stays a root. Rotation is
// zero and scale one, which makes each placement a pure translation: expected world positions are
// plain sums along the chain.
NodeItem placed(const std::string& name, glm::vec3 position, const NodeItem& parent = {}) {
    auto n = Node::create(name);
    n.write()->add_component(ComponentItem::make_as<Transformation>("t", position, glm::vec3(0), glm::vec3(1)));
    if (parent) Node::add_child(parent, n);
    return n;
}

// glm indexes by column first, so a translation sits in [3][0] to [3][2]. The tolerance absorbs
// rounding from sines and matrix products.
void expect_matrix(const glm::mat4& actual, const glm::mat4& expected, const char* what) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual[c][r], expected[c][r], 1e-5f) << what << " [" << c << "][" << r << "]";
}

TEST(NodeTransform, WorldMatricesComposeUpTheChain) {
    auto root = placed("root", {1, 2, 3});
    auto child = placed("child", {1, 0, 0}, root);
    // The child's (1, 0, 0) is added to the root's (1, 2, 3).
    expect_matrix(child.read()->world_transform(), translate(2, 2, 3), "inheriting");

    {
        // The block ends the write guard before world_transform has to read the same component.
        auto guard = component::find_first<Transformation>(child.read()->components).write();
        component::as<Transformation>(*guard)->data_mut().parent_inheritance = false;
    }
    // Without inheritance the child's own matrix is the whole result, so the root's (1, 2, 3)
    // drops out.
    expect_matrix(child.read()->world_transform(), translate(1, 0, 0), "not inheriting");

    auto bare = Node::create("bare");
    Node::add_child(root, bare);
    // A node with no placement component counts as an identity that inherits, so it takes over its
    // parent's world matrix unchanged.
    auto [local, inherits] = bare.read()->local_transform();
    expect_matrix(local, glm::mat4(1.0f), "no placement component");
    EXPECT_TRUE(inherits);
    expect_matrix(bare.read()->world_transform(), translate(1, 2, 3), "placed at the parent");

    // A disabled Transformation counts as absent: the node lands on the root's (1, 2, 3) and not
    // on (6, 7, 8).
    auto disabled = placed("disabled", {5, 5, 5}, root);
    component::find_first<Transformation>(disabled.read()->components).write()->set_enabled(false);
    expect_matrix(disabled.read()->world_transform(), translate(1, 2, 3), "disabled transformation");
}

// Two joints J0 -> J1 under a holder without a Joint: M0 = L0 · IB0 and
// M1 = (L0 · L1) · IB1, worked out by hand below.
TEST(NodeTransform, SkinJointMatricesOfATwoJointChain) {
    const float quarter = glm::radians(90.0f);
    auto holder = placed("holder", {100, 0, 0});  // never part of joint matrices
    auto j0 = Node::create("j0");
    auto j1 = Node::create("j1");
    Node::add_child(holder, j0);
    Node::add_child(j0, j1);
    const glm::mat4 l0 = rotate_z(quarter), l1 = translate(2, 0, 0);
    const glm::mat4 ib0 = translate(0, -1, 0), ib1 = translate(-2, 0, 0);
    // The first matrix is the stored local one, the second the animated one, the third the inverse
    // bind. Giving the stored one a far-off (9, 9, 9) makes a mix-up of the first two show at
    // once.
    j0.write()->add_component(ComponentItem::make_as<TestJoint>(translate(9, 9, 9), l0, ib0));
    j1.write()->add_component(ComponentItem::make_as<TestJoint>(translate(9, 9, 9), l1, ib1));

    auto skinned = Node::create("skinned");
    // The order of this list fixes the order of the result: slot 0 belongs to j0, slot 1 to j1.
    skinned.write()->skin_joints = {RefOrValue<NodeItem>::value(j0), RefOrValue<NodeItem>::value(j1)};
    auto matrices = node::compute_skin_joint_matrices(skinned, true);
    ASSERT_TRUE(matrices);
    ASSERT_EQ(matrices->size(), 2u);
    // L0 turns x to y; M0 = Rz(90) · T(0, -1, 0) sends the origin to (1, 0, 0).
    glm::vec4 origin(0, 0, 0, 1);
    glm::vec4 m0 = (*matrices)[0] * origin;
    EXPECT_NEAR(m0.x, 1.0f, 1e-5f);
    EXPECT_NEAR(m0.y, 0.0f, 1e-5f);
    // M1 = Rz(90) · T(2, 0, 0) · T(-2, 0, 0) = Rz(90): the origin stays.
    expect_matrix((*matrices)[1], rotate_z(quarter), "second joint");

    // With false the stored matrices replace the animated ones, so slot 0 becomes T(9, 9, 9) ·
    // T(0, -1, 0), a shift by (9, 8, 9).
    auto stored = node::compute_skin_joint_matrices(skinned, false);
    expect_matrix((*stored)[0], translate(9, 9, 9) * ib0, "stored local matrices");
}

TEST(NodeTransform, SkinWithoutJointsOrWithAnUnresolvedOne) {
    console_log::set_console_enabled(false);
    auto plain = Node::create("plain");
    // No joints at all gives an empty result, unlike unresolved joints below, which still give a
    // full-sized list.
    EXPECT_FALSE(node::compute_skin_joint_matrices(plain, true));

    auto skinned = Node::create("half-loaded");
    // One entry knows just an id and the other holds nothing. Both keep their slot, so later joint
    // indices would not shift.
    skinned.write()->skin_joints = {RefOrValue<NodeItem>::id("joint-uuid"), RefOrValue<NodeItem>::none()};
    // The watch has to exist before the computation, since its records are counted from here.
    const testing_support::LogWatch watch;
    auto matrices = node::compute_skin_joint_matrices(skinned, true);
    ASSERT_EQ(matrices->size(), 2u);
    expect_matrix((*matrices)[0], glm::mat4(1.0f), "identity in the slot");
    auto records = watch.since();
    ASSERT_EQ(records.size(), 1u) << "one warning per computation";
    EXPECT_EQ(records.back().message, "Node half-loaded has an empty skin joint with id which is not supported!");
}

TEST(NodeTransform, JointNodesAreSkippedWithoutJointsAndAnimatedOtherwise) {
    auto root = placed("root", {1, 0, 0});
    auto joint = Node::create("joint");
    Node::add_child(root, joint);
    joint.write()->add_component(ComponentItem::make_as<TestJoint>(glm::mat4(1.0f), translate(0, 3, 0), glm::mat4(1.0f)));
    auto below = placed("below", {0, 0, 1}, joint);
    expect_matrix(below.read()->world_transform(), translate(1, 3, 1), "through the animated joint");
    // Both calls see the same chain: with the joint (1, 0, 0) + (0, 3, 0) + (0, 0, 1), without it
    // the (0, 3, 0) is left out.
    expect_matrix(below.read()->world_transform_without_joints(), translate(1, 0, 1), "joint contributes nothing");
}

TEST(NodeTransform, TransformToModelRootCollectsAboveTheMarkedJoint) {
    auto model = placed("model", {50, 0, 0});
    model.write()->model_root = true;
    auto upper = placed("upper", {0, 1, 0}, model);
    auto marked = Node::create("marked");
    Node::add_child(upper, marked);
    auto joint = ComponentItem::make_as<TestJoint>(glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f));
    component::as<TestJoint>(*joint.write())->starts_chain = true;
    marked.write()->add_component(joint);
    // The walk goes up from the joint that starts the chain and stops below the model root, so
    // upper's (0, 1, 0) counts and model's (50, 0, 0) does not.
    expect_matrix(Node::transform_to_model_root(marked), translate(0, 1, 0), "model root not included");
}

TEST(NodeTransform, BoundsFromMeshesAndInstances) {
    auto node = Node::create("n");
    auto mesh = ComponentItem::make_as<TestMesh>();
    {
        auto guard = mesh.write();
        component::as<TestMesh>(*guard)->data = BoundingBox{{-1, -1, -1}, {1, 1, 1}};
    }
    auto empty_box = ComponentItem::make_as<TestMesh>();
    // Here min.x is greater than max.x, which describes a box that holds nothing.
    component::as<TestMesh>(*empty_box.write())->data = BoundingBox{{1, 0, 0}, {-1, 0, 0}};
    node.write()->add_component(mesh);
    node.write()->add_component(empty_box);
    auto bounds = node.read()->mesh_bounds();
    ASSERT_TRUE(bounds.bounding_box);
    EXPECT_EQ(bounds.bounding_box->min, glm::vec3(-1));
    EXPECT_FALSE(bounds.bounding_sphere);
    // The id is copied out first so that no guard on the component is alive while the node removes
    // it.
    const std::uint32_t empty_box_id = empty_box.read()->id();
    node.write()->remove_component(empty_box_id);

    EXPECT_FALSE(node.read()->world_bounding_box(false, 0, false, nullptr)) << "no instances";
    EXPECT_FALSE(node.read()->instances_bounding_box());

    Transformation turned("t", {10, 0, 0}, {0, 0, glm::radians(45.0f)}, {1, 1, 1});
    auto inst = node.write()->add_instance(Instance::create("i", node, std::move(turned)));
    glm::mat4 placement = instance::world_transform(*inst.read());
    // The matrix is computed in a statement of its own: in a single assignment the read and write
    // guards on the instance would both live until its end.
    inst.write()->world_transform = placement;
    auto two_corners = node.read()->world_bounding_box(false, 0, false, nullptr);
    auto eight_corners = node.read()->instances_bounding_box();
    ASSERT_TRUE(two_corners && eight_corners);
    const float d = std::sqrt(2.0f);
    EXPECT_NEAR(eight_corners->max.x, 10 + d, 1e-5f);
    // Turned by 45 degrees, corner (1, 1, 1) goes to (0, 1.414, 1), so x stays at 10. Corner (1,
    // -1, 1) goes to (1.414, 0, 1) and is found just by the version that moves all eight.
    EXPECT_NEAR(two_corners->max.x, 10.0f, 1e-5f) << "only min and max corners are moved";
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LE(eight_corners->min[axis], two_corners->min[axis] + 1e-5f);
        EXPECT_GE(eight_corners->max[axis], two_corners->max[axis] - 1e-5f);
    }
    // The true flag limits the bounds to the instance with the given id, and an id one above the
    // sole instance's matches nothing.
    const std::uint32_t other_instance_id = inst.read()->id + 1;
    EXPECT_FALSE(node.read()->world_bounding_box(true, other_instance_id, false, nullptr));
}

// The walk holds each node while it measures the nodes below, so a joint
// below must be placed from what the walk hands down, not by locking its
// parent again (which would end the program).
TEST(NodeTransform, SubtreeBoundsPlaceJointChildrenFromTheWalk) {
    auto boxed = [](const NodeItem& node) {
        auto mesh = ComponentItem::make_as<TestMesh>();
        component::as<TestMesh>(*mesh.write())->data = BoundingBox{{-1, -1, -1}, {1, 1, 1}};
        node.write()->add_component(mesh);
        node.write()->add_instance(Instance::create("i", node, Transformation("it")));
    };
    auto root = placed("root", {1, 0, 0});
    auto joint = Node::create("joint");
    Node::add_child(root, joint);
    joint.write()->add_component(ComponentItem::make_as<TestJoint>(glm::mat4(1.0f), translate(0, 3, 0), glm::mat4(1.0f)));
    boxed(joint);
    auto below = placed("below", {0, 0, 1}, joint);
    boxed(below);

    // The third argument extends the bounds to the subtree. The root has no mesh, so the box comes
    // from the joint and the node below it.
    auto box = root.read()->world_bounding_box(false, 0, true, nullptr);
    ASSERT_TRUE(box);
    // The union of (0, 2, -1)..(2, 4, 1) and (0, 2, 0)..(2, 4, 2).
    EXPECT_EQ(box->min, glm::vec3(0, 2, -1)) << "the joint's box sits at (1, 3, 0)";
    EXPECT_EQ(box->max, glm::vec3(2, 4, 2)) << "the box below it at (1, 3, 1)";
    // Starting at the joint must still count the root's (1, 0, 0), or the box would sit one unit
    // lower in x.
    auto from_joint = joint.read()->world_bounding_box(false, 0, true, nullptr);
    ASSERT_TRUE(from_joint);
    EXPECT_EQ(from_joint->min, box->min) << "started below the root, the walk places the same";
    EXPECT_EQ(from_joint->max, box->max);
}

TEST(NodeTransform, PendingChangesLookAtEveryTransformation) {
    auto node = Node::create("n");
    auto first = ComponentItem::make_as<Transformation>("first");
    auto second = ComponentItem::make_as<Transformation>("second");
    node.write()->add_component(first);
    node.write()->add_component(second);
    // New Transformations start out changed. Clearing the first alone shows that the check goes on
    // to the second.
    component::as<Transformation>(*first.write())->clear_changed();
    EXPECT_TRUE(node.read()->has_pending_changes());
    component::as<Transformation>(*second.write())->clear_changed();
    EXPECT_FALSE(node.read()->has_pending_changes());
}

}  // namespace
}  // namespace tavik
