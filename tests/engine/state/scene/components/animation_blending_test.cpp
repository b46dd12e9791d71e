#include "state/scene/components/animation_blending.hpp"

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "helper/console_log.hpp"
#include "state/scene/components/component_menu.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

// Stands in for the Animation component.
struct FakeAnimation final : Component, BlendedAnimationRole {
    ComponentBase header = ComponentBase::create("clip", "Animation", "A");
    AnimationLayerType layer = AnimationLayerType::Blend;
    float w = 0.0f;
    bool loop = true;
    float end = 2.0f;
    float rate = 1.0f;
    // Doubles as the running flag: empty means the clip is not playing, and the tests set or reset
    // it directly to choose that state.
    std::optional<std::uint64_t> started;
    float at = 0.0f;

    const ComponentBase& base() const override { return header; }
    ComponentBase& base_mut() override { return header; }
    std::string_view tag_name() const override { return "Animation"; }
    AnimationLayerType animation_layer_type() const override { return layer; }
    float animation_weight() const override { return w; }
    void set_animation_weight(float weight) override { w = weight; }
    bool is_looped() const override { return loop; }
    float end_time() const override { return end; }
    float playback_speed() const override { return rate; }
    std::optional<std::uint64_t> start_time_us() const override { return started; }
    float position() const override { return at; }
    void play() override {
        // A clip that already runs keeps its start. The value 1 is only a marker, since no clock
        // advances in this fake.
        if (!started) started = 1;
    }
    // Leaves the weight and the position as they are, so a test can tell a stopped clip from one
    // that was faded.
    void finish() override { started.reset(); }
};

struct Stage {
    NodeItem node = Node::create("dancer");
    std::vector<ComponentItem> clips;
    ComponentItem blending_item = ComponentItem::make_as<AnimationBlending>("blend");

    // A blending of one-second fades that makes nothing up.
    explicit Stage(int count) {
        // A new blending has speed 0 and normalized on. The fade length is set so that steps have
        // an effect, and normalizing is off so that each weight shows its own step alone.
        blending().speed = 1.0f;
        blending().normalized = false;
        for (int i = 0; i < count; ++i) {
            clips.push_back(ComponentItem::make_as<FakeAnimation>());
            // The node and the vector refer to the same component, which is why clip(i) sees what
            // the blending changed through the node.
            node.write()->add_component(clips.back());
        }
    }
    FakeAnimation& clip(int i) { return *component::as<FakeAnimation>(*clips[i].write()); }
    AnimationBlending& blending() { return *component::as<AnimationBlending>(*blending_item.write()); }
    const Component* component_of(int i) { return clips[i].read().get(); }
    void step(float f = 1.0f, std::uint64_t now = 1'000'000) { blending().step(node, now, f); }
};

TEST(AnimationBlending, CrossFadeTakesSpeedSeconds) {
    Stage s(2);
    s.clip(0).w = 1.0f;
    s.clip(0).started = 1;
    s.blending().set_from(s.component_of(0));
    s.blending().set_to(s.component_of(1));
    s.blending().speed = 0.5f;  // 30 frames at 60 fps
    // Speed 0.5 gives a step of 1 / (60 × 0.5) = 1/30, taken from the first clip and added to the
    // second, which is also started.
    s.step();
    EXPECT_NEAR(s.clip(0).w, 1.0f - 1.0f / 30.0f, 1e-6f);
    EXPECT_NEAR(s.clip(1).w, 1.0f / 30.0f, 1e-6f);
    EXPECT_TRUE(s.clip(1).started);
    for (int frame = 2; frame <= 30; ++frame) s.step();
    EXPECT_NEAR(s.clip(1).w, 1.0f, 1e-5f);
    EXPECT_LT(s.clip(0).w, 1e-5f);
    // Thirty float steps may leave a tiny rest instead of an exact 0. This extra step settles both
    // weights exactly and stops the outgoing clip.
    s.step();
    EXPECT_EQ(s.clip(0).w, 0.0f);
    EXPECT_FALSE(s.clip(0).started);  // stopped once faded out
    EXPECT_EQ(s.clip(1).w, 1.0f);
}

