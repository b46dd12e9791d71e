// The Animation component: its clock, key sampling, joint filter, in-place motion, pose
// write-back, playback operations and stored form.

#include "state/scene/components/animation.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/helper/glm_expect.hpp"
#include "engine/helper/log_watch.hpp"
#include "engine/state/scene/scene_fakes.hpp"
#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"
#include "state/scene/components/animation_json.hpp"
#include "state/scene/components/joint.hpp"
#include "state/scene/components/morph_target.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

using testing_support::expect_same_rotation;
using testing_support::expect_vec_near;
using testing::FakeSound;

TEST(AnimationClock, ClipTimeTable) {
    struct Case {
        const char* what;
        // Elapsed playback time counted from the start of the clip, not a position between `from`
        // and `to`. It is negative for a negative speed.
        float t, from, to;
        bool looped, reverse;
        bool finished;
        float clip_time;
        // The number of the current loop, or empty where no loops are counted: without looping,
        // and for a range of no length.
        std::optional<std::uint64_t> loop;
    };
    // The span is to − from. Looping wraps t into it and counts: 2.5 in a span of 2 is loop 1 at
    // 0.5. Reverse mirrors, so 0.5 becomes 2 − 0.5 = 1.5, and a negative t of −0.5 wraps to the
    // same 1.5. Without looping, t may equal the span and still show the last pose; only beyond it
    // is the clip finished. `from` is added last, so 0.5 in the range 1 to 3 gives 1.5.
    const Case cases[] = {
        {"from equals to samples time 0, counts no loop", 3.0f, 1.0f, 1.0f, true, false, false, 0.0f, std::nullopt},
        {"looping wraps into the range", 2.5f, 0.0f, 2.0f, true, false, false, 0.5f, 1},
        {"reverse from 0 to 2 at 0.5", 0.5f, 0.0f, 2.0f, true, true, false, 1.5f, 0},
        {"non-looping at t = to shows the last pose", 2.0f, 0.0f, 2.0f, false, false, false, 2.0f, std::nullopt},
        {"non-looping past the end finishes", 2.01f, 0.0f, 2.0f, false, false, true, 0.0f, std::nullopt},
        {"non-looping from > 0 at the span shows the last pose", 2.0f, 1.0f, 3.0f, false, false, false, 3.0f,
         std::nullopt},
        {"non-looping from > 0 inside the span", 0.5f, 1.0f, 3.0f, false, false, false, 1.5f, std::nullopt},
        {"non-looping from > 0 past the span finishes", 2.5f, 1.0f, 3.0f, false, false, true, 0.0f, std::nullopt},
        {"looping from > 0 starts at from", 0.25f, 1.0f, 3.0f, true, false, false, 1.25f, 0},
        {"negative speed loops backwards, never below from", -0.5f, 0.0f, 2.0f, true, false, false, 1.5f, 0},
        {"negative speed without loop finishes past the span", -2.5f, 0.0f, 2.0f, false, false, true, 0.0f,
         std::nullopt},
    };
    for (const Case& c : cases) {
        const auto clock = animation::clip_clock(c.t, c.from, c.to, c.looped, c.reverse, Easing::None);
        EXPECT_EQ(clock.finished, c.finished) << c.what;
        // A finished clock has no meaningful clip time, so the other values are checked only while
        // the clip runs.
        if (c.finished) continue;
        EXPECT_NEAR(clock.clip_time, c.clip_time, 1e-5f) << c.what;
        EXPECT_EQ(clock.loop, c.loop) << c.what;
        EXPECT_GE(clock.loop_offset, 0.0f) << c.what;
    }
}

TEST(AnimationClock, EasingStaysWithinTheRangeWhenFromIsAboveZero) {
    // Halfway through 1..3 with a curve that ends at 1: never past `to`.
    for (float t : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f}) {
        const auto clock = animation::clip_clock(t, 1.0f, 3.0f, false, false, Easing::InQuad);
        // The curve gets the share of the span that has passed, and its result is scaled back onto
        // the range. At t = 1 that is 1 + 2 × 0.25 = 1.5.
        const float expected = 1.0f + 2.0f * easing::apply(Easing::InQuad, t / 2.0f);
        EXPECT_NEAR(clock.clip_time, expected, 1e-5f) << t;
        EXPECT_LE(clock.clip_time, 3.0f + 1e-5f);
    }
}

