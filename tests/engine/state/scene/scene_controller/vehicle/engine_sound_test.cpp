// Engine sound layers: the rpm crossfade, the load blend and what drives and
// stops the Sound components.

#include "state/scene/scene_controller/vehicle/engine_sound.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "state/scene/components/sound.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik {
namespace {

// Checks the sound mixing in two stages: pure functions that turn rpm and load into one weight per
// layer, then updates that write volume and speed into real Sound components. EngineSoundState
// remembers between updates which sounds are active, and that is how a sound no longer wanted gets
// stopped, so the same state has to be passed each frame. Stored references must be resolved to
// components before they can drive anything.
TEST(EngineSoundWeights, CrossfadeBetweenTheBracketingLayers) {
    const float one[] = {3000.0f};
    for (float rpm : {0.0f, 3000.0f, 9000.0f}) {
        EXPECT_EQ(engine_sound::rpm_crossfade(one, rpm), std::vector<float>{1.0f});
    }
    // Weights come back in the order of the input, not sorted by rpm: index 0 is the 4000 rpm
    // layer throughout.
    const float two[] = {4000.0f, 1000.0f};  // out of order on purpose
    const std::vector<float> middle = engine_sound::rpm_crossfade(two, 2000.0f);  // ln 2 / ln 4 = 0.5
    // The way between two layers is measured on a logarithmic scale, so 2000 is the middle of 1000
    // and 4000. Both weights are 0.616 there and sum to more than 1, so this is no linear fade.
    EXPECT_NEAR(middle[0], 0.616f, 1e-3f);
    EXPECT_NEAR(middle[1], 0.616f, 1e-3f);
    // Below 30 % of the way only the lower recording plays, above 70 % only the upper.
    EXPECT_EQ(engine_sound::rpm_crossfade(two, 1400.0f), (std::vector<float>{0.0f, 1.0f}));
    // ln 3.5 / ln 4 is about 0.90, past the 70 % mark; 1400 above gives about 0.24, short of the
    // 30 % mark.
    EXPECT_NEAR(engine_sound::rpm_crossfade(two, 3500.0f)[0], 1.0f, 1e-6f);
    EXPECT_EQ(engine_sound::rpm_crossfade(two, 500.0f), (std::vector<float>{0.0f, 1.0f}));
    // Two layers at the same rpm leave no distance to divide by (ln 1 = 0); the first one takes
    // the full weight.
    const float equal[] = {2000.0f, 2000.0f};
    EXPECT_EQ(engine_sound::rpm_crossfade(equal, 2000.0f), (std::vector<float>{1.0f, 0.0f}));
}

TEST(EngineSoundWeights, LoadBlendsTheOnAndOffLoadGroups) {
    const float rpms[] = {2000.0f, 2000.0f};
    const float loads[] = {1.0f, 0.0f};
    const std::vector<float> half = engine_sound::layer_weights(rpms, loads, 2000.0f, 0.5f);
    EXPECT_NEAR(half[0], 0.5f, 1e-6f);
    EXPECT_NEAR(half[1], 0.5f, 1e-6f);
    const std::vector<float> full = engine_sound::layer_weights(rpms, loads, 2000.0f, 1.0f);
    EXPECT_NEAR(full[0], 1.0f, 1e-6f);
    EXPECT_NEAR(full[1], 0.0f, 1e-6f);
    // Both layers belong to the off-load group, 0.2 included. With no on-load layer to blend
    // towards, full load still plays this group at full weight instead of going silent, and the
    // first of the two equal rpms wins.
    const float overrun_only[] = {0.0f, 0.2f};
    EXPECT_EQ(engine_sound::layer_weights(rpms, overrun_only, 2000.0f, 1.0f), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_TRUE(engine_sound::layer_weights({}, {}, 2000.0f, 1.0f).empty());
    // Idling off throttle still blends as full load.
    EXPECT_EQ(idle_load(850.0f, 850.0f), 1.0f);
    // An idle of 0, as an electric motor has, must not end in a division by zero.
    EXPECT_EQ(idle_load(0.0f, 0.0f), 1.0f);
    EXPECT_EQ(idle_load(2000.0f, 850.0f), 0.0f);
}

// The settings refer to the same components the fixture holds, so what an update writes can be
// read back through engine and road.
struct SoundFixture : ::testing::Test {
    ComponentItem engine = ComponentItem::make_as<Sound>("engine");
    ComponentItem road = ComponentItem::make_as<Sound>("road");
    VehicleSoundSettings settings;

    void SetUp() override {
        // Without random pitch variation the playback speeds are exact and can be compared
        // directly.
        settings.pitch_variation = 0.0f;
        settings.engine_layers.push_back({RefOrValue<ComponentItem>::value(engine), 3000.0f, 1.0f});
        settings.road = RefOrValue<ComponentItem>::value(road);
    }
    static float volume(const ComponentItem& c) { return component::as<Sound>(*c.read())->volume_factor; }
    static float speed(const ComponentItem& c) { return component::as<Sound>(*c.read())->speed_factor; }
};

TEST_F(SoundFixture, OneLayerFollowsTheRpmWithinItsSpeedRange) {
    EngineSoundState state = EngineSoundState::seeded(7);
    EngineSoundInput input = EngineSoundInput::of(EngineSettings{}, 6000.0f, 1.0f, 10.0f);
    engine_sound::update(state, settings, input, 1.0f / 60.0f);
    // Playback speed is rpm over the layer's recorded rpm: 6000 / 3000 = 2. The next two cases hit
    // the range limits: 9000 / 3000 = 3 is held at 2.6, and 100 / 3000 = 0.03 is raised to 0.35.
    EXPECT_FLOAT_EQ(speed(engine), 2.0f);
    input.rpm = 9000.0f;
    engine_sound::update(state, settings, input, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(speed(engine), 2.6f);
    input.rpm = 100.0f;
    engine_sound::update(state, settings, input, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(speed(engine), 0.35f);
    EXPECT_GT(volume(engine), 0.0f);
    EXPECT_NEAR(volume(road), 1.0f / 3.0f, 1e-5f);
    EXPECT_EQ(state.active.size(), 2u);
}

TEST_F(SoundFixture, AnElectricMotorFadesUnderTheRoadNoise) {
    EngineSettings motor;
    motor.engine_type = EngineType::Electric;
    EngineSoundState state = EngineSoundState::seeded(std::nullopt);
    state.wobble_timer = 10.0f;  // no new wobble target
    // 40 km/h is divided by 3.6 because the input takes m/s. A time step of 0 keeps anything that
    // runs on time still, so the volume is just the off-throttle level of 0.55 times the fade of
    // 0.04.
    engine_sound::update(state, settings, EngineSoundInput::of(motor, 3000.0f, 0.0f, 40.0f / 3.6f), 0.0f);
    EXPECT_NEAR(volume(engine), 0.55f * 0.04f, 1e-4f);
    settings.electric_fade = false;
    engine_sound::update(state, settings, EngineSoundInput::of(motor, 3000.0f, 0.0f, 40.0f / 3.6f), 0.0f);
    EXPECT_NEAR(volume(engine), 0.55f, 1e-4f);
}

TEST_F(SoundFixture, ASoundThatDropsOutIsStoppedNextFrame) {
    EngineSoundState state = EngineSoundState::seeded(1);
    const EngineSoundInput input = EngineSoundInput::of(EngineSettings{}, 3000.0f, 1.0f, 20.0f);
    engine_sound::update(state, settings, input, 1.0f / 60.0f);
    // Dropping the reference does not touch the component; the next update finds it in the active
    // list but no longer wanted, stops it and puts its volume factor back to 1.
    settings.road = {};
    engine_sound::update(state, settings, input, 1.0f / 60.0f);
    EXPECT_EQ(volume(road), 1.0f);
    EXPECT_TRUE(component::as<Sound>(*road.read())->stopped);
    EXPECT_EQ(state.active, std::vector<ComponentItem>{engine});
    engine_sound::stop_all(state);
    EXPECT_TRUE(state.active.empty());
    EXPECT_TRUE(component::as<Sound>(*engine.read())->stopped);
}

TEST_F(SoundFixture, StoredReferencesResolveByUuidThenByName) {
    // A sound named like the engine's uuid: the uuid match wins.
    const std::string uuid = engine.read()->base().uuid;
    const ComponentItem impostor = ComponentItem::make_as<Sound>(uuid);
    const ComponentItem not_a_sound = ComponentItem::make_as<Transformation>("horn");
    // The impostor stands before the engine on purpose: a single pass accepting either uuid or
    // name would stop at it, so uuids have to be tried over the whole list first.
    const ComponentItem components[] = {road, impostor, engine, not_a_sound};
    struct Case {
        const char* what;
        std::string stored;
        ComponentItem expected;  // empty: left unresolved
    };
    const Case cases[] = {
        {"by uuid", uuid, engine},
        {"by name, as a hand-written file holds it", "road", road},
        {"by name of the engine", "engine", engine},
        {"a name of no component", "no-such-sound", {}},
        {"a component that is no sound", "horn", {}},
    };
    for (const Case& c : cases) {
        VehicleSoundSettings stored;
        stored.engine_layers.push_back({RefOrValue<ComponentItem>::id(c.stored), 3000.0f, 1.0f});
        stored.squeal = RefOrValue<ComponentItem>::id(c.stored);
        stored.road = RefOrValue<ComponentItem>::id(c.stored);
        stored.scrape = RefOrValue<ComponentItem>::id(c.stored);
        engine_sound::resolve_sounds(stored, components);
        for (const RefOrValue<ComponentItem>* reference :
             {&stored.engine_layers[0].sound, &stored.squeal, &stored.road, &stored.scrape}) {
            if (c.expected) {
                EXPECT_EQ(reference->resolved(), c.expected) << c.what;
            } else {
                // A reference that finds nothing keeps its stored text, so the unresolved id is
                // not lost.
                ASSERT_NE(reference->id_text(), nullptr) << c.what;
                EXPECT_EQ(*reference->id_text(), c.stored) << c.what;
            }
        }
        // All four slots name the same sound, yet it is listed once; unresolved slots add nothing.
        EXPECT_EQ(engine_sound::resolved_sounds(stored).size(), c.expected ? 1u : 0u) << c.what;
    }
}

TEST(EngineSoundState, TheSeedDependsOnTheNodeAndIsNeverZero) {
    const EngineSoundState none = EngineSoundState::seeded(std::nullopt);
    // Setting the lowest bit makes the number odd, and an odd number cannot be zero.
    EXPECT_EQ(none.random, 2654435761u | 1u);
    EXPECT_NE(EngineSoundState::seeded(0).random, 0u);
    EXPECT_NE(EngineSoundState::seeded(3).random, EngineSoundState::seeded(4).random);
    EXPECT_LT(EngineSoundState::seeded(5).wobble_phase, 6.28f);
}

}  // namespace
}  // namespace tavik