TEST(AnimationBlending, NormalizedFadeInMakesUpToOneAndNoMore) {
    struct Case { float fading_weight, incoming_weight, expected; };
    // speed 1 at f = 6: a step of 0.1.
    const Case cases[] = {
        {0.6f, 0.1f, 0.5f},  // left 0.5, in 0.2: made up to 0.5, not 1 − 0.5 + 0.4
        {1.0f, 0.1f, 0.2f},  // left 0.9, in 0.2: already 1 or more, nothing to make up
        {0.1f, 0.0f, 1.0f},  // left 0: the incoming one takes all
    };
    for (const Case& c : cases) {
        Stage s(2);
        s.clip(0).w = c.fading_weight;
        s.clip(0).started = 1;
        s.clip(1).w = c.incoming_weight;
        s.clip(1).started = 1;
        s.blending().set_from(s.component_of(0));
        s.blending().set_to(s.component_of(1));
        // After the step, the incoming clip is raised to 1 minus what the fading clip has left, if
        // that is more than it already has. It is not lowered otherwise.
        s.blending().normalized = true;
        s.step(6.0f);
        EXPECT_NEAR(s.clip(1).w, c.expected, 1e-5f) << c.fading_weight << " / " << c.incoming_weight;
        EXPECT_LE(s.clip(1).w, 1.0f);
    }
}

TEST(AnimationBlending, WithoutFromEveryRunningBlendLayerFades) {
    Stage s(4);
    for (int i = 0; i < 4; ++i) {
        s.clip(i).w = 1.0f;
        s.clip(i).started = 1;
    }
    s.clip(2).layer = AnimationLayerType::Additive;  // not a blend layer
    s.clip(3).started.reset();                         // not running
    // Only the incoming clip is named. With no `from`, the running Blend clips other than the
    // incoming one fade, each by 6 / 60 = 0.1.
    s.blending().set_to(s.component_of(1));
    s.blending().speed = 1.0f;
    s.step(6.0f);
    EXPECT_NEAR(s.clip(0).w, 0.9f, 1e-6f);
    EXPECT_EQ(s.clip(1).w, 1.0f);  // the incoming one
    EXPECT_EQ(s.clip(2).w, 1.0f);
    EXPECT_EQ(s.clip(3).w, 1.0f);
}

TEST(AnimationBlending, IncomingClipThatReachedItsEndIsLeftAlone) {
    Stage s(1);
    FakeAnimation& done = s.clip(0);
    done.loop = false;
    // Position 2 equals the end time and the clip does not loop, so it counts as having reached
    // its end and its weight stays at 0.3 while it is still marked as running.
    done.at = 2.0f;
    done.w = 0.3f;
    done.started = 1;
    s.blending().set_to(s.component_of(0));
    s.step();
    EXPECT_EQ(s.clip(0).w, 0.3f);

    s.clip(0).started.reset();  // stopped at its end: keeps its weight, gains, and is not restarted
    s.step(6.0f);
    EXPECT_NEAR(s.clip(0).w, 0.4f, 1e-6f);
    EXPECT_FALSE(s.clip(0).started);
}

TEST(AnimationBlending, EqualIdsWarnAndZeroSpeedDoesNothing) {
    console_log::set_console_enabled(false);
    Stage s(1);
    s.clip(0).w = 0.5f;
    s.clip(0).started = 1;
    s.blending().set_from(s.component_of(0));
    s.blending().set_to(s.component_of(0));
    // Set up after the clips are named, so just the records of the two steps below are counted.
    // The warning comes with each step, not once.
    const testing_support::LogWatch watch;
    s.step();
    s.step();
    const auto records = watch.since();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.back().message, "animation blending are equal");
    EXPECT_EQ(s.clip(0).w, 0.5f);

    // Null clears the reference and ends the equal-ids case. The first clip is now only the
    // outgoing one and would fade if the speed counted.
    s.blending().set_to(nullptr);
    // A speed this close to 0 is treated as 0. Used as a fade length it would make one step about
    // 33333 and fade the clip out at once.
    s.blending().speed = 5e-7f;
    s.step();
    EXPECT_EQ(s.clip(0).w, 0.5f);
}