TEST(AnimationSampling, KeySearchClampsAndEqualTimesGiveFactorZero) {
    // The repeated time 1 makes an interval of no length between keys 1 and 2, which the search
    // must step over.
    const std::vector<float> times = {0.0f, 1.0f, 1.0f, 3.0f};
    struct Case {
        float time;
        std::size_t prev, next;
        float factor;
    };
    // Times outside the keys are clamped to the first or last pair with factor 0 or 1. Time 2 lies
    // between key 2 at 1 s and key 3 at 3 s, hence (2 − 1) / 2 = 0.5.
    const Case cases[] = {{-1.0f, 0, 1, 0.0f}, {0.25f, 0, 1, 0.25f}, {2.0f, 2, 3, 0.5f}, {9.0f, 2, 3, 1.0f}};
    for (const Case& c : cases) {
        const auto at = animation::find_keys(times, c.time);
        EXPECT_EQ(at.prev, c.prev) << c.time;
        EXPECT_EQ(at.next, c.next) << c.time;
        EXPECT_FLOAT_EQ(at.factor, c.factor) << c.time;
    }
    // Two keys at one time: no interval to divide, the earlier key holds.
    const std::vector<float> same = {1.0f, 1.0f};
    const auto at = animation::find_keys(same, 1.0f);
    // Dividing by the interval here would be 0 / 0 and spread NaN into the pose, so the factor has
    // to be set to 0 without dividing.
    EXPECT_EQ(at.factor, 0.0f);
    const std::vector<std::array<float, 3>> values = {{1, 2, 3}, {4, 5, 6}};
    const auto v = animation::sample_vector(values, 2, Interpolation::Linear, at);
    ASSERT_TRUE(v);
    EXPECT_TRUE(std::isfinite(v->x));
    expect_vec_near(*v, {1, 2, 3});
}

TEST(AnimationSampling, CubicSplineFollowsTheHermiteFormulaOfTheModelFormat) {
    // Keys at 1 s and 3 s: (in-tangent, value, out-tangent) each.
    const std::vector<float> times = {1.0f, 3.0f};
    // Key i takes three entries: the in-tangent at 3i, the value at 3i + 1 and the out-tangent at
    // 3i + 2. Between the two keys only the first one's out-tangent and the second one's
    // in-tangent count; the entries of 9 and 7 must have no influence.
    const std::vector<std::array<float, 3>> values = {
        {9, 9, 9}, {1, 0, -2}, {0.5f, 1, 0}, {-1, 2, 3}, {4, 4, 2}, {7, 7, 7}};
    // The end times check that the curve passes exactly through the key values, the others that
    // the tangents are scaled by the key span.
    for (float time : {1.0f, 1.3f, 2.0f, 2.9f, 3.0f}) {
        const auto at = animation::find_keys(times, time);
        const auto v = animation::sample_vector(values, 2, Interpolation::CubicSpline, at);
        ASSERT_TRUE(v);
        // p(t) = (2t³-3t²+1)p0 + (t³-2t²+t)m0 + (-2t³+3t²)p1 + (t³-t²)m1, m = tangent × key span.
        const float td = 2.0f;
        const float s = (time - 1.0f) / td;
        const glm::vec3 p0(1, 0, -2), m0 = td * glm::vec3(0.5f, 1, 0), p1(4, 4, 2), m1 = td * glm::vec3(-1, 2, 3);
        // At 2 s, s is 0.5 and the four factors are 0.5, 0.125, 0.5 and −0.125. For x that makes
        // 0.5 × 1 + 0.125 × 1 + 0.5 × 4 + 0.125 × 2 = 2.875.
        const glm::vec3 expected = (2 * s * s * s - 3 * s * s + 1) * p0 + (s * s * s - 2 * s * s + s) * m0 +
                                   (-2 * s * s * s + 3 * s * s) * p1 + (s * s * s - s * s) * m1;
        expect_vec_near(*v, expected, 1e-5f);
    }
    // A list too short for its keys is refused rather than read past.
    EXPECT_FALSE(animation::sample_vector(std::span(values).first(5), 2, Interpolation::CubicSpline,
                                          animation::find_keys(times, 2.0f)));
}

