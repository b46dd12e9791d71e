// The emitters' level objects over a headless engine: which objects a scene
// load takes, and what spark generators, trains, sprinklers and dragons emit.

#include "objects/emitters.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/app/node_fixture.hpp"
#include "game/objects/particle_fixture.hpp"
#include "objects/particles/particles.hpp"
#include "state/scene/components/morph_target.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::emitters {
namespace {

using particles::ParticleKind;
using testing::object_node;
using testing::set_extra;
using tavik::NodeItem;
using tavik::testing_support::LogWatch;

// Writes through the shared node, so the caller's handle and the returned one see the same new
// Transformation. Rotation is zero and scale one, which lets a test add a part's offset to its
// position without any further maths.
NodeItem placed(const NodeItem& node, glm::vec3 position) {
    node.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
        "Transformation", position, glm::vec3(0.0f), glm::vec3(1.0f)));
    return node;
}

// The handle comes back so that a test can hang parts deeper, as the dragon's jaw under its head,
// or compare it with the part an emitter has cached.
NodeItem child_of(const NodeItem& parent, const std::string& name, glm::vec3 position = glm::vec3(0.0f)) {
    NodeItem child = placed(tavik::Node::create(name), position);
    tavik::Node::add_child(parent, child);
    return child;
}

// Puts nodes into a scene of a headless engine, hands that scene to the emitters and reads what
// they emitted from the particle system of the same scene id. A test calls load first and then
// update with a time step of its own choice, so the expected counts follow from rate times
// seconds.
class EmittersTest : public ::testing::Test {
protected:
    // The nodes have to be in the scene before scene_loaded runs, because that call is what
    // collects the emitting objects. The inner block ends the scene access before the engine is
    // passed on.
    std::uint32_t load(const std::vector<NodeItem>& nodes) {
        const std::uint32_t id = scenes.add_scene("garden", glm::vec3(0.0f));
        {
            auto scene = scenes.engine.scene(id);
            for (const NodeItem& node : nodes) (*scene)->add_node(node);
        }
        emitters.scene_loaded(scenes.engine, id);
        return id;
    }
    // A reference to the live list, not a copy: a later update changes what it shows.
    const std::vector<particles::Particle>& of_kind(std::uint32_t scene_id, ParticleKind kind) {
        return particles.system_for(scene_id).lists[particles::index_of(kind)];
    }
    // The extras are whole numbers that the emitters scale down: a frequency of 10 becomes 2
    // particles a second (a fifth) and an average speed of 40 becomes 4 m/s (a tenth). An empty
    // type leaves the extra out altogether, which is a different input from type 0.
    NodeItem spark_generator(std::optional<std::int64_t> type, std::int64_t frequency) {
        NodeItem node = placed(object_node("sparks", 16), {1.0f, 2.0f, 3.0f});
        if (type) set_extra(node, "dravon_param_type", *type);
        set_extra(node, "dravon_param_frequency", frequency);
        set_extra(node, "dravon_param_av_speed", std::int64_t{40});
        return node;
    }

    testing::EngineScenes scenes;
    particles::Particles particles;
    Emitters emitters;
};

