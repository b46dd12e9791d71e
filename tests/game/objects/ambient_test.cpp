// The ambient sounds of a level on a headless engine whose mixer plays into
// memory: which components they take, loops that follow their scene's
// activity, random sounds on their waits, and an unloaded scene's entries.

#include "objects/ambient.hpp"

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "objects_fixture.hpp"
#include "race/random.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik_quil::objects {
namespace {

using testing::as_sound;
using testing::object_node;

// Steps an Ambient by hand through the life of a scene: scene_loaded records the matching sounds,
// update starts and stops them, and scene_unloaded or stop drops them again. No test waits for a
// real clock, since update is given the frame's length and mix moves the mixer on so that a short
// sound can end. Each entry's own playing flag and the sound component's state are checked
// separately, because other code may play or stop the same component.
constexpr std::int64_t sound_object = 49;

class AmbientTest : public testing::LevelObjectsTest {
protected:
    // A 3D-sound object holding a Sound of that name; answers the component.
    tavik::ComponentItem add_sound_object(std::uint32_t scene_id, bool looped, const std::string& name = "Ambient",
                                          float seconds = 0.1f) {
        tavik::NodeItem node = object_node("sound", sound_object);
        // The length is counted in samples at 48000 a second, so the default 0.1 s becomes 4800.
        auto sound = tavik::ComponentItem::make_as<tavik::Sound>(
            name, add_sound("hum", static_cast<std::uint32_t>(seconds * 48000.0f)), tavik::SoundType::Spatial,
            looped);
        // The node and the caller share this component, which lets the tests compare an entry's
        // component with the returned one.
        node.write()->add_component(sound);
        add_root(scene_id, node);
        return sound;
    }
    static bool is_playing(const tavik::ComponentItem& sound) { return as_sound(*sound.write()).is_playing(); }

    Ambient ambient;
};

TEST_F(AmbientTest, SetUpTakesEachAmbientSoundOnceAndCountsLoopsAndRandomOnes) {
    const tavik::testing_support::LogWatch watch;
    const tavik::ComponentItem loop = add_sound_object(level, true);
    const tavik::ComponentItem random_one = add_sound_object(level, false);
    add_sound_object(level, true, "Engine hum");  // not named Ambient
    {
        // A plain node holding an Ambient sound is no sound object.
        tavik::NodeItem plain = tavik::Node::create("plain");
        plain.write()->add_component(tavik::ComponentItem::make_as<tavik::Sound>("Ambient"));
        add_root(level, plain);
    }
    ambient.scene_loaded(engine, level);
    ambient.scene_loaded(engine, level);  // a second call adds nothing

    // Two of the four sounds qualify; the wrong name and the plain node drop out, and the repeated
    // call doubles nothing.
    ASSERT_EQ(ambient.sounds.size(), 2u);
    EXPECT_EQ(ambient.sounds[0].component, loop);
    EXPECT_FALSE(ambient.sounds[0].random);
    EXPECT_EQ(ambient.sounds[0].timer, 0.0f);
    EXPECT_EQ(ambient.sounds[1].component, random_one);
    EXPECT_TRUE(ambient.sounds[1].random);
    // Loading only records the sounds. They stay silent until the first update.
    for (const AmbientSound& entry : ambient.sounds) {
        EXPECT_EQ(entry.scene_id, level);
        EXPECT_FALSE(entry.playing);
    }
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "scene 'level': 1 ambient loops, 1 random ambient sounds"));
}

TEST_F(AmbientTest, AnAmbientComponentThatIsNoSoundIsSkippedWithAWarning) {
    const tavik::testing_support::LogWatch watch;
    tavik::NodeItem node = object_node("odd", sound_object);
    node.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>("Ambient"));
    add_root(level, node);
    // Added after the odd node, so finding it shows that the scan goes on past a bad component.
    const tavik::ComponentItem loop = add_sound_object(level, true);

    ambient.scene_loaded(engine, level);
    ASSERT_EQ(ambient.sounds.size(), 1u);
    EXPECT_EQ(ambient.sounds[0].component, loop);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "'odd': the component named Ambient is no Sound - skipped"));
}

TEST_F(AmbientTest, ASceneWithoutAmbientSoundsAddsAndLogsNothing) {
    add_sound_object(level, true, "Horn");
    const tavik::testing_support::LogWatch watch;
    ambient.scene_loaded(engine, level);
    EXPECT_TRUE(ambient.sounds.empty());
    for (const auto& record : watch.since()) EXPECT_EQ(record.message.find("ambient"), std::string::npos);
}

