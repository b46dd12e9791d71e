// Alpha, MorphTarget and Delay: registration, enabled switches, copies and the delay's timer.

#include <typeindex>

#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "state/scene/components/alpha.hpp"
#include "state/scene/components/component_menu.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/delay.hpp"
#include "state/scene/components/morph_target.hpp"

namespace tavik {
namespace {

// The clocks in these tests count whole microseconds, so seconds(11.5) is 11,500,000 and adding 1
// to a result means one microsecond.
constexpr std::uint64_t seconds(double s) { return static_cast<std::uint64_t>(s * 1'000'000); }

TEST(SmallComponents, RegisteredByTagNameAndOfferedInTheMenu) {
    struct Case { std::string_view tag; std::type_index type; };
    for (const Case& c : {Case{"Alpha", typeid(Alpha)}, Case{"MorphTarget", typeid(MorphTarget)}, Case{"Delay", typeid(Delay)}}) {
        const auto* entry = component_registry::find(c.tag);
        ASSERT_NE(entry, nullptr) << c.tag;
        // The registry entry points to a type_info; wrapping it in a type_index compares the types
        // themselves and not the addresses of their descriptors.
        EXPECT_EQ(std::type_index(*entry->type), c.type) << c.tag;
    }
    const ComponentItem alpha = component_menu::build("Alpha");
    ASSERT_TRUE(alpha);
    const auto* a = component::as<Alpha>(*alpha.read());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Alpha");
    EXPECT_EQ(a->data.alpha, 1.0f);
    EXPECT_TRUE(a->data.alpha_inheritance);
    // A freshly built component does not count as changed, unlike a duplicate, which is checked
    // further down.
    EXPECT_FALSE(a->changed);
    EXPECT_EQ(a->base().type_label(), "Alpha");

    const ComponentItem delay = component_menu::build("Delay");
    ASSERT_TRUE(delay);
    const auto* d = component::as<Delay>(*delay.read());
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->target.is_none());
    EXPECT_EQ(d->delay, 0.0f);
    EXPECT_TRUE(d->state);
    EXPECT_FALSE(d->repeat);
    EXPECT_FALSE(d->timer);
}

TEST(SmallComponents, EnabledSwitchRaisesChangedOnlyOnAChange) {
    Alpha alpha("a", 0.5f);
    MorphTarget morph("m", 3);
    EXPECT_EQ(morph.base().type_label(), "Morpth Target");
    EXPECT_EQ(morph.data.target_id, 3u);
    EXPECT_EQ(morph.data.weight, 0.0f);
    // Both start enabled, so setting true again is no change and must leave both flags down after
    // either call.
    for (Component* c : std::initializer_list<Component*>{&alpha, &morph}) {
        c->set_enabled(true);
        EXPECT_FALSE(alpha.changed || morph.changed);
    }
    alpha.set_enabled(false);
    morph.set_enabled(false);
    EXPECT_TRUE(alpha.changed);
    EXPECT_TRUE(morph.changed);
    EXPECT_FALSE(alpha.is_enabled());
    EXPECT_FALSE(morph.is_enabled());
}

TEST(SmallComponents, AlphaCopiesAndMorphTargetDoesNot) {
    Alpha alpha("fade", 0.25f);
    alpha.data.alpha_inheritance = false;
    const ComponentItem copy = alpha.duplicate();
    ASSERT_TRUE(copy);
    const auto* a = component::as<Alpha>(*copy.read());
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->id(), alpha.id());
    EXPECT_NE(a->base().uuid, alpha.base().uuid);
    EXPECT_EQ(a->name(), "fade");
    EXPECT_EQ(a->data.alpha, 0.25f);
    EXPECT_FALSE(a->data.alpha_inheritance);
    // Nothing raised the flag on the original, as its field was written directly, so this one was
    // raised by duplicate().
    EXPECT_TRUE(a->changed);
    EXPECT_TRUE(alpha.can_duplicate());

    MorphTarget morph("m", 0);
    EXPECT_FALSE(morph.can_duplicate());
    // A kind that can't be duplicated returns an empty item, which callers must test before
    // reading.
    EXPECT_FALSE(morph.duplicate());
}

// An enabled target and a delay that switches it off after 2 seconds, so target_enabled() turning
// false is the sign that the timer has fired. The delay starts idle; a test has to call arm()
// first.
struct DelayFixture {
    ComponentItem target = ComponentItem::make_as<Alpha>("target", 1.0f);
    Delay delay{"delay"};
    DelayFixture() {
        delay.target = RefOrValue<ComponentItem>::value(target);
        delay.delay = 2.0f;
        delay.state = false;
    }
    bool target_enabled() const { return target.read()->is_enabled(); }
};