TEST(AnimationSampling, LinearRotationIsTheShortArcSlerp) {
    const glm::quat a = glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 2, 0)));
    const glm::quat b = glm::angleAxis(2.5f, glm::normalize(glm::vec3(0, 1, 1)));
    const glm::quat far_b = -b;  // the same turn the long way round
    const std::vector<float> times = {0.0f, 1.0f};
    for (const glm::quat& second : {b, far_b}) {
        // Keys are stored as x, y, z, w, while the glm constructor takes w first. Mixing up the
        // two orders would still compile.
        const std::vector<std::array<float, 4>> keys = {{a.x, a.y, a.z, a.w}, {second.x, second.y, second.z, second.w}};
        for (float s : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
            const auto q = animation::sample_rotation(keys, 2, Interpolation::Linear, animation::find_keys(times, s));
            ASSERT_TRUE(q);
            // A quaternion and its negative are the same turn. Flipping the second key when the
            // dot product is negative puts both in one hemisphere, so both runs of the outer loop
            // must follow the same short path.
            const glm::quat target = glm::dot(a, second) < 0.0f ? -second : second;
            expect_same_rotation(*q, glm::slerp(a, target, s), 1e-5f);
        }
    }
    // Step holds the earlier key, normalised.
    const std::vector<std::array<float, 4>> unnormalised = {{0, 0, 0, 2}, {0, 1, 0, 0}};
    // Factor 0.9 is close to the second key, but Step holds the first until the next key time is
    // reached. Its length of 2 has to be normalised to the identity.
    const auto held = animation::sample_rotation(unnormalised, 2, Interpolation::Step, animation::find_keys(times, 0.9f));
    expect_same_rotation(*held, glm::quat(1, 0, 0, 0));
}

TEST(AnimationSampling, JointFilterTable) {
    using M = animation::FilterMatch;
    struct Case {
        const char* what;
        // Each entry is {matches the joint, is an include entry}.
        std::vector<M> entries;
        bool filtered;
    };
    // A matching include entry keeps the joint whatever else is listed. Otherwise the joint is
    // filtered out if an exclude entry matches or if there is an include entry at all, since a
    // list with includes admits only what it names.
    const Case cases[] = {
        {"no entries filter nothing", {}, false},
        {"an exclude entry that matches filters", {{true, false}}, true},
        {"an exclude entry elsewhere leaves it", {{false, false}}, false},
        {"an include entry elsewhere filters it", {{false, true}}, true},
        {"an include entry that matches keeps it", {{true, true}}, false},
        {"include wins over exclude", {{true, false}, {true, true}}, false},
        {"an exclude match with an include elsewhere filters", {{true, false}, {false, true}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(animation::filtered(c.entries), c.filtered) << c.what;
}

TEST(TransformationPose, WeightedSumsResolveAgainstTheStoredPose) {
    TransformationData d;
    d.position = {10, 0, 0};
    // A weight of 0 leaves the stored pose instead of collapsing the node.
    transformation_pose::add_weighted(d, TrsParts{glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), glm::vec3(2)}, 0.0f);
    EXPECT_FALSE(d.animation().position);
    EXPECT_FALSE(d.animation().scale);

    // Half a weight pulls half way from the stored pose, not towards the origin.
    transformation_pose::clear_animation(d);
    transformation_pose::add_weighted(d, TrsParts{glm::vec3(20, 0, 0), std::nullopt, glm::vec3(3)}, 0.5f);
    // Weights that add up to less than 1 are filled up with the stored pose: 0.5 × 20 + 0.5 × 10 =
    // 15, and for the scale 0.5 × 3 + 0.5 × 1 = 2.
    expect_vec_near(*d.animation().position, {15, 0, 0});
    expect_vec_near(*d.animation().scale, {2, 2, 2});

    // Two full animations average; a rotation in the other hemisphere is the same turn.
    transformation_pose::clear_animation(d);
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    transformation_pose::add_weighted(d, TrsParts{glm::vec3(2, 0, 0), glm::quat(1, 0, 0, 0), std::nullopt}, 1.0f);
    // Added with its sign as given, the negated quaternion would work against the identity before
    // it. It has to be flipped into the same hemisphere first; the normalised sum is then half of
    // the quarter turn, 45 degrees.
    transformation_pose::add_weighted(d, TrsParts{glm::vec3(4, 0, 0), -quarter, std::nullopt}, 1.0f);
    expect_vec_near(*d.animation().position, {3, 0, 0});
    expect_same_rotation(*d.animation().rotation_quat, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)), 1e-5f);
    EXPECT_NEAR(glm::length(*d.animation().rotation_quat), 1.0f, 1e-6f);
    // The weight is the plain sum of what was added, and above 1 it divides the sums: (2 + 4) / 2
    // = 3 for the position.
    EXPECT_FLOAT_EQ(d.animation().weight, 2.0f);
}

