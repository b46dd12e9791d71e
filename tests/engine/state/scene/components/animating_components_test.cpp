// TransformationAnimation and MorphTargetAnimation driving their node's components.

#include <gtest/gtest.h>

#include "engine/helper/glm_expect.hpp"
#include "helper/console_log.hpp"
#include "input/input_state.hpp"
#include "state/scene/components/component_menu.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/morph_target.hpp"
#include "state/scene/components/morph_target_animation.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/components/transformation_animation.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

using testing_support::expect_vec_near;

// Single-threaded tests reach into components without keeping a lock.
template <typename T>
T& get(const ComponentItem& item) {
    // The write access is a temporary that ends with this statement, so the caller holds a plain
    // reference that nothing locks. The item must outlive it.
    return *component::as<T>(*item.write());
}

// Starts with all three steps at zero, so a test sets just the parts of data it wants to see move
// and then calls update().
struct MovingNode {
    NodeItem node = Node::create("mover");
    ComponentItem transformation = ComponentItem::make_as<Transformation>("t");
    ComponentItem animation = ComponentItem::make_as<TransformationAnimation>("a", glm::vec3(0), glm::vec3(0), glm::vec3(0));
    MovingNode() {
        node.write()->add_component(transformation);
        node.write()->add_component(animation);
    }
    TransformationAnimation& anim() { return get<TransformationAnimation>(animation); }
    // Returns the whole TransformationData by value, not only the position, so a result taken
    // before an update does not follow later changes.
    TransformationData position() { return component::as<Transformation>(*transformation.read())->data(); }
    // Each call gets a fresh context with just the frame factor and the key states filled in.
    // Leaving out input passes null, which stands for a frame without key states.
    void update(float f, const input::InputState* input = nullptr) {
        UpdateContext context;
        context.frame_factor = f;
        context.input = input;
        animation.write()->update(node, context);
    }
};

// Each step is multiplied by the frame factor and added to the stored value: with factor 2 the
// scale step 0.25 becomes 0.5, which on top of the resting scale 1 gives 1.5, while y and z stay
// at 1.
TEST(TransformationAnimation, StepsScaleWithTheFrameFactor) {
    MovingNode m;
    m.anim().data.translation = {0, 0, 1};
    m.anim().data.rotation = {0, 0.5f, 0};
    m.anim().data.scale = {0.25f, 0, 0};
    m.update(2.0f);
    const TransformationData d = m.position();
    expect_vec_near(d.position, {0, 0, 2});
    expect_vec_near(d.rotation, {0, 1, 0});
    expect_vec_near(d.scale, {1.5f, 1, 1});
}

TEST(TransformationAnimation, TinyStepsMoveNothingAndIdentityTurnsChangeNothing) {
    MovingNode m;
    m.anim().data.translation = {0, 0, 5e-7f};
    // The glm constructor takes w first, so this is the identity turn.
    m.anim().data.rotation_quat = glm::quat(1, 0, 0, 0);
    m.update(1.0f);
    m.update(1.0f);
    const TransformationData d = m.position();
    expect_vec_near(d.position, {0, 0, 0});
    // The quaternion is optional, so this must stop the test before the next line dereferences it.
    // An identity turn still has to leave a quaternion behind.
    ASSERT_TRUE(d.rotation_quat);
    testing_support::expect_same_rotation(*d.rotation_quat, glm::quat(1, 0, 0, 0));
}

TEST(TransformationAnimation, QuaternionTurnIsNotScaledByTheFrameFactor) {
    MovingNode m;
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    m.anim().data.rotation_quat = quarter;
    m.update(3.0f);
    m.update(3.0f);
    testing_support::expect_same_rotation(*m.position().rotation_quat, quarter * quarter);
}

// With a key set, a step is applied only while the given input state reports that key as held. A
// null state counts as not held, so the first two updates leave the node at the origin.
TEST(TransformationAnimation, KeyGateNeedsTheKeyHeld) {
    MovingNode m;
    m.anim().data.translation = {1, 0, 0};
    m.anim().keyboard_key = input::Key::W;
    input::InputState input;
    m.update(1.0f, &input);  // not pressed
    m.update(1.0f);          // no key states
    expect_vec_near(m.position().position, {0, 0, 0});
    input.keyboard.set_key(input::Key::W, true, std::nullopt);
    m.update(1.0f, &input);
    expect_vec_near(m.position().position, {1, 0, 0});
    input.keyboard.key(input::Key::W).auto_release = true;  // a repeat-style press does not count as held
    m.update(1.0f, &input);
    expect_vec_near(m.position().position, {1, 0, 0});
}

