// Laser alarms on a headless engine with a real physics world: the measured
// length, the cut by a moving body with its alarm and sparks, silent beams of
// inactive scenes, the set-up's glow and sounds, and what an unloaded scene
// and the tear-down leave.

#include "objects/lasers.hpp"

#include <gtest/gtest.h>

#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "objects_fixture.hpp"
#include "race/random.hpp"
#include "state/scene/components/component_lookup.hpp"

namespace tavik_quil::objects {
namespace {

using testing::add_material;
using testing::material_data;
using testing::set_extra;
using tavik::testing::box_mesh;
using tavik::testing::dynamic_body;
using tavik::testing::physics_node;
using tavik::testing::static_body;

// At this step the spark count works out to exactly one a frame.
constexpr float frame = 1.0f / 60.0f;

// Each test adds beams to a scene, builds a physics world for them, calls scene_loaded and then
// runs frames. Build the world before running, because the beam's length is measured against the
// bodies in it.
class LasersTest : public testing::LevelObjectsTest {
protected:
    // The beams name these sounds in their extras, so both have to be known before scene_loaded
    // looks them up.
    LasersTest() {
        add_sound("laser_hum");
        add_sound("laser_alarm", 4801);
    }

    // A beam at (0, 1, 0) pointing along −z, scaled by two, with both sounds.
    tavik::NodeItem add_beam(std::uint32_t scene_id, bool detects, const std::string& name = "beam") {
        tavik::NodeItem beam = testing::object_node(name, 33);
        // The scale of two is there to show that the measured length multiplies the node's own
        // scale: a length of 9.5 m gives a z scale of 19.
        auto transformation = tavik::ComponentItem::make_as<tavik::Transformation>(
            "Transformation", glm::vec3(0, 1, 0), glm::vec3(0.0f), glm::vec3(2.0f));
        beam.write()->add_component(transformation);
        set_extra(beam, "dravon_sound_loop", std::string("laser_hum"));
        set_extra(beam, "dravon_sound_alarm", std::string("laser_alarm"));
        set_extra(beam, "dravon_param_width", std::int64_t{1});
        // A beam that does not detect has no such extra at all, rather than one set to 0.
        if (detects) set_extra(beam, "dravon_param_object", std::int64_t{1});
        add_root(scene_id, beam);
        return beam;
    }
    // The physics world of the scene made afresh from these nodes, without ground or gravity.
    void build_world(std::uint32_t scene_id, const std::vector<tavik::NodeItem>& bodies) {
        // Replaces the whole world, so a test can take a body away halfway by building again
        // without it.
        auto access = engine.scene(scene_id);
        (*access)->physics_world = std::make_unique<tavik::BulletPhysicsWorld>(tavik::testing::weightless());
        (*access)->physics_world->add_nodes(bodies);
    }
    // The face towards the beam is half a metre nearer than z: a wall at -10 ends the beam after
    // 9.5 m. Being static, it counts for the beam's length.
    static tavik::NodeItem wall_at(float z) {
        return physics_node("wall", box_mesh(glm::vec3(2.0f, 2.0f, 0.5f)), static_body(tavik::ColliderShape::Box),
                            {0, 1, z});
    }
    // A moving body, which can cut the beam but does not set its length. With z = -4 the beam
    // meets it after 3.5 m.
    static tavik::NodeItem crate_at(float z) {
        return physics_node("crate", box_mesh(glm::vec3(0.5f)), dynamic_body(tavik::ColliderShape::Box), {0, 1, z});
    }
    static glm::vec3 beam_scale(const tavik::NodeItem& beam) {
        const tavik::ComponentItem item = tavik::component::find_transformation(beam.read()->components);
        auto locked = item.read();
        return tavik::component::as<tavik::Transformation>(*locked)->data().scale;
    }
    // False for an empty item too, so a beam whose sound was not found reads as not playing.
    static bool is_playing(const tavik::ComponentItem& sound) {
        return sound && testing::as_sound(*sound.write()).is_playing();
    }
    void run(int frames, float dt = frame) {
        for (int i = 0; i < frames; ++i) lasers.update(engine, dt, spark_state, emit);
    }