// A node with a Transformation (or a Joint) moved by an Animation on a holder.
struct Rig {
    NodeItem holder = Node::create("holder");
    NodeItem bone = Node::create("bone");
    ComponentItem transformation = ComponentItem::make_as<Transformation>("t");
    ComponentItem animation_item = ComponentItem::make_as<Animation>("walk");

    Rig() {
        bone.write()->add_component(transformation);
        Node::add_child(holder, bone);
        holder.write()->add_component(animation_item);
        AnimationChannel channel;
        channel.times = {0.0f, 2.0f};
        // The bone moves one unit per second, so the x of the pose can be read as the clip time in
        // seconds.
        channel.translations = {{0, 0, 0}, {2, 0, 0}};
        // The channel refers to the node directly, so no references have to be resolved before the
        // clip can play.
        channel.target = RefOrValue<NodeItem>::value(bone);
        anim().channels.push_back(channel);
        anim().to = anim().duration = 2.0f;
    }
    Animation& anim() { return *component::as<Animation>(*animation_item.write()); }
    TransformationData pose() { return component::as<Transformation>(*transformation.read())->data(); }
    // Times are seconds after a fixed base of one second. Each call should get a new frame number:
    // a new number starts the pose afresh, while a repeated one adds to what was written before.
    void at(double seconds, std::uint64_t frame) {
        UpdateContext context;
        context.time_us = 1'000'000 + static_cast<std::uint64_t>(seconds * 1e6);
        context.frame_value = frame;
        animation_item.write()->update(holder, context);
    }
};

TEST(AnimationPlayback, NonLoopingClipHoldsItsLastPoseAtTheEndThenFinishes) {
    Rig r;
    r.anim().looped = false;
    r.anim().play();
    // play() is given no time, so this first update supplies the one that playback is measured
    // from.
    r.at(0.0, 1);
    r.at(1.0, 2);
    expect_vec_near(*r.pose().animation().position, {1, 0, 0});
    // Exactly at the end the clip still shows its last key. It finishes only with the next update,
    // which lies past the end.
    r.at(2.0, 3);
    expect_vec_near(*r.pose().animation().position, {2, 0, 0});
    r.at(2.5, 4);
    EXPECT_FALSE(r.anim().is_running());
    expect_vec_near(*r.pose().animation().position, {2, 0, 0});  // finish keeps the pose
}

TEST(AnimationPlayback, StopClearsThePosePauseAndResumeContinue) {
    Rig r;
    r.anim().play();
    r.anim().play();  // running already: nothing changes
    r.at(0.0, 1);
    r.at(0.5, 2);
    r.anim().pause();
    EXPECT_TRUE(r.anim().is_paused());
    // stop() acts on a running clip only. A paused one keeps its pose and can still be resumed.
    r.anim().stop();  // paused is not running: no change
    EXPECT_TRUE(r.anim().is_paused());
    r.at(3.0, 3);     // paused time does not count
    r.anim().resume();
    r.at(3.5, 4);
    // Half a second ran before the pause and half a second after the update at 3 s, so the clip
    // stands at 1 s although 3.5 s have passed.
    EXPECT_NEAR(r.anim().current_time, 1.0f, 1e-4f);
    expect_vec_near(*r.pose().animation().position, {1, 0, 0}, 1e-4f);
    r.anim().stop();
    EXPECT_FALSE(r.anim().is_running());
    // Unlike a clip that finishes by itself, stop() takes the animated pose and its weight away,
    // and the stored pose shows again.
    EXPECT_FALSE(r.pose().animation().position);
    EXPECT_EQ(r.pose().animation().weight, 0.0f);
}