// update_instance() writes to the Transformation among the instance's own components and leaves
// the one on the node alone, so instances of one node can move separately.
TEST(TransformationAnimation, MovesAnInstanceByItsOwnTransformation) {
    MovingNode m;
    m.anim().data.translation = {0, 2, 0};
    const InstanceItem instance = m.node.write()->add_instance(Instance::create("copy", m.node, Transformation("it")));
    // The default frame factor has to be 1 here, or the step of 2 would not arrive as 2.
    UpdateContext context;
    m.animation.write()->update_instance(m.node, instance, context);
    const ComponentItem own = component::find_first<Transformation>(instance.read()->components);
    expect_vec_near(component::as<Transformation>(*own.read())->data().position, {0, 2, 0});
    expect_vec_near(m.position().position, {0, 0, 0});
}

TEST(TransformationAnimation, WithoutATransformationNothingHappensAndItIsRegistered) {
    // This node has no Transformation, so the update has nothing to write to and must return
    // quietly.
    const NodeItem bare = Node::create("bare");
    ComponentItem animation = component_menu::build("Transform Animation");
    ASSERT_TRUE(animation);
    UpdateContext context;
    animation.write()->update(bare, context);
    // Three spellings are in use and each has its own lookup: the menu entry, the registry name
    // without spaces, and the shortened label shown for the type. Changing one does not change the
    // others.
    EXPECT_NE(component_registry::find("TransformationAnimation"), nullptr);
    EXPECT_FALSE(animation.read()->can_duplicate());
    EXPECT_EQ(animation.read()->base().type_label(), "Transform. Animation");
}

// Puts a morph target and its animation on the same node. The animation looks its target up
// through the node it is stepped with, so both must be added before step() can have an effect.
struct MorphingNode {
    NodeItem node = Node::create("face");
    ComponentItem target = ComponentItem::make_as<MorphTarget>("smile", 0);
    ComponentItem animation = ComponentItem::make_as<MorphTargetAnimation>("anim");
    MorphingNode() {
        node.write()->add_component(target);
        node.write()->add_component(animation);
        anim().set_target(get<MorphTarget>(target));
    }
    MorphTargetAnimation& anim() { return get<MorphTargetAnimation>(animation); }
    MorphTarget& morph() { return get<MorphTarget>(target); }
    // Calls the animation's step() directly instead of going through update(), so no UpdateContext
    // is needed.
    void step(float f = 1.0f, const input::InputState* input = nullptr) { anim().step(node, input, f); }
};

TEST(MorphTargetAnimation, PhaseRulesByMode) {
    struct Case {
        const char* what;
        bool looped, ping_pong;
        float weight, speed, direction;
        float expected_weight, expected_direction;
    };
    // One step adds speed × direction to the weight, here within 0 to 1. From 0.95 that makes
    // 1.05: ping-pong keeps 0.95 and only flips the direction, a loop carries the excess over to
    // 0.05, and a single run clamps to 1. Downwards, 0.05 − 0.1 = −0.05 wraps to 0.95 or clamps to
    // 0.
    const Case cases[] = {
        {"ping-pong turns at the top", true, true, 0.95f, 0.1f, 1, 0.95f, -1},
        {"ping-pong turns at the bottom", true, true, 0.05f, 0.1f, -1, 0.05f, 1},
        {"loop wraps to the start", true, false, 0.95f, 0.1f, 1, 0.05f, 1},
        {"loop backwards wraps to the top", true, false, 0.05f, 0.1f, -1, 0.95f, -1},
        {"once stops at the top", false, false, 0.95f, 0.1f, 1, 1.0f, 1},
        {"once stops at the bottom", false, false, 0.05f, 0.1f, -1, 0.0f, -1},
    };
    for (const Case& c : cases) {
        MorphingNode m;
        m.anim().looped = c.looped;
        m.anim().ping_pong = c.ping_pong;
        m.anim().weight = c.weight;
        m.anim().speed = c.speed;
        m.anim().direction = c.direction;
        m.step();
        EXPECT_NEAR(m.anim().weight, c.expected_weight, 1e-6f) << c.what;
        EXPECT_EQ(m.anim().direction, c.expected_direction) << c.what;
        // No easing is set in these cases, so the morph target receives the phase unchanged and
        // one expected value serves both checks.
        EXPECT_NEAR(m.morph().data.weight, c.expected_weight, 1e-6f) << c.what;
        EXPECT_EQ(m.morph().changed, c.expected_weight != 0.0f) << c.what;  // 0 was there already
    }
}