    Lasers lasers;
    // The random state for the sparks, advanced in place by update, which lets a test count the
    // draws.
    std::uint32_t spark_state = 1;
    std::vector<SparkBurst> bursts;
    // Stores the bursts instead of making particles, so the tests can check them one by one.
    EmitSparks emit = [this](const SparkBurst& burst) { bursts.push_back(burst); };
};

// With nothing in the way, sixty frames go by without a length, counted in tries, and the
// sixty-first settles on 100 m. During the wait the beam is already drawn at full reach: 2 × 100 =
// 200.
TEST_F(LasersTest, ABeamThatMeetsNothingIsAHundredMetresAfterSixtyOneFrames) {
    const tavik::NodeItem beam = add_beam(level, true);
    build_world(level, {});
    lasers.scene_loaded(engine, level);
    const tavik::testing_support::LogWatch watch;
    run(60);
    EXPECT_FALSE(lasers.beams[0].length);
    EXPECT_EQ(lasers.beams[0].tries, 60u);
    EXPECT_FLOAT_EQ(beam_scale(beam).z, 200.0f) << "a beam without its length reaches as far as it may";
    run(1);
    ASSERT_TRUE(lasers.beams[0].length);
    EXPECT_EQ(*lasers.beams[0].length, 100.0f);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "laser 'beam': 100.0 m"));
    EXPECT_EQ(lasers.beams[0].sound_state, LaserSound::Hum);
    EXPECT_TRUE(is_playing(lasers.beams[0].hum));
    EXPECT_FALSE(is_playing(lasers.beams[0].alarm));
    EXPECT_TRUE(bursts.empty());
}

// Two distances are at work: the length, measured once against the wall (9.5 m), and the cut at
// the crate (3.5 m), which shortens the drawn beam but must not overwrite the length.
TEST_F(LasersTest, ABodyInTheBeamShortensItAndSoundsTheAlarmForFiveSeconds) {
    const tavik::NodeItem beam = add_beam(level, true);
    build_world(level, {wall_at(-10.0f), crate_at(-4.0f)});
    lasers.scene_loaded(engine, level);
    const tavik::testing_support::LogWatch watch;
    run(1);
    const Laser& laser = lasers.beams[0];
    ASSERT_TRUE(laser.length);
    EXPECT_NEAR(*laser.length, 9.5f, 1e-3f) << "the level's wall, not the crate";
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "laser 'beam': 9.5 m"));
    EXPECT_NEAR(beam_scale(beam).z, 2.0f * 3.5f, 1e-3f) << "cut short at the crate";
    // The alarm still has its full five seconds, as the frame that sees the crate starts the
    // countdown afresh and takes nothing off.
    EXPECT_EQ(laser.alarm_time, 5.0f);
    EXPECT_EQ(laser.sound_state, LaserSound::Alarm);
    EXPECT_TRUE(is_playing(laser.alarm));
    EXPECT_FALSE(is_playing(laser.hum));

    // One spark a frame at 60 Hz: the fraction left is 0 and draws no extra one.
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0].scene_id, level);
    EXPECT_EQ(bursts[0].count, 1u);
    EXPECT_NEAR(glm::length(bursts[0].position - glm::vec3(0, 1, -3.5f)), 0.0f, 1e-3f);
    // The beam runs along -z, so +z throws the sparks back towards its source.
    EXPECT_NEAR(glm::length(bursts[0].velocity - glm::vec3(0, 0, 2)), 0.0f, 1e-5f);
    EXPECT_EQ(bursts[0].spread, 2.0f);
    // At 0.1 s a frame: six, and a seventh when the fraction (0.0) beats the draw; the draw is taken.
    bursts.clear();
    // A copy advanced by one draw. If update ends in the same state, it drew exactly once, even
    // though the draw added no spark.
    std::uint32_t expected_state = spark_state;
    random::next_unit(expected_state);
    run(1, 0.1f);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0].count, 6u);
    EXPECT_EQ(spark_state, expected_state);

    // The crate goes: the alarm sounds on for 5 s, then the hum is back.
    build_world(level, {wall_at(-10.0f)});
    bursts.clear();
    // Nineteen quarters are 4.75 s, just short of the end; the twentieth makes 5 s. A quarter has
    // an exact binary value, so the time left comes to exactly 0.
    run(19, 0.25f);
    // The beam is back at the wall at once, while the alarm goes on for its remaining time.
    EXPECT_NEAR(beam_scale(beam).z, 2.0f * 9.5f, 1e-3f);
    EXPECT_EQ(lasers.beams[0].sound_state, LaserSound::Alarm);
    run(1, 0.25f);
    EXPECT_EQ(lasers.beams[0].alarm_time, 0.0f);
    EXPECT_EQ(lasers.beams[0].sound_state, LaserSound::Hum);
    EXPECT_TRUE(is_playing(lasers.beams[0].hum));
    EXPECT_FALSE(is_playing(lasers.beams[0].alarm));
    EXPECT_TRUE(bursts.empty());
}