TEST(AnimationPlayback, OverrideDiscardsWhatEarlierAnimationsWroteThisFrame) {
    Rig r;
    // The copy has the same channel and so moves the same bone as the first clip.
    auto second_item = r.anim().duplicate();
    {
        auto* second = component::as<Animation>(*second_item.write());
        second->layer_type = AnimationLayerType::Override;
        // Both keys are equal, so the result does not depend on the clip time.
        second->channels[0].translations = {{0, 5, 0}, {0, 5, 0}};
        second->play();
    }
    r.anim().play();
    UpdateContext context;
    context.time_us = 1'000'000;
    // Both updates share this frame number, so without Override the second would be added to the
    // first: the average would be (0, 2.5, 0) with weight 2.
    context.frame_value = 7;
    r.animation_item.write()->update(r.holder, context);
    // The order matters: Override drops what was written earlier in the frame, so it has to come
    // after the clip it replaces.
    second_item.write()->update(r.holder, context);
    expect_vec_near(*r.pose().animation().position, {0, 5, 0});
    EXPECT_FLOAT_EQ(r.pose().animation().weight, 1.0f);
}

TEST(AnimationPlayback, LoopChangeRestartsTheLinkedSoundOncePerLoop) {
    Rig r;
    ComponentItem sound = ComponentItem::make_as<FakeSound>();
    r.anim().sound_component = RefOrValue<ComponentItem>::value(sound);
    r.anim().play();
    r.at(0.0, 1);
    r.at(0.5, 2);
    // At 2.5 s the two-second clip is in loop 1, half a second in. The change from loop 0 restarts
    // the sound; the update at 2.7 s is in the same loop and must not call it again.
    r.at(2.5, 3);
    r.at(2.7, 4);
    const auto calls = component::as<FakeSound>(*sound.read())->calls;
    ASSERT_EQ(calls.size(), 4u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[0], "play");  // play() starts the sound with the clip
    EXPECT_EQ(calls[1], "stop");
    EXPECT_EQ(calls[2], "play");  // played before it is sought, so the seek holds
    // Only the start of the text is compared, because the seek time is a float and may carry more
    // digits.
    EXPECT_EQ(calls[3].substr(0, 8), "seek 0.5");
}

// A scene file's sound link is resolved by uuid among the loaded components:
// one naming a component that is no Sound is refused with an error, and the
// clip plays without a sound.
TEST(AnimationPlayback, ASoundLinkToAComponentThatIsNoSoundIsRefusedWhenResolved) {
    Rig r;
    ComponentItem sound = ComponentItem::make_as<FakeSound>();
    const std::string transformation_uuid = r.transformation.read()->base().uuid;
    const std::string sound_uuid = sound.read()->base().uuid;
    // Holds a component of the wrong type and the real sound, so the lookup by uuid succeeds in
    // both cases and only the type tells them apart.
    const std::vector<ComponentItem> loaded = {r.transformation, sound};

    testing_support::LogWatch watch;
    r.anim().sound_component = RefOrValue<ComponentItem>::id(transformation_uuid);
    r.anim().resolve_references({}, loaded);
    // The link stays unresolved, so play() below finds no sound to start.
    EXPECT_FALSE(r.anim().sound_component.resolved());
    EXPECT_TRUE(watch.saw(LogLevel::Error, "Animation: sound_component " + transformation_uuid + " is no Sound"));
    r.anim().play();
    r.at(0.5, 1);
    EXPECT_TRUE(r.anim().is_running()) << "the clip plays on without its sound";

    // play() on a running clip changes nothing, so without this stop the second play() would not
    // start the sound.
    r.anim().stop();
    r.anim().sound_component = RefOrValue<ComponentItem>::id(sound_uuid);
    r.anim().resolve_references({}, loaded);
    // The link must lead to the very item from the list, not to an equal copy.
    ASSERT_TRUE(r.anim().sound_component.resolved().same(sound));
    r.anim().play();
    EXPECT_EQ(component::as<FakeSound>(*sound.read())->calls, std::vector<std::string>{"play"});
}