TEST_F(AmbientTest, ALoopPlaysWhileItsSceneIsActiveAndAnInactiveSceneStopsItOnce) {
    const tavik::ComponentItem loop = add_sound_object(level, true);
    ambient.scene_loaded(engine, level);

    ambient.update(engine, 1.0f / 60.0f);
    EXPECT_TRUE(ambient.sounds[0].playing);
    EXPECT_TRUE(is_playing(loop));

    set_active(level, false);
    ambient.update(engine, 1.0f / 60.0f);
    EXPECT_FALSE(ambient.sounds[0].playing);
    EXPECT_FALSE(is_playing(loop));
    // Someone else plays it: the loop was stopped once and is not stopped again.
    as_sound(*loop.write()).play();
    ambient.update(engine, 1.0f / 60.0f);
    ambient.update(engine, 1.0f / 60.0f);
    EXPECT_TRUE(is_playing(loop));
    EXPECT_FALSE(ambient.sounds[0].playing);

    // Silenced by hand first, so that the sound heard after the scene wakes can only come from
    // update.
    as_sound(*loop.write()).stop();
    set_active(level, true);
    ambient.update(engine, 1.0f / 60.0f);
    EXPECT_TRUE(ambient.sounds[0].playing);
    EXPECT_TRUE(is_playing(loop));
}

TEST_F(AmbientTest, ARandomSoundFirstStartsWithinTwentySecondsThenTenToThirtyAfterItEnded) {
    const tavik::ComponentItem sound = add_sound_object(level, false);
    constexpr float frame = 0.05f;
    for (const std::uint32_t seed : {1u, 7u, 12345u, 0xDEADBEEFu, 0x80000001u}) {
        SCOPED_TRACE(seed);
        // A new Ambient forgets the last seed's entry but does not silence the component; the stop
        // at the end of the loop body does that, so each round begins quiet.
        ambient = Ambient{};
        ambient.rng = seed;
        // A second copy of the generator's state. next_unit advances the state it is given, so the
        // copy yields the same first draw as the ambient's own.
        std::uint32_t expected_rng = seed;
        ambient.scene_loaded(engine, level);
        ASSERT_EQ(ambient.sounds.size(), 1u);
        const float first_wait = ambient.sounds[0].timer;
        EXPECT_FLOAT_EQ(first_wait, 20.0f * random::next_unit(expected_rng));
        EXPECT_GE(first_wait, 0.0f);
        EXPECT_LT(first_wait, 20.0f);

        float waited = 0.0f;
        // The limit is twice the longest first wait, so a sound that never starts fails the checks
        // below instead of looping forever.
        while (!ambient.sounds[0].playing && waited < 40.0f) {
            ambient.update(engine, frame);
            waited += frame;
        }
        // The sound starts on the first frame after its wait has run out, so up to one frame late.
        // The extra 1e-3 covers the rounding of several hundred float additions.
        EXPECT_NEAR(waited, first_wait, frame + 1e-3f);
        EXPECT_TRUE(is_playing(sound));

        ambient.update(engine, frame);  // still playing: nothing changes
        EXPECT_TRUE(ambient.sounds[0].playing);
        // Mixing twice the sound's length makes sure it has ended. Only the next update notices
        // this, clears the flag and draws the new wait.
        mix(0.2f);  // the 0.1 s sound runs out
        ambient.update(engine, frame);
        EXPECT_FALSE(ambient.sounds[0].playing);
        const float next_wait = ambient.sounds[0].timer;
        EXPECT_GE(next_wait, 10.0f);
        EXPECT_LT(next_wait, 30.0f);
        as_sound(*sound.write()).stop();
    }
}

TEST_F(AmbientTest, AnUnloadedSceneLeavesNoEntryAndNoSoundBehind) {
    const std::uint32_t other = engine.add_scene("other");
    set_active(other, true);
    const tavik::ComponentItem here = add_sound_object(level, true);
    const tavik::ComponentItem there = add_sound_object(other, true);
    ambient.scene_loaded(engine, level);
    ambient.scene_loaded(engine, other);
    ambient.update(engine, 1.0f / 60.0f);
    ASSERT_TRUE(is_playing(here));
    ASSERT_TRUE(is_playing(there));

    // Only entries of the given scene go, and their sounds are stopped on the way out; the other
    // scene's loop plays on without a break.
    ambient.scene_unloaded(level);
    ASSERT_EQ(ambient.sounds.size(), 1u);
    EXPECT_EQ(ambient.sounds[0].component, there);
    EXPECT_FALSE(is_playing(here));
    EXPECT_TRUE(is_playing(there));

    ambient.stop(engine);
    EXPECT_TRUE(ambient.sounds.empty());
    EXPECT_FALSE(is_playing(there));
}

}  // namespace
}  // namespace tavik_quil::objects