// Without the flag a moving body neither cuts the beam nor sets anything off; the wall behind it
// still gives the length.
TEST_F(LasersTest, ABeamWithoutTheObjectFlagNeverSoundsTheAlarm) {
    const tavik::NodeItem beam = add_beam(level, false);
    build_world(level, {wall_at(-10.0f), crate_at(-4.0f)});
    lasers.scene_loaded(engine, level);
    run(3);
    EXPECT_NEAR(beam_scale(beam).z, 2.0f * 9.5f, 1e-3f) << "passes through the crate";
    EXPECT_EQ(lasers.beams[0].sound_state, LaserSound::Hum);
    EXPECT_FALSE(is_playing(lasers.beams[0].alarm));
    EXPECT_TRUE(bursts.empty());
}

TEST_F(LasersTest, BeamsOfAnInactiveSceneAreSilentAndThrowNoSparks) {
    add_beam(level, true);
    build_world(level, {wall_at(-10.0f), crate_at(-4.0f)});
    lasers.scene_loaded(engine, level);
    run(1);
    // The alarm has to be on first, otherwise the silence below could simply mean that it had not
    // started.
    ASSERT_EQ(lasers.beams[0].sound_state, LaserSound::Alarm);
    bursts.clear();
    // The crate is still in the beam, so the silence and the missing sparks come from the scene
    // being inactive.
    set_active(level, false);
    run(2);
    EXPECT_EQ(lasers.beams[0].sound_state, LaserSound::Silent);
    EXPECT_FALSE(is_playing(lasers.beams[0].hum));
    EXPECT_FALSE(is_playing(lasers.beams[0].alarm));
    EXPECT_TRUE(bursts.empty());
}