TEST(AnimationPlayback, JointsGetLayerSamplesUnlessFilteredOut) {
    NodeItem holder = Node::create("holder");
    NodeItem hip = Node::create("hip");
    NodeItem leg = Node::create("leg");
    NodeItem arm = Node::create("arm");
    for (const NodeItem& n : {hip, leg, arm}) n.write()->add_component(ComponentItem::make_as<Joint>("j"));
    // The leg hangs below the hip, while the arm is a separate branch of the holder. This shows
    // that the filter follows the tree.
    Node::add_child(holder, hip);
    Node::add_child(hip, leg);
    Node::add_child(holder, arm);
    ComponentItem item = ComponentItem::make_as<Animation>("a");
    auto* a = component::as<Animation>(*item.write());
    for (const NodeItem& n : {hip, leg, arm}) {
        AnimationChannel channel;
        channel.times = {0.0f};
        channel.rotations = {{0, 0, 0, 1}};
        channel.target = RefOrValue<NodeItem>::value(n);
        a->channels.push_back(channel);
    }
    // One exclude entry on the hip. It also covers the joints below it, so the leg gets no sample
    // although it is not listed.
    a->joint_filter = {JointFilter{RefOrValue<NodeItem>::value(hip), false}};
    a->weight = 0.75f;
    a->play();
    a->evaluate(5, 1);
    // Returns a copy of the list, so each check below reads the current state of the joint and
    // nothing stays locked between calls.
    auto samples = [](const NodeItem& n) {
        return component::as<Joint>(*component::find_first<Joint>(n.read()->components).read())->samples;
    };
    EXPECT_TRUE(samples(hip).empty());
    EXPECT_TRUE(samples(leg).empty());  // below the excluded joint
    ASSERT_EQ(samples(arm).size(), 1u);
    // The joint receives the clip's weight with the sample and not a pose already scaled by it.
    EXPECT_FLOAT_EQ(samples(arm)[0].weight, 0.75f);
    // The second argument is the frame number. Samples collect on the joint as long as it stays
    // the same, which lets several clips contribute to one frame.
    a->evaluate(6, 1);  // the same frame adds
    EXPECT_EQ(samples(arm).size(), 2u);
    a->evaluate(7, 2);  // a new frame starts afresh
    EXPECT_EQ(samples(arm).size(), 1u);
}

TEST(AnimationPlayback, MorphWeightsAndMissingTargetsAreReported) {
    NodeItem holder = Node::create("holder");
    NodeItem face = Node::create("face");
    // The index 2 selects the third of the four weights in the key below.
    ComponentItem morph = ComponentItem::make_as<MorphTarget>("m", 2);
    face.write()->add_component(morph);
    face.write()->add_component(ComponentItem::make_as<Transformation>("t"));
    ComponentItem item = ComponentItem::make_as<Animation>("a");
    auto* a = component::as<Animation>(*item.write());
    AnimationChannel weights;
    weights.times = {0.0f};
    weights.weights = {{0.1f, 0.2f, 0.8f, 0.4f}};
    weights.target = RefOrValue<NodeItem>::value(face);
    a->channels.push_back(weights);
    // This channel names no target. It must be skipped with a warning while the weights channel
    // before it still takes effect.
    AnimationChannel empty_target;
    empty_target.times = {0.0f};
    empty_target.scales = {{1, 1, 1}};
    a->channels.push_back(empty_target);
    a->weight = 0.5f;
    a->play();
    testing_support::LogWatch watch;
    a->evaluate(1, 1);
    // The sampled 0.8 is multiplied by the clip's weight of 0.5.
    EXPECT_FLOAT_EQ(component::as<MorphTarget>(*morph.read())->data.weight, 0.4f);
    EXPECT_TRUE(watch.saw(LogLevel::Warning, "empty animation target is not supported"));
}

// A hip that walks forward and turns a quarter and a bit about y over two
// seconds, leaning sideways halfway: translation first, then rotation, as
// model files list a joint's channels.
struct InPlaceRig {
    NodeItem holder = Node::create("holder");
    NodeItem hip = Node::create("hip");
    ComponentItem joint = ComponentItem::make_as<Joint>("hip joint");
    ComponentItem item = ComponentItem::make_as<Animation>("walk");
    // The right factor acts first: a lean of 0.4 rad about x, then a turn of 0.8 rad about y,
    // which is exactly half of the turn that the clip ends with.
    const glm::quat lean = glm::angleAxis(0.8f, glm::vec3(0, 1, 0)) * glm::angleAxis(0.4f, glm::vec3(1, 0, 0));