// Of the five spark generators two are taken: the one without a type and the one of type 30. Types
// 31 and -1 are refused, and so is a frequency of 0. The pickup is a tagged object too, but of a
// type that emits nothing.
TEST_F(EmittersTest, ASceneLoadTakesItsEmittingObjectsOnceAndLogsThem) {
    NodeItem water = placed(object_node("pond", 68), {1.0f, 2.0f, 3.0f});
    // The ranges are hundredths of a metre to either side of the node: 100 at x = 1 spans 0 to 2,
    // 200 at y = 2 spans 0 to 4 and 300 at z = 3 spans 0 to 6.
    set_extra(water, "dravon_param_x_range", std::int64_t{100});
    set_extra(water, "dravon_param_y_range", std::int64_t{200});
    set_extra(water, "dravon_param_z_range", std::int64_t{300});
    // Has the train's type number as an extra but is not built by object_node. The count of one
    // train below shows that the number alone does not make an object.
    NodeItem untagged = placed(tavik::Node::create("train without tag"), {});
    set_extra(untagged, dravon_extras::object_type, std::int64_t{13});
    const std::vector<NodeItem> nodes = {
        spark_generator(std::nullopt, 10), spark_generator(30, 10), spark_generator(31, 10),
        spark_generator(-1, 10),           spark_generator(0, 0),   object_node("train", 13),
        object_node("sprinkler", 40),      object_node("dragon", 5), water,
        untagged,                          object_node("pickup", 30)};
    // Set up before the load, since the summary line is logged while the scene is being taken in.
    const LogWatch watch;
    const std::uint32_t id = load(nodes);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "emitters: scene 'garden': 2 spark generators, 1 trains, 1 "
                                                 "sprinklers, 1 dragons, 1 water boxes"));
    ASSERT_EQ(emitters.scenes.size(), 1u);
    const SceneEmitters& entry = emitters.scenes[0];
    EXPECT_EQ(entry.scene_id, id);
    // The entries keep the order in which the nodes were added, so index 0 is the generator
    // without a type and index 1 the one of type 30.
    ASSERT_EQ(entry.spark_generators.size(), 2u);
    EXPECT_EQ(entry.spark_generators[0].kind, ParticleKind::Spark) << "no type: kind 0";
    EXPECT_EQ(entry.spark_generators[1].kind, ParticleKind::SandDust);
    EXPECT_FLOAT_EQ(entry.spark_generators[0].rate, 2.0f);
    EXPECT_FLOAT_EQ(entry.spark_generators[0].av_speed, 4.0f);
    // The helper sets no speed variation, and a missing extra counts as zero.
    EXPECT_EQ(entry.spark_generators[0].var_speed, 0.0f);
    EXPECT_EQ(entry.trains[0].part_name, "train");
    // The part to emit from has its own name, unlike the object's: a sprinkler emits from its head
    // and a dragon breathes from its body. At this point only the names are checked; these objects
    // have no children yet.
    EXPECT_EQ(entry.sprinklers[0].part_name, "head");
    EXPECT_EQ(entry.dragons[0].body.part_name, "body");
    EXPECT_EQ(entry.water_boxes[0].min, glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(entry.water_boxes[0].max, glm::vec3(2.0f, 4.0f, 6.0f));

    // Loading the same id again must not add a second entry, or every object in the scene would
    // emit twice.
    emitters.scene_loaded(scenes.engine, id);
    EXPECT_EQ(emitters.scenes.size(), 1u) << "one entry per scene";
}

// An entry holds a handle to the train's part, which would keep the node alive after its scene has
// gone. The second scene shows that the unload picks its entry by id and leaves the other in
// place.
TEST_F(EmittersTest, AnUnloadedSceneLeavesNoEntryAndNoCachedPartBehind) {
    NodeItem train = object_node("train", 13);
    const NodeItem engine_part = child_of(train, "train");
    const std::uint32_t gone = load({train});
    const std::uint32_t kept = load({object_node("sprinkler", 40)});
    // After this frame the train holds its part, which the assertion below makes sure of; without
    // a cached part the count further down would prove nothing.
    emitters.update(scenes.engine, particles, 0.05f);
    ASSERT_TRUE(emitters.scenes[0].trains[0].part.same(engine_part));

    // Taken after the part is cached and before the unload, so the difference of one is the cached
    // handle alone. The scene's own nodes still hold the part.
    const long before = engine_part.use_count();
    emitters.scene_unloaded(gone);
    ASSERT_EQ(emitters.scenes.size(), 1u);
    EXPECT_EQ(emitters.scenes[0].scene_id, kept);
    EXPECT_EQ(engine_part.use_count(), before - 1) << "the cached part was let go";
}

// A frequency of 50 is 10 sparks a second, so half a second gives exactly 5.
TEST_F(EmittersTest, ASparkGeneratorEmitsItsRateAlongItsNodesBackAxis) {
    NodeItem generator = spark_generator(7, 50);  // 10 a second
    // Scaled by a tenth like the average speed: 5 is a spread of 0.5 m/s, which puts the speed
    // along z between -4.5 and -3.5.
    set_extra(generator, "dravon_param_var_speed", std::int64_t{5});
    const std::uint32_t id = load({generator});
    emitters.update(scenes.engine, particles, 0.5f);
    const auto& sparks = of_kind(id, ParticleKind::Electric);
    ASSERT_EQ(sparks.size(), 5u);
    for (const auto& spark : sparks) {
        // The sparks have a velocity but still sit exactly on the node: the emitters' update
        // places particles and does not move them.
        EXPECT_EQ(spark.position, glm::vec3(1.0f, 2.0f, 3.0f));
        EXPECT_NEAR(spark.velocity.z, -4.0f, 0.5f + 1e-5f) << "4 m/s along -z, spread 0.5";
        EXPECT_LE(std::abs(spark.velocity.x), 0.5f);
    }
}