TEST(DelayTimer, StartsOnTheFirstTickAndFiresStrictlyAfterTheDelay) {
    DelayFixture f;
    f.delay.tick(seconds(9));  // idle: nothing happens
    EXPECT_FALSE(f.delay.timer);
    f.delay.arm();
    f.delay.tick(seconds(10));
    // The timer now holds the clock at which counting began. With a delay of 2 s from 10 s, the
    // target must still be enabled at exactly 12 s and is switched one microsecond later.
    EXPECT_EQ(f.delay.timer, seconds(10));
    for (double at : {11.5, 12.0}) {
        f.delay.tick(seconds(at));
        EXPECT_TRUE(f.target_enabled()) << at;
    }
    f.delay.tick(seconds(12.0) + 1);
    EXPECT_FALSE(f.target_enabled());
    EXPECT_FALSE(f.delay.timer);
    EXPECT_EQ(f.delay.last_clock, seconds(12.0) + 1);
}

TEST(DelayTimer, UpdatesTickAtTheFrameClock) {
    DelayFixture f;
    f.delay.arm();
    UpdateContext context;
    context.time_us = seconds(1);
    // The empty node shows that the timer needs nothing but the clock in the context. Both update
    // paths advance the same timer: one starts it at 1 s and the other, 3 s later, fires it.
    f.delay.update(NodeItem(), context);
    EXPECT_EQ(f.delay.timer, seconds(1));
    context.time_us = seconds(4);
    f.delay.update_instance(NodeItem(), InstanceItem(), context);
    EXPECT_FALSE(f.target_enabled());
}

TEST(DelayTimer, ClockZeroKeepsItArmedAndRepeatRearms) {
    DelayFixture f;
    f.delay.repeat = true;
    f.delay.arm();
    // A clock of 0 is not taken as a start time; the timer stays armed until a tick brings a later
    // clock.
    f.delay.tick(0);
    EXPECT_EQ(f.delay.timer, Delay::armed);
    f.delay.tick(seconds(1));  // starts
    f.delay.tick(seconds(4));  // fires and re-arms
    EXPECT_FALSE(f.target_enabled());
    EXPECT_EQ(f.delay.timer, Delay::armed);
    // The firing tick only re-arms, and the next period counts from the tick after it. Here that
    // is 5 s and not 4 s, so a repeating delay runs longer than its setting by the gap between
    // ticks.
    f.delay.tick(seconds(5));  // next period
    EXPECT_EQ(f.delay.timer, seconds(5));
}

TEST(DelayTimer, OddDelaysAndMissingTargets) {
    struct Case { const char* what; float delay; bool fires_next_tick; };
    // Negative and NaN delays act as zero: started at 1 s, they fire one microsecond later. The
    // huge one, 1e36 microseconds, is far beyond a 64-bit count and must not turn into a short
    // wait.
    for (const Case c : {Case{"negative", -3.0f, true}, Case{"nan", NAN, true}, Case{"huge", 1e30f, false}}) {
        DelayFixture f;
        f.delay.delay = c.delay;
        f.delay.arm();
        f.delay.tick(seconds(1));
        f.delay.tick(seconds(1) + 1);
        EXPECT_EQ(!f.target_enabled(), c.fires_next_tick) << c.what;
    }
    Delay lone("lone");
    lone.arm();
    lone.tick(seconds(1));
    EXPECT_EQ(lone.timer, Delay::armed);  // no target: nothing happens
}

TEST(DelaySetup, ResolvesItsTargetByUuidOrLogs) {
    console_log::set_console_enabled(false);
    LoadContext context;
    // The wanted component is the second of two of the same kind, so a lookup that took the first
    // match by type would fail.
    context.components = {ComponentItem::make_as<Alpha>("first", 1.0f), ComponentItem::make_as<Alpha>("second", 1.0f)};
    Delay delay("d");
    delay.target = RefOrValue<ComponentItem>::id(context.components[1].read()->base().uuid);
    delay.setup(context);
    ASSERT_TRUE(delay.target.is_value());
    EXPECT_TRUE(delay.target.unwrap().same(context.components[1]));

    Delay lost("lost");
    lost.target = RefOrValue<ComponentItem>::id("00000000-0000-4000-8000-000000000000");
    lost.setup(context);
    // A uuid that matches nothing in the context is dropped and the reference becomes none. The
    // delay can still be armed, but with no target the timer never starts.
    EXPECT_TRUE(lost.target.is_none());
    const auto records = console_log::snapshot();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().message, "Delay: no target found");
    EXPECT_EQ(records.back().level, LogLevel::Error);
    lost.arm();
    lost.tick(seconds(1));
    lost.tick(seconds(100));
    EXPECT_EQ(lost.timer, Delay::armed);  // never fires
}

TEST(DelayCopy, KeepsTheSettingsAndStartsIdle) {
    DelayFixture f;
    f.delay.repeat = true;
    f.delay.arm();
    // Copied while armed, so the empty timer below shows that the run state is not carried over.
    // The target is shared: both delays point to the same component.
    const ComponentItem copy = f.delay.duplicate();
    const auto* d = component::as<Delay>(*copy.read());
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->timer);
    EXPECT_EQ(d->delay, 2.0f);
    EXPECT_FALSE(d->state);
    EXPECT_TRUE(d->repeat);
    EXPECT_TRUE(d->target.unwrap().same(f.target));
}

}  // namespace
}  // namespace tavik