    InPlaceRig() {
        // The rest pose sets the translation only. These are the values that the locked axes fall
        // back to.
        component::as<Joint>(*joint.write())->pose = TrsParts{glm::vec3(1, 2, 3), std::nullopt, std::nullopt};
        hip.write()->add_component(joint);
        Node::add_child(holder, hip);
        auto* a = component::as<Animation>(*item.write());
        AnimationChannel walk;
        walk.times = {0.0f, 2.0f};
        // One second in, the sample is the midpoint (7, 8, 9), which differs from the rest
        // position on each axis.
        walk.translations = {{5, 6, 7}, {9, 10, 11}};
        walk.target = RefOrValue<NodeItem>::value(hip);
        AnimationChannel turn;
        turn.times = {0.0f, 1.0f, 2.0f};
        const glm::quat end = glm::angleAxis(1.6f, glm::vec3(0, 1, 0));
        turn.rotations = {{0, 0, 0, 1}, {lean.x, lean.y, lean.z, lean.w}, {end.x, end.y, end.z, end.w}};
        turn.target = RefOrValue<NodeItem>::value(hip);
        // Position and turn come from two channels with the same target, and both must end up in a
        // single sample.
        a->channels = {walk, turn};
        a->to = 2.0f;
        a->in_place_joint_node = RefOrValue<NodeItem>::value(hip);
        // Locks x and z, the ground plane, and leaves y free so that the up and down of the walk
        // survives.
        a->in_place_axis = {true, false, true};
    }
    Animation& anim() { return *component::as<Animation>(*item.write()); }
    // The hip's sample one second in.
    TrsParts sample_at_one_second(std::uint64_t frame) {
        // Restarts the clip, so that each call measures its second from its own first evaluation.
        anim().stop();
        anim().play();
        anim().evaluate(1, frame);
        // One second after the first evaluation. The new frame number discards the sample of the
        // start, so exactly one is left; each call therefore uses up two frame numbers.
        anim().evaluate(1'000'001, frame + 1);
        const auto& samples = component::as<Joint>(*joint.read())->samples;
        EXPECT_EQ(samples.size(), 1u);
        // A failed expectation does not end the function, so the empty list is caught here before
        // its first element is read.
        return samples.empty() ? TrsParts{} : samples[0].pose;
    }
};

TEST(AnimationInPlace, TheJointKeepsItsRestPositionOnTheChosenAxesAndLosesItsNetTurn) {
    InPlaceRig r;
    const TrsParts held = r.sample_at_one_second(1);
    expect_vec_near(*held.translation, {1, 8, 3});  // x and z at rest, y as sampled
    expect_same_rotation(*held.rotation, r.lean);    // the rotation is kept unless asked for

    r.anim().in_place_rotation = true;
    // Halfway through, the net turn is R = 0.8 rad about y, and the sample is R × L with the lean
    // L. The expected rotation equals R × L × R⁻¹, so the turn is taken off on the right-hand
    // side. Taking it off on the left would leave the lean about the unturned x axis.
    const TrsParts turned = r.sample_at_one_second(10);
    // The turn about y goes; the lean stays, about the axis the turn carried x to.
    expect_same_rotation(*turned.rotation,
                         glm::angleAxis(0.4f, glm::angleAxis(0.8f, glm::vec3(0, 1, 0)) * glm::vec3(1, 0, 0)), 1e-5f);

    // Another joint than the in-place one moves freely.
    r.anim().in_place_joint_node = RefOrValue<NodeItem>::value(r.holder);
    expect_vec_near(*r.sample_at_one_second(20).translation, {7, 8, 9});
}

