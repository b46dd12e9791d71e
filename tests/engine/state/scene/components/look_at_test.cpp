/*
 * Checks how a look-at component computes the rotation that points a joint's -Z axis at a target,
 * and how its update passes that rotation to an animation. The aim tests call the calculation
 * directly with matrices and rest rotations. The update tests use Rig, a two-node tree whose fake
 * animation records what it receives. An update needs an enabled component, a joint it can
 * resolve, an animation id, a rest pose and a target away from the joint; if one of these is
 * missing, no rotation is passed on. One test runs a whole State with a real animation and joint.
 */
#include "state/scene/components/look_at.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/helper/glm_expect.hpp"
#include "engine/helper/log_watch.hpp"
#include "helper/console_log.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/component_menu.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/joint.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/state.hpp"

namespace tavik {
namespace {

using testing_support::expect_vec_near;

// Stands in for the Animation component the look-at feeds.
struct FakeAnimation final : Component, LookAtAnimationRole {
    // The id created here is what Rig stores in animation_id, which is how the look-at finds this
    // component among those of the root node.
    ComponentBase header = ComponentBase::create("look", "Animation", "A");
    // Starts as the layer type that the look-at accepts; a test changes it to provoke the warning.
    AnimationLayerType layer = AnimationLayerType::AdditiveComponentAbsolute;
    int plays = 0;
    // Stays empty until an update delivers a rotation, so the tests read an empty value as "the
    // look-at did nothing".
    std::optional<glm::quat> first_channel;
    const ComponentBase& base() const override { return header; }
    ComponentBase& base_mut() override { return header; }
    std::string_view tag_name() const override { return "Animation"; }
    AnimationLayerType animation_layer_type() const override { return layer; }
    void play() override { ++plays; }
    void set_first_channel_rotation(const glm::quat& rotation) override { first_channel = rotation; }
};

// The forward direction is -Z, so the identity rotation gives (0, 0, -1).
glm::vec3 forward_of(const glm::quat& q) { return q * glm::vec3(0, 0, -1); }

TEST(LookAtAim, TurnsMinusZTowardsTheAimPoint) {
    const glm::mat4 joint = glm::translate(glm::mat4(1.0f), {1, 2, 3});
    // The joint is at (1, 2, 3) and the aim at (1, 2, 13), so the direction is +Z, exactly
    // opposite to the rest direction. This is the half turn, where the two directions alone do not
    // determine a rotation axis.
    const auto q = LookAt::aim_rotation(joint, glm::mat4(1.0f), {1, 2, 13}, math::identity_quat, math::identity_quat);
    ASSERT_TRUE(q);
    expect_vec_near(forward_of(*q), {0, 0, 1});
    // With the aim on the joint itself there is no direction to turn to, and the result is empty
    // instead of an arbitrary rotation.
    EXPECT_FALSE(LookAt::aim_rotation(joint, std::nullopt, {1, 2, 3}, math::identity_quat, math::identity_quat));
}

TEST(LookAtAim, WorksInTheModelRootsFrameAndAroundTheRestPose) {
    const glm::quat root_turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const glm::mat4 root = glm::mat4_cast(root_turn);
    const glm::vec3 aim(5, 0, 0);
    // The result is relative to the model root. Undoing the root's 90 degree turn about Y takes
    // the aim direction +X to +Z, so the local rotation turns -Z to +Z. Applying the root's turn
    // afterwards leads from +Z back to +X in the world.
    const auto in_root = LookAt::aim_rotation(glm::mat4(1.0f), root, aim, math::identity_quat, math::identity_quat);
    ASSERT_TRUE(in_root);
    expect_vec_near(forward_of(root_turn * *in_root), {1, 0, 0});  // the root's turn applied after L gives the world aim

    const glm::quat rest = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    // The rest pose and its inverse are passed separately; for a unit quaternion the conjugate is
    // the inverse. The returned rotation is meant to stand between the two, so the check wraps it
    // as rest * result * inverse before it looks at the forward direction.
    const auto around_rest = LookAt::aim_rotation(glm::mat4(1.0f), std::nullopt, aim, rest, glm::conjugate(rest));
    ASSERT_TRUE(around_rest);
    expect_vec_near(forward_of(rest * *around_rest * glm::conjugate(rest)), {1, 0, 0});
}

TEST(LookAtAim, TinyOffsetIsIgnored) {
    LookAt look("l");
    look.target_pos = {1, 2, 3};
    // Small, yet large enough to change a float near 3. The exact comparison below would therefore
    // notice if the offset were added.
    look.offset = {0, 0, 5e-7f};
    EXPECT_EQ(look.aim_point(), glm::vec3(1, 2, 3));
    look.offset = {0, 0, 2};
    EXPECT_EQ(look.aim_point(), glm::vec3(1, 2, 5));
}

// A model root node holding the look-at and a fake animation, with a joint below it.
struct Rig {
    NodeItem root = Node::create("model");
    NodeItem joint = Node::create("head");
    ComponentItem animation = ComponentItem::make_as<FakeAnimation>();
    // Not added to the root's component list; update() calls it directly and passes the root as
    // its node.
    ComponentItem look_item = ComponentItem::make_as<LookAt>("look");