TEST(AnimationBlending, FileReferencesResolveByUuid) {
    console_log::set_console_enabled(false);
    Stage s(2);
    AnimationBlending& b = s.blending();
    b.from = 777777;  // a stale id from the writing run
    b.from_uuid = s.clips[0].read()->base().uuid;
    b.to = 888888;
    b.to_uuid = s.clips[1].read()->base().uuid;
    LoadContext context;
    context.components = {s.clips[0]};  // the second clip comes later in the file
    b.setup(context);
    EXPECT_EQ(b.from, s.clips[0].read()->id());
    // The stale id is removed, but the uuid is kept, so the next step can find the clip on the
    // node.
    EXPECT_FALSE(b.to);
    s.step();
    EXPECT_EQ(b.to, s.clips[1].read()->id());
    EXPECT_TRUE(s.clip(1).started);

    b.to.reset();
    b.to_uuid = "no-such-uuid";
    s.step();
    // An unknown uuid is dropped after its error, which ends the search for it.
    EXPECT_FALSE(b.to_uuid);
    EXPECT_EQ(console_log::snapshot().back().message, "animation blending: no animation with the uuid no-such-uuid");
}

TEST(AnimationBlending, ANewOneNamesNoAnimationAndDoesNothingUntilSetUp) {
    const AnimationBlending fresh("fresh");
    EXPECT_FALSE(fresh.from);
    EXPECT_FALSE(fresh.to);
    EXPECT_EQ(fresh.speed, 0.0f);
    EXPECT_TRUE(fresh.normalized);
    EXPECT_EQ(*fresh.base().info,
              "The changes are applies on the Animation Component.\nIf there is no Animation Component: Nothing is "
              "happening.");
    // 51 characters, the line break and 57 more: the length catches a lost space where the two
    // literals join.
    EXPECT_EQ(fresh.base().info->size(), 109u);

    // Made as the menu and the loaders make it, beside two running clips.
    Stage s(2);
    // Replaces the blending that Stage configured with one that has the default values.
    s.blending_item = ComponentItem::make_as<AnimationBlending>("made");
    for (int i = 0; i < 2; ++i) {
        s.clip(i).w = 0.5f;
        s.clip(i).started = 1;
    }
    s.step();
    EXPECT_EQ(s.clip(0).w, 0.5f);
    EXPECT_EQ(s.clip(1).w, 0.5f);
    s.blending().set_from(s.component_of(0));
    s.blending().set_to(s.component_of(1));
    s.step();
    EXPECT_EQ(s.clip(1).w, 0.5f);  // both named, but still no speed
    s.blending().speed = 1.0f;
    // The step is 0.1 again. Normalizing is still on here, but 0.4 and 0.6 already make 1, so
    // nothing is added.
    s.step(6.0f);
    EXPECT_NEAR(s.clip(0).w, 0.4f, 1e-6f);
    EXPECT_NEAR(s.clip(1).w, 0.6f, 1e-6f);
}

TEST(AnimationBlending, RegisteredAndOfferedInTheMenu) {
    EXPECT_NE(component_registry::find("AnimationBlending"), nullptr);
    // The menu entry is spelled with a space and the registry name without one, so both lookups
    // are needed.
    const ComponentItem item = component_menu::build("Animation Blending");
    ASSERT_TRUE(item);
    EXPECT_EQ(item.read()->base().type_label(), "Animation Blending");
    EXPECT_FALSE(item.read()->can_duplicate());
}

}  // namespace
}  // namespace tavik