TEST(AnimationInPlace, TurnRateComesFromTheJointsRotationChannel) {
    InPlaceRig r;
    ASSERT_TRUE(r.anim().in_place_turn_rate());
    EXPECT_NEAR(*r.anim().in_place_turn_rate(), 0.8f, 1e-5f);  // 1.6 rad over 2 s

    // Index 1 is the rotation channel that the rig added after the translation. The reference
    // allows its keys to be changed in place.
    AnimationChannel& turn = r.anim().channels[1];
    const glm::quat small = glm::angleAxis(0.15f, glm::vec3(0, 1, 0));
    // Only the last key is changed. The rate compares the first and last rotation, so the lean in
    // the middle has no part in it.
    turn.rotations.back() = {small.x, small.y, small.z, small.w};
    EXPECT_FALSE(r.anim().in_place_turn_rate());  // below 0.2 rad

    // Cubic-spline keys: the tangents around the values are skipped.
    const glm::quat end = glm::angleAxis(1.0f, glm::vec3(0, 0, 1));
    const std::array<float, 4> junk{0.7f, -0.7f, 0.1f, 0.0f};
    turn.times = {0.5f, 2.5f};
    // The key values sit at entries 1 and 4. Reading the first and last entries of the list
    // instead would pick up the tangents.
    turn.rotations = {junk, {0, 0, 0, 1}, junk, junk, {end.x, end.y, end.z, end.w}, junk};
    turn.interpolation = Interpolation::CubicSpline;
    // 1 rad between 0.5 s and 2.5 s gives 0.5 rad per second. The axis is z this time, so the rate
    // is not tied to turns about y.
    EXPECT_NEAR(*r.anim().in_place_turn_rate(), 0.5f, 1e-5f);

    turn.times = {1.0f, 1.0f};  // no time to turn in
    // Equal key times would mean dividing by 0, so no rate is given.
    EXPECT_FALSE(r.anim().in_place_turn_rate());
    r.anim().in_place_joint_node = RefOrValue<NodeItem>::none();
    EXPECT_FALSE(r.anim().in_place_turn_rate());
}

TEST(AnimationJson, StoredSettingsRoundTripAndTheSoundLinkIsRequired) {
    // The text holds the settings in the order in which they are written back, which the
    // comparison of the two texts below relies on. It contains no channels.
    const std::string text =
        R"({"type":"Animation","base":{"uuid":"u","is_enabled":true,"name":"walk","info":null,"extras":{},"tags":{},)"
        R"("from_file":true,"export":true},"looped":false,"reverse":true,"easing":"OutQuad","layer_type":"AdditiveComponentAbsolute",)"
        R"("from":0.5,"to":2.0,"duration":2.0,"weight":0.25,"speed":2.0,"joint_filter":[{"node":"Spine","include":true}],)"
        R"("in_place_joint_node":"Hips","in_place_axis":[true,false,true],"in_place_rotation":true,"sound_component":null})";
    auto item = component_json::read_component(*json::parse(text));
    ASSERT_TRUE(item.ok()) << item.error().message();
    {
        const auto* a = component::as<Animation>(*item->read());
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->looped);
        EXPECT_TRUE(a->reverse);
        EXPECT_EQ(a->layer_type, AnimationLayerType::AdditiveComponentAbsolute);
        EXPECT_EQ(a->easing, Easing::OutQuad);
        // After reading, node references are still just their text. They stay that way until the
        // references are resolved.
        EXPECT_EQ(*a->in_place_joint_node.id_text(), "Hips");
        EXPECT_EQ(a->base().type_label(), "Animation");
    }
    auto written = component_json::write_component(*item->read());
    ASSERT_TRUE(written.ok());
    // Both sides pass through the same writer, so differences in spacing do not count, but a lost,
    // added or changed field does.
    EXPECT_EQ(*json::to_text(*written, {.pretty = false}),
              *json::to_text(*json::parse(text), {.pretty = false}));

    std::string without_sound = text;
    // Removes the comma, the quoted key, the colon and null, 23 characters in all. The rest stays
    // valid JSON, so the error comes from the absent field and not from parsing.
    without_sound.erase(without_sound.find(R"(,"sound_component":null)"), 23);
    // A clip without a sound has to say so with null; leaving the key out is refused.
    EXPECT_EQ(component_json::read_component(*json::parse(without_sound)).error().message(),
              "missing field `sound_component` at line 1 column 1");
}

TEST(AnimationComponent, DuplicateCopiesSettingsAndChannelsNotThePlayback) {
    Rig r;
    r.anim().looped = false;
    // The original is running when it is copied, so the check below shows that the copy does not
    // take over the playback state.
    r.anim().play();
    ComponentItem copy = r.anim().duplicate();
    const auto* c = component::as<Animation>(*copy.read());
    EXPECT_FALSE(c->looped);
    EXPECT_EQ(c->channels.size(), 1u);
    EXPECT_FALSE(c->is_running());
    EXPECT_NE(c->base().uuid, r.anim().base().uuid);
    // Removing the animated node drops its channel.
    EXPECT_TRUE(r.anim().on_node_removed(r.bone));
    EXPECT_TRUE(r.anim().channels.empty());
}

}  // namespace
}  // namespace tavik