    Rig() {
        root.write()->model_root = true;
        // Puts the joint at (0, 1, 0), the position from which the expected directions in the
        // tests are worked out.
        joint.write()->add_component(ComponentItem::make_as<Transformation>("t", glm::vec3(0, 1, 0), glm::vec3(0), glm::vec3(1)));
        Node::add_child(root, joint);
        root.write()->add_component(animation);
        LookAt& l = look();
        l.target_joint_item = RefOrValue<NodeItem>::value(joint);
        l.animation_id = animation.read()->id();
        // The identity is its own inverse, so one value serves for both. An update without a rest
        // rotation would pass nothing on.
        l.rest_rotation = l.rest_rotation_inverse = math::identity_quat;
        // At the joint's height and straight ahead along -Z, so a fresh rig has a valid target and
        // a test needs to change just what it is about.
        l.target_pos = {0, 1, -10};
    }
    LookAt& look() { return *component::as<LookAt>(*look_item.write()); }
    FakeAnimation& fake() { return *component::as<FakeAnimation>(*animation.write()); }
    void update() {
        UpdateContext context;
        look_item.write()->update(root, context);
    }
};

TEST(LookAtUpdate, FeedsTheRotationIntoItsAnimation) {
    Rig rig;
    // From the joint at (0, 1, 0) to (10, 1, 0) the direction is +X, which is what the recorded
    // rotation must produce.
    rig.look().target_pos = {10, 1, 0};
    rig.update();
    EXPECT_EQ(rig.fake().plays, 1);
    ASSERT_TRUE(rig.fake().first_channel);
    expect_vec_near(forward_of(*rig.fake().first_channel), {1, 0, 0});
}

TEST(LookAtUpdate, DoesNothingWithoutWhatItNeeds) {
    // A plain function pointer is enough because the lambdas capture nothing and receive the rig
    // as an argument.
    struct Case { const char* what; void (*change)(Rig&); };
    const Case cases[] = {
        {"disabled", [](Rig& r) { r.look().base_mut().is_enabled = false; }},
        {"no joint", [](Rig& r) { r.look().target_joint_item = RefOrValue<NodeItem>::none(); }},
        {"no animation", [](Rig& r) { r.look().animation_id.reset(); }},
        {"no rest pose", [](Rig& r) { r.look().rest_rotation.reset(); }},
        {"aim on the joint", [](Rig& r) { r.look().target_pos = {0, 1, 0}; }},
        {"unknown joint name", [](Rig& r) { r.look().target_joint_item = RefOrValue<NodeItem>::id("tail"); }},
    };
    for (const Case& c : cases) {
        // A new rig per case keeps one change from hiding the effect of the next.
        Rig rig;
        c.change(rig);
        rig.update();
        EXPECT_FALSE(rig.fake().first_channel) << c.what;
    }
}

TEST(LookAtUpdate, AutoSetUpAddsOnePoseAnimationThatTurnsTheRealJoint) {
    State state{AudioOutputHandle::make()};
    NodeItem root = state.add_scene("main").add_empty_node("model");
    root.write()->model_root = true;
    NodeItem head = Node::create("head");
    head.write()->add_component(
        ComponentItem::make_as<Transformation>("t", glm::vec3(0, 1, 0), glm::vec3(0), glm::vec3(1)));
    ComponentItem joint = ComponentItem::make_as<Joint>("head joint");
    // Gives the joint the same offset as its node's transformation, one unit up, so both describe
    // the same position.
    component::as<Joint>(*joint.write())->local = glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0));
    head.write()->add_component(joint);
    Node::add_child(root, head);
    ComponentItem look_item = ComponentItem::make_as<LookAt>("look");
    root.write()->add_component(look_item);
    {
        auto* look = component::as<LookAt>(*look_item.write());
        // No animation id and no rest rotation are assigned here, unlike in Rig; the automatic
        // set-up has to supply what the update needs.
        look->target_joint_item = RefOrValue<NodeItem>::value(head);
        look->target_pos = {10, 1, 0};
        look->offset = glm::vec3(0.0f);
    }
    // The first frame sets up and starts the animation, the second samples it.
    state.update(1000, 1.0f, 1);
    state.update(17'667, 1.0f, 2);

    const std::vector<ComponentItem> animations = component::find_all<Animation>(root.read()->components);
    ASSERT_EQ(animations.size(), 1u);  // set up once only
    {
        const auto* animation = component::as<Animation>(*animations[0].read());
        EXPECT_EQ(animation->name(), "Look At Animation (Auto Setup)");
        EXPECT_EQ(animation->layer_type, AnimationLayerType::AdditiveComponentAbsolute);
        EXPECT_TRUE(animation->is_running());
        // The set-up stores the id of the animation it added, linking the look-at to it in the way
        // Rig does by hand.
        EXPECT_EQ(component::as<LookAt>(*look_item.read())->animation_id, animation->id());
    }
    const auto& samples = component::as<Joint>(*joint.read())->samples;
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].mode, AnimationLayerType::AdditiveComponentAbsolute);
    ASSERT_TRUE(samples[0].pose.rotation);
    // The rotation must arrive in the joint's samples, having passed through the real animation.
    // The aim is +X again, since the target is level with the joint and the offset is zero.
    expect_vec_near(forward_of(*samples[0].pose.rotation), {1, 0, 0});
}