// Two beams of different make-up are loaded twice: the first measures its length and has both
// sounds, the second brings its length along and names an alarm that does not exist.
TEST_F(LasersTest, SetUpGlowsTheSubtreeRedAddsTheSoundsOnceAndNamesMissingOnesNoComponent) {
    const tavik::NodeItem first = add_beam(level, false, "first");
    const tavik::NodeItem glass = tavik::Node::create("glass");
    // The material sits on a child, so its change of colour shows that the glow is applied below
    // the beam's node as well.
    testing::add_child(first, glass);
    const tavik::ComponentItem child_material = add_material(glass);
    const tavik::NodeItem second = add_beam(level, true, "second");
    set_extra(second, "dravon_sound_alarm", std::string("no_such_sound"));
    // A length stored in the extras is taken over at load, so b has 12.5 before any frame has
    // measured anything.
    set_extra(second, dravon_extras::laser_length, 12.5);
    add_root(level, testing::object_node("barrel", 0));
    const tavik::testing_support::LogWatch watch;
    lasers.scene_loaded(engine, level);
    lasers.scene_loaded(engine, level);  // nothing twice

    ASSERT_EQ(lasers.beams.size(), 2u);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "scene 'level': 2 lasers"));
    const Laser& a = lasers.beams[0];
    const Laser& b = lasers.beams[1];
    EXPECT_EQ(a.phase, 0.0f);
    // The second beam starts at another phase than the first, so the two do not run in step.
    EXPECT_FLOAT_EQ(b.phase, 0.037f);
    EXPECT_FALSE(a.detects);
    EXPECT_TRUE(b.detects);
    EXPECT_FALSE(a.length);
    EXPECT_EQ(b.length, 12.5f);
    EXPECT_EQ(a.width, 1.0f);
    EXPECT_EQ(a.sound_state, LaserSound::Silent);
    ASSERT_TRUE(a.transform);
    // The scale from before any stretching is kept, because the tear-down has to put it back.
    EXPECT_EQ(a.transform->scale, glm::vec3(2.0f));

    const tavik::MaterialData glow = material_data(child_material);
    EXPECT_EQ(glow.base_color, glm::vec3(1.0f, 0.12f, 0.08f));
    EXPECT_EQ(glow.ambient_color, glm::vec3(1.6f, 0.02f, 0.01f));
    EXPECT_FALSE(glow.cast_shadow);
    EXPECT_FALSE(glow.receive_shadow);

    ASSERT_TRUE(b.hum);
    // An unknown sound name leaves the item empty and does not keep the beam from being set up.
    EXPECT_FALSE(b.alarm);
    {
        auto locked = b.hum.read();
        const auto* hum = tavik::component::as<tavik::Sound>(*locked);
        EXPECT_EQ(hum->name(), "Laser Hum");
        EXPECT_EQ(hum->data.sound_type, tavik::SoundType::Spatial);
        EXPECT_TRUE(hum->data.looped);
        EXPECT_EQ(hum->data.spatial_distance_scale, 6.0f);
    }
    // Still two after the second load; a repeated set-up would have left four.
    EXPECT_EQ(tavik::component::find_all<tavik::Sound>(first.read()->components).size(), 2u);
    EXPECT_EQ(tavik::component::find_all<tavik::Sound>(second.read()->components).size(), 1u);

    // The beam without its alarm still works.
    build_world(level, {crate_at(-4.0f)});
    // The crate at 3.5 m lies within the stored 12.5 m, so the beam is cut although this world has
    // no wall.
    run(1);
    // The state changes to Alarm without a sound to play, and the hum stops all the same.
    EXPECT_EQ(lasers.beams[1].sound_state, LaserSound::Alarm);
    EXPECT_FALSE(is_playing(lasers.beams[1].hum));
}

TEST_F(LasersTest, AnUnloadedSceneIsForgottenAndTheTearDownPutsEveryBeamBack) {
    const std::uint32_t other = engine.add_scene("other");
    // The second scene must be active too, because beams of an inactive scene are silent and its
    // hum is checked below.
    set_active(other, true);
    const tavik::NodeItem here = add_beam(level, false, "here");
    const tavik::NodeItem there = add_beam(other, false, "there");
    build_world(level, {});
    build_world(other, {});
    lasers.scene_loaded(engine, level);
    lasers.scene_loaded(engine, other);
    run(1);
    // A copy of the handle, because the unload removes the beam's entry and the sound still has to
    // be checked afterwards.
    const tavik::ComponentItem hum_here = lasers.beams[0].hum;
    ASSERT_TRUE(is_playing(hum_here));

    lasers.scene_unloaded(level);
    ASSERT_EQ(lasers.beams.size(), 1u);
    // The entries close up, so the beam of the other scene is now at index 0.
    EXPECT_EQ(lasers.beams[0].node, there);
    EXPECT_FALSE(is_playing(hum_here));
    EXPECT_TRUE(is_playing(lasers.beams[0].hum));

    // Makes sure that the frame really stretched the beam; otherwise the check after stop would
    // pass without anything being put back.
    ASSERT_NE(beam_scale(there), glm::vec3(2.0f));
    const tavik::ComponentItem hum_there = lasers.beams[0].hum;
    lasers.stop(engine);
    EXPECT_TRUE(lasers.beams.empty());
    EXPECT_EQ(beam_scale(there), glm::vec3(2.0f));
    EXPECT_FALSE(is_playing(hum_there));
    // The sounds were added by the set-up, so the tear-down takes them off the node again as well
    // as stopping them.
    EXPECT_TRUE(tavik::component::find_all<tavik::Sound>(there.read()->components).empty());
}

}  // namespace
}  // namespace tavik_quil::objects