// A frame of 0.25 s holds two whole tenths, so two puffs come out and 0.05 s stays on the timer.
// Dropping that rest would make the puff rate depend on the frame rate.
TEST_F(EmittersTest, ATrainPuffsEveryTenthOfASecondAndKeepsTheRest) {
    NodeItem train = object_node("train", 13);
    child_of(train, "train", {10.0f, 0.0f, 0.0f});
    const std::uint32_t id = load({train});
    emitters.update(scenes.engine, particles, 0.25f);
    const auto& steam = of_kind(id, ParticleKind::Smoke2);
    ASSERT_EQ(steam.size(), 2u);
    EXPECT_NEAR(emitters.scenes[0].trains[0].timer, 0.05f, 1e-6f);
    // The part stands at x = 10 without rotation, so the chimney's own offset is (0, 5.5, 1.96).
    EXPECT_EQ(steam[0].position, glm::vec3(10.0f, 5.5f, 1.96f)) << "the chimney, in the part's frame";
    EXPECT_EQ(steam[0].velocity, glm::vec3(0.0f, 3.5f, 0.0f));
    emitters.update(scenes.engine, particles, 0.05f);
    EXPECT_EQ(of_kind(id, ParticleKind::Smoke2).size(), 3u) << "0.05 carried + 0.05";
}

// Time must not pile up while the part is missing. The timer stays at 0 in the first frame, so the
// second gives the usual two puffs; had the first quarter second been saved, about five would
// burst out at once.
TEST_F(EmittersTest, ATrainWhosePartIsMissingIsSkippedUntilItAppears) {
    NodeItem train = object_node("train", 13);
    const std::uint32_t id = load({train});
    emitters.update(scenes.engine, particles, 0.25f);
    EXPECT_TRUE(of_kind(id, ParticleKind::Smoke2).empty());
    EXPECT_EQ(emitters.scenes[0].trains[0].timer, 0.0f);
    child_of(train, "train");
    emitters.update(scenes.engine, particles, 0.25f);
    EXPECT_EQ(of_kind(id, ParticleKind::Smoke2).size(), 2u);
}

// One toggle picks small or big for each particle and is shared by all sprinklers. With 45
// particles, an odd number, the first sprinkler makes 23 small and 22 big, the second begins with
// a big one and makes 22 and 23, and the third is like the first.
TEST_F(EmittersTest, SprinklersShareOneToggleAcrossEachOtherAndFrames) {
    std::vector<NodeItem> sprinklers;
    for (int i = 0; i < 3; ++i) {
        NodeItem sprinkler = object_node("sprinkler", 40);
        // Ten metres between the heads lets count_near tell the sprinklers apart by x alone.
        child_of(sprinkler, "head", {10.0f * static_cast<float>(i), 0.0f, 0.0f});
        sprinklers.push_back(sprinkler);
    }
    const std::uint32_t id = load(sprinklers);
    emitters.update(scenes.engine, particles, 0.5f);  // 45 a sprinkler
    const auto count_near = [&](ParticleKind kind, float x) {
        std::size_t count = 0;
        for (const auto& p : of_kind(id, kind)) count += std::abs(p.position.x - x) < 1.0f ? 1 : 0;
        return count;
    };
    EXPECT_EQ(count_near(ParticleKind::Sprinkler, 0.0f), 23u);
    EXPECT_EQ(count_near(ParticleKind::SprinklerBig, 0.0f), 22u);
    EXPECT_EQ(count_near(ParticleKind::Sprinkler, 10.0f), 22u) << "the second starts where the first ended";
    EXPECT_EQ(count_near(ParticleKind::SprinklerBig, 10.0f), 23u);
    EXPECT_TRUE(emitters.sprinkler_toggle) << "135 particles: the next is a big one";
    // The first frame left the toggle at big, so the first sprinkler now makes 23 big and 22
    // small. Over two frames the 270 particles split evenly, 135 of each kind.
    emitters.update(scenes.engine, particles, 0.5f);
    EXPECT_EQ(count_near(ParticleKind::SprinklerBig, 0.0f), 22u + 23u) << "and the next frame goes on from there";
    EXPECT_EQ(of_kind(id, ParticleKind::Sprinkler).size(), 135u);
    EXPECT_EQ(of_kind(id, ParticleKind::SprinklerBig).size(), 135u);
    for (const auto& p : of_kind(id, ParticleKind::Sprinkler)) {
        // Speed as a share of the full speed: the random factor runs from a fifth to the whole,
        // with a little room for rounding.
        const float s = glm::length(p.velocity) / 23.853722f;
        EXPECT_GE(s, 0.2f - 1e-5f);
        EXPECT_LT(s, 1.0f + 1e-5f);
    }
}