TEST(MorphTargetAnimation, EasingShapesTheWeightWithoutFeedingBackIntoThePhase) {
    MorphingNode m;
    // Ten float steps of 0.1 may land slightly above 1. With both modes off the phase clamps there
    // instead of wrapping or turning round.
    m.anim().looped = m.anim().ping_pong = false;
    m.anim().easing = Easing::InQuad;
    m.anim().speed = 0.1f;
    for (int frame = 1; frame <= 10; ++frame) {
        m.step();
        const float phase = 0.1f * frame;
        EXPECT_NEAR(m.anim().weight, phase, 1e-5f) << frame;
        // The target gets the square of the phase while the animation keeps the plain phase. If
        // the eased 0.01 of frame 1 were the next start, frame 2 would reach 0.11 instead of 0.2.
        EXPECT_NEAR(m.morph().data.weight, phase * phase, 1e-5f) << frame;
    }
    EXPECT_NEAR(m.morph().data.weight, 1.0f, 1e-5f);  // reaches the end, no stall near 0

    MorphingNode shifted;  // the phase is measured from `from`
    shifted.anim().looped = shifted.anim().ping_pong = false;
    shifted.anim().easing = Easing::InQuad;
    shifted.anim().from = 2.0f;
    shifted.anim().to = 4.0f;
    shifted.anim().weight = 2.0f;
    shifted.anim().speed = 1.0f;
    shifted.step();
    // One step takes the phase from 2 to 3, half of the range 2 to 4. InQuad turns 0.5 into 0.25,
    // so the target gets 2 + 2 × 0.25 = 2.5.
    EXPECT_NEAR(shifted.morph().data.weight, 2.0f + 2.0f * 0.25f, 1e-5f);
}

TEST(MorphTargetAnimation, EqualWeightsAreNotWrittenAgain) {
    MorphingNode m;
    m.anim().looped = m.anim().ping_pong = false;
    m.anim().weight = 1.0f;
    m.step();
    EXPECT_EQ(m.morph().data.weight, 1.0f);
    // The first step wrote 1 over the initial 0 and raised the flag. Lowering it by hand makes a
    // second write visible.
    m.morph().changed = false;
    m.step();  // stays at `to`
    EXPECT_FALSE(m.morph().changed);
}

TEST(MorphTargetAnimation, SkipsAnEmptyRangeAKeyGateAndAMissingTarget) {
    MorphingNode empty;
    empty.anim().from = 1.0f;
    // With `from` above `to` there is no range to move in, so the step must end before it touches
    // the target.
    empty.anim().to = 0.0f;
    empty.step();
    EXPECT_FALSE(empty.morph().changed);

    MorphingNode gated;
    gated.anim().keyboard_key = input::Key::Space;
    input::InputState input;
    gated.step(1.0f, &input);
    EXPECT_FALSE(gated.morph().changed);
    input.keyboard.set_key(input::Key::Space, true, std::nullopt);
    gated.step(1.0f, &input);
    EXPECT_TRUE(gated.morph().changed);

    MorphingNode gone;
    const std::uint32_t target_id = gone.target.read()->id();
    // The fixture still holds the component, but the node no longer lists it. The lookup fails and
    // the phase must not advance either.
    gone.node.write()->remove_component(target_id);
    gone.step();
    EXPECT_EQ(gone.anim().weight, 0.0f);
}

TEST(MorphTargetAnimation, FileTargetsResolveByUuidNotByStaleId) {
    console_log::set_console_enabled(false);
    MorphingNode m;
    const std::string uuid = m.target.read()->base().uuid;
    // As read from a file: a stale id from the writing run, and the uuid.
    MorphTargetAnimation& a = m.anim();
    // Ids are given out per run, so a stored one may belong to nothing or to another component.
    // The uuid decides, and setup() replaces the id with the current one.
    a.target_id = 999999;
    a.target_uuid = uuid;
    LoadContext context;
    context.components = {m.target};
    a.setup(context);
    EXPECT_EQ(a.target_id, m.target.read()->id());

    // The target stored after the animation: resolved on the first update.
    a.target_id = 999999;
    LoadContext early;
    a.setup(early);
    // The stale id is cleared although nothing was found, while the uuid stays so that the next
    // step can search the node.
    EXPECT_FALSE(a.target_id);
    m.step();
    EXPECT_EQ(a.target_id, m.target.read()->id());
    EXPECT_TRUE(m.morph().changed);

    // A uuid of no morph target (here: the animation's own) is an error, logged once.
    a.target_id.reset();
    a.target_uuid = a.base().uuid;
    m.step();
    EXPECT_FALSE(a.target_id);
    // Dropping the uuid after the failed search keeps the error from being logged again on each
    // later frame.
    EXPECT_FALSE(a.target_uuid);
    const auto records = console_log::snapshot();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().message, "morph target animation: no morph target with the uuid " + a.base().uuid);
}

TEST(MorphTargetAnimation, CopiesKeepTheSettings) {
    MorphingNode m;
    m.anim().easing = Easing::OutBounce;
    m.anim().weight = 0.3f;
    const ComponentItem copy = m.anim().duplicate();
    const auto* c = component::as<MorphTargetAnimation>(*copy.read());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->easing, Easing::OutBounce);
    EXPECT_EQ(c->weight, 0.3f);
    // The copy gets an id of its own but still names the same morph target by uuid.
    EXPECT_EQ(c->target_uuid, m.target.read()->base().uuid);
    EXPECT_NE(c->id(), m.anim().id());
    EXPECT_TRUE(component_menu::build("Morph Target Animation"));
    EXPECT_NE(component_registry::find("MorphTargetAnimation"), nullptr);
}

}  // namespace
}  // namespace tavik