TEST(LookAtUpdate, JointFromAFileIsFoundByUuidOrName) {
    for (bool by_uuid : {true, false}) {
        Rig rig;
        const std::string key = by_uuid ? rig.joint.read()->uuid : std::string("head");
        // A reference from a file is a text that may be a uuid or a node name, and the same field
        // takes both.
        rig.look().target_joint_item = RefOrValue<NodeItem>::id(key);
        rig.update();
        // Resolving replaces the text by the node itself. The check must stop the test on failure
        // because unwrap() below needs a value.
        ASSERT_TRUE(rig.look().target_joint_item.is_value()) << by_uuid;
        EXPECT_TRUE(rig.look().target_joint_item.unwrap().same(rig.joint));
        EXPECT_TRUE(rig.fake().first_channel);
    }
}

TEST(LookAtUpdate, WrongLayerTypeWarnsEachFrame) {
    console_log::set_console_enabled(false);
    Rig rig;
    rig.fake().layer = AnimationLayerType::Blend;
    // Created after the rig, so that the count covers the two updates and no messages from
    // building it.
    const testing_support::LogWatch watch;
    rig.update();
    rig.update();
    const auto records = watch.since();
    // One record per update: the warning is repeated for as long as the layer type is wrong.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.back().message, "look at: animation is not of layer type AdditiveComponentAbsolute - not supported");
    EXPECT_EQ(records.back().level, LogLevel::Warning);
    EXPECT_FALSE(rig.fake().first_channel);
}

TEST(LookAtRemoval, LetsGoOfItsJointOnly) {
    Rig rig;
    const NodeItem other = Node::create("other");
    // The return value tells whether the look-at held the removed node. For an unrelated node it
    // is false and the target stays.
    EXPECT_FALSE(rig.look().on_node_removed(other));
    EXPECT_TRUE(rig.look().target_joint_item.is_value());
    EXPECT_TRUE(rig.look().on_node_removed(rig.joint));
    EXPECT_TRUE(rig.look().target_joint_item.is_none());

    // An unresolved name refers to no node yet. Removing the node called "head" therefore leaves
    // the text in place, even though the name matches.
    rig.look().target_joint_item = RefOrValue<NodeItem>::id("head");
    EXPECT_FALSE(rig.look().on_node_removed(rig.joint));
    EXPECT_TRUE(rig.look().target_joint_item.is_id());
}

TEST(LookAtRecord, DefaultsAndRegistration) {
    const ComponentItem item = component_menu::build("Look At");
    ASSERT_TRUE(item);
    const auto* look = component::as<LookAt>(*item.read());
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->target_joint_item.is_none());
    // With automatic set-up on by default, the missing animation id below is a usable starting
    // state.
    EXPECT_TRUE(look->auto_setup);
    EXPECT_EQ(look->target_pos, glm::vec3(0));
    EXPECT_FALSE(look->animation_id);
    // Three spellings are in use and must not be mixed up: "Look At" in the menu, "Look at" as the
    // type label and "LookAt" as the tag.
    EXPECT_EQ(look->base().type_label(), "Look at");
    EXPECT_FALSE(look->can_duplicate());
    EXPECT_NE(component_registry::find("LookAt"), nullptr);
}

}  // namespace
}  // namespace tavik