// The jaw's morph weight is the switch, and 0.999 is the first value here that counts as open.
// Half a second then gives 50 fire and 15 smoke particles, so 100 and 30 a second.
TEST_F(EmittersTest, ADragonBreathesOnlyWithItsMouthOpen) {
    struct Case {
        float weight;
        std::size_t fire;
        std::size_t smoke;
    };
    for (const Case& c : {Case{0.998f, 0, 0}, Case{0.999f, 50, 15}, Case{1.0f, 50, 15}}) {
        NodeItem dragon = object_node("dragon", 5);
        const NodeItem head = child_of(dragon, "head");
        // The jaw hangs below the head, not directly below the dragon, so it has to be found
        // through two levels.
        const NodeItem jaw = child_of(head, "jaw");
        tavik::ComponentItem target = tavik::ComponentItem::make_as<tavik::MorphTarget>("open", 0u);
        tavik::component::as<tavik::MorphTarget>(*target.write())->set_weight(c.weight);
        jaw.write()->add_component(target);
        child_of(dragon, "body", {0.0f, 10.0f, 0.0f});
        // Each case loads a scene of its own. The earlier dragons stay loaded and are updated
        // again, but their particles go to their own scene's system and do not disturb these
        // counts.
        const std::uint32_t id = load({dragon});
        emitters.update(scenes.engine, particles, 0.5f);
        EXPECT_EQ(of_kind(id, ParticleKind::DragonFire).size(), c.fire) << c.weight;
        EXPECT_EQ(of_kind(id, ParticleKind::DragonSmoke).size(), c.smoke) << c.weight;
        for (const auto& fire : of_kind(id, ParticleKind::DragonFire)) {
            // The body is raised by 10, so the mouth lies at y = 10 - 2.08 = 7.92. Fire starts
            // anywhere within 0.32 m of that point, while its velocity has no spread and can be
            // compared exactly.
            EXPECT_LE(glm::distance(fire.position, glm::vec3(-4.942f, 7.92f, -0.96f)), 0.32f + 1e-5f);
            EXPECT_EQ(fire.velocity, glm::vec3(-0.324f, -1.44f, -4.32f));
        }
    }
}

// A step of zero must leave the car maps alone as well as emit nothing: clearing them would lose
// what is known about cars from the last real frame.
TEST_F(EmittersTest, AFrameWithoutTimeEmitsNothingAndKeepsTheCarMaps) {
    const std::uint32_t id = load({spark_generator(0, 50)});
    // Entered by hand for a car that no scene contains, so the next frame with time in it has a
    // stale position to drop.
    emitters.car_positions[7] = {1.0f, 2.0f, 3.0f};
    emitters.cars_in_water.insert(7);
    emitters.update(scenes.engine, particles, 0.0f);
    EXPECT_TRUE(of_kind(id, ParticleKind::Spark).empty());
    EXPECT_EQ(emitters.car_positions.size(), 1u);
    EXPECT_EQ(emitters.cars_in_water.size(), 1u);
    emitters.update(scenes.engine, particles, 0.5f);
    EXPECT_EQ(of_kind(id, ParticleKind::Spark).size(), 5u);
    EXPECT_TRUE(emitters.car_positions.empty()) << "car 7 was not seen this frame";
}

}  // namespace
}  // namespace tavik_quil::emitters
