// The animated level objects on a headless engine: which tagged nodes they
// take and what they read, the copters' flight boxes and their restored
// transformations, the objects' sounds, and the poses between two keys.

#include "objects/animated.hpp"

#include <algorithm>
#include <numbers>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "objects_fixture.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/sound.hpp"
#include "state/state.hpp"

namespace tavik_quil::objects {
namespace {

using testing::add_child;
using testing::node_with;
using testing::set_extra;

// A node tagged dravon_animated of that type, with a moving part of that name two levels down.
tavik::NodeItem animated_object(const std::string& name, std::int64_t type, const std::string& part_name) {
    tavik::NodeItem object = node_with(name, {dravon_extras::object, dravon_extras::animated});
    set_extra(object, dravon_extras::object_type, type);
    // The part hides behind an extra level and after a sibling, so a search that looks only at
    // direct children, or takes the first node it meets, fails.
    tavik::NodeItem rotation = tavik::Node::create("rotation");
    add_child(object, rotation);
    add_child(rotation, tavik::Node::create("decoy"));
    add_child(rotation, tavik::Node::create(part_name));
    return object;
}

// Builds the component with zero Euler angles and unit scale. A quaternion, if given, is written
// straight into the data without being normalised, which the copter test uses to pass in one that
// is not of unit length.
tavik::ComponentItem add_transformation(const tavik::NodeItem& node, glm::vec3 position,
                                        std::optional<glm::quat> rotation = std::nullopt) {
    auto item = tavik::ComponentItem::make_as<tavik::Transformation>("Transformation", position, glm::vec3(0.0f),
                                                                     glm::vec3(1.0f));
    {
        auto locked = item.write();
        auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
        transformation->data_mut().rotation_quat = rotation;
        // Writing the data directly leaves the matrix as it was, so it has to be rebuilt here
        // before anyone reads it.
        transformation->update_matrix();
    }
    node.write()->add_component(item);
    return item;
}

// Returns a copy taken under the lock, so a test can hold the state from before a change and
// compare it later.
tavik::TransformationData transformation_data(const tavik::ComponentItem& item) {
    auto locked = item.read();
    return tavik::component::as<tavik::Transformation>(*locked)->data();
}

// Takes the flight parameters as a list, so that a test can leave one out.
tavik::NodeItem copter_node(std::initializer_list<std::pair<const char*, std::int64_t>> parameters) {
    tavik::NodeItem copter = node_with("copter", {dravon_extras::object, dravon_extras::animated});
    set_extra(copter, dravon_extras::object_type, std::int64_t{4});
    for (const auto& [key, value] : parameters) set_extra(copter, key, value);
    return copter;
}

// Compares component by component, so q and -q count as different here although they describe the
// same rotation.
void expect_quat_near(const glm::quat& got, const glm::quat& want, const std::string& what) {
    EXPECT_NEAR(got.w, want.w, 1e-5f) << what;
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

// Animated is built on the sounds object and adds its entries there. Members are constructed in
// declaration order and destroyed in reverse, so sounds must stay declared first to outlive
// animated.
class AnimatedTest : public testing::LevelObjectsTest {
protected:
    ObjectSounds sounds;
    Animated animated{sounds};
};

TEST_F(AnimatedTest, SetUpTakesTaggedKindsWithTheirPartAndReadsTheirValues) {
    const tavik::NodeItem horse = animated_object("horse", 12, "rock");
    set_extra(horse, dravon_extras::phase, std::int64_t{2});
    const tavik::NodeItem sprinkler = animated_object("sprinkler", 40, "head");
    set_extra(sprinkler, dravon_extras::scale, 0.02);
    set_extra(sprinkler, dravon_extras::ratchet, 13.5);
    add_root(level, horse);
    add_root(level, sprinkler);
    add_root(level, animated_object("lame horse", 12, "body"));  // no part named rock
    add_root(level, animated_object("barrel", 0, "rock"));       // not an animated kind
    {
        // This node has the right type and a part of the right name but not the animated tag, so
        // it must be passed over.
        tavik::NodeItem untagged = testing::object_node("train", 13);
        add_child(untagged, tavik::Node::create("train"));
        add_root(level, untagged);
    }
    const tavik::testing_support::LogWatch watch;
    animated.scene_loaded(engine, level);

    // Of the five nodes only the horse and the sprinkler pass, and the records keep the order in
    // which the roots were added.
    ASSERT_EQ(animated.parts.size(), 2u);
    const AnimatedPart& rock = animated.parts[0];
    EXPECT_EQ(rock.object, horse);
    EXPECT_EQ(rock.part.read()->name, "rock");
    EXPECT_EQ(rock.object_type, 12);
    // The horse has no scale extra, so it gets the default 0.01; its phase was stored as an
    // integer and is read as a float.
    EXPECT_EQ(rock.scale, 0.01f);
    EXPECT_EQ(rock.phase, 2.0f);
    EXPECT_EQ(rock.ratchet, 0.0f);
    const AnimatedPart& head = animated.parts[1];
    EXPECT_EQ(head.part.read()->name, "head");
    EXPECT_FLOAT_EQ(head.scale, 0.02f);
    EXPECT_FLOAT_EQ(head.ratchet, 13.5f);
    // Each part has a matching sound entry, even with no sounds of its own. The part's ratchet
    // value arrives there as rate.
    ASSERT_EQ(sounds.entries.size(), 2u);
    EXPECT_EQ(sounds.entries[0].node, horse);
    EXPECT_EQ(sounds.entries[0].phase, 2.0f);
    EXPECT_FLOAT_EQ(sounds.entries[1].rate, 13.5f);
    EXPECT_FLOAT_EQ(sounds.entries[1].scale, 0.02f);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "scene 'level': 2 animated objects"));
}

TEST_F(AnimatedTest, EachSoundExtraInTheStoreBecomesASoundOfTheObjectUntilTheTearDown) {
    const tavik::SoundSourceItem roar = add_sound("roar");
    const tavik::NodeItem creature = animated_object("creature", 5, "head");
    set_extra(creature, "dravon_sound_0", std::string("roar"));
    // A name the store lacks costs a warning and that one sound, not the whole object.
    set_extra(creature, "dravon_sound_1", std::string("snort"));  // not in the store
    // The numbered keys are read from 0 until one is missing. With no dravon_sound_2 the reading
    // stops, and this key is never reached.
    set_extra(creature, "dravon_sound_3", std::string("roar"));   // after a gap: not read
    add_root(level, creature);
    const tavik::testing_support::LogWatch watch;
    animated.scene_loaded(engine, level);

    ASSERT_EQ(sounds.entries.size(), 1u);
    const ObjectSoundEntry& entry = sounds.entries[0];
    ASSERT_EQ(entry.sounds.size(), 1u);
    ASSERT_TRUE(entry.sounds.contains("roar"));
    {
        auto locked = entry.sounds.at("roar").read();
        const auto* sound = tavik::component::as<tavik::Sound>(*locked);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->name(), "roar");
        // The component refers to the store's own sound item, not to a copy of it.
        EXPECT_EQ(sound->sound_source.resolved(), roar);
        EXPECT_EQ(sound->data.sound_type, tavik::SoundType::Spatial);
    }
    EXPECT_EQ(tavik::component::find_all<tavik::Sound>(creature.read()->components).size(), 1u);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning,
                          "creature: sound snort is not in the scene sound list - re-convert the level"));

    // The two tear-downs are separate: the parts belong to animated, and the entries, with the
    // components added to the nodes, to sounds. Both have to run before the object is back as it
    // was.
    animated.stop(engine);
    sounds.stop(engine);
    EXPECT_TRUE(tavik::component::find_all<tavik::Sound>(creature.read()->components).empty());
    EXPECT_TRUE(animated.parts.empty());
    EXPECT_TRUE(sounds.entries.empty());
}

TEST_F(AnimatedTest, TheConvertersMomentKeysAndTheLoopBecomeTheEntrysSounds) {
    // Sounds of one content are one sound: each its own length.
    add_sound("level_roar", 4801);
    add_sound("level_hum", 4802);
    add_sound("level_whistle", 4803);
    const tavik::NodeItem creature = animated_object("creature", 5, "head");
    // With a named key the entry files the sound under the key's ending, "roar", while the
    // component keeps the store's name, "level_roar". With a numbered key both are the store's
    // name.
    set_extra(creature, "dravon_sound_roar", std::string("level_roar"));
    set_extra(creature, "dravon_sound_loop", std::string("level_hum"));
    const tavik::NodeItem train = animated_object("train", 13, "train");
    set_extra(train, "dravon_sound_whistle", std::string("level_whistle"));
    set_extra(train, dravon_extras::scale, 0.05);
    // Nodes tagged as cars are gathered while the scene loads and handed to the train's entry, so
    // the car has to be in the scene before scene_loaded runs.
    const tavik::NodeItem car = node_with("car", {dravon_extras::car});
    add_root(level, creature);
    add_root(level, train);
    add_root(level, car);
    animated.scene_loaded(engine, level);

    ASSERT_EQ(sounds.entries.size(), 2u);
    const ObjectSoundEntry& roaring = sounds.entries[0];
    ASSERT_TRUE(roaring.sounds.contains("roar"));
    {
        auto locked = roaring.sounds.at("roar").read();
        EXPECT_EQ(tavik::component::as<tavik::Sound>(*locked)->name(), "level_roar");
    }
    // The loop is held apart from the named sounds, in a field of its own, and is set to repeat.
    ASSERT_TRUE(roaring.loop_sound);
    {
        auto locked = roaring.loop_sound.read();
        const auto* hum = tavik::component::as<tavik::Sound>(*locked);
        EXPECT_EQ(hum->name(), "level_hum");
        EXPECT_TRUE(hum->data.looped);
    }
    EXPECT_GT(roaring.creak_threshold, 0.0f) << "a rocking prop can creak from the start";
    const ObjectSoundEntry& whistling = sounds.entries[1];
    EXPECT_TRUE(whistling.sounds.contains("whistle"));
    EXPECT_EQ(whistling.cars, std::vector<tavik::NodeItem>{car});
    EXPECT_TRUE(whistling.latch) << "no car was near: the first that comes gets a whistle";
    EXPECT_FLOAT_EQ(whistling.scale, 0.05f);
    // The roar and the loop; the whistle sits on the train's node.
    EXPECT_EQ(tavik::component::find_all<tavik::Sound>(creature.read()->components).size(), 2u);

    animated.stop(engine);
    sounds.stop(engine);
    EXPECT_EQ(tavik::component::find_all<tavik::Sound>(creature.read()->components).size(), 1u)
        << "the silent loop sound stays";
    EXPECT_TRUE(sounds.entries.empty());
}

TEST_F(AnimatedTest, TheTearDownStopsEveryAnimationOfTheObjectNotOnlyItsPart) {
    // The model's animation sits on the object's own node, as a loaded model's does, and on its part.
    const tavik::NodeItem train = animated_object("train", 13, "train");
    const tavik::ComponentItem whole = tavik::ComponentItem::make_as<tavik::Animation>("run");
    train.write()->add_component(whole);
    add_root(level, train);
    animated.scene_loaded(engine, level);
    ASSERT_EQ(animated.parts.size(), 1u);
    // Added only after loading, so a list of animations gathered in scene_loaded would miss it.
    // The tear-down has to find it on the part by itself.
    const tavik::ComponentItem wheels = tavik::ComponentItem::make_as<tavik::Animation>("wheels");
    animated.parts[0].part.write()->add_component(wheels);
    // Both animations must be running first, or the check after the tear-down would pass without
    // anything having been stopped.
    train.read()->play_animations_recursive();

    animated.stop(engine);
    sounds.stop(engine);
    for (const tavik::ComponentItem& item : {whole, wheels}) {
        auto locked = item.read();
        EXPECT_FALSE(tavik::component::as<tavik::Animation>(*locked)->is_running()) << locked->name();
    }
}

TEST_F(AnimatedTest, ACopterGetsItsFlightBoxAndItsTransformationBackAtTheTearDown) {
    // The parameters are scaled by 0.01 to 10, 2, -5 and 3. Around (10, 5, -20) x runs from 0 to
    // 20. The offset lifts the middle of y to 8, which gives 6 to 10. The negative z range counts
    // by its size, so z runs from -25 to -15 and min stays below max.
    const tavik::NodeItem copter = copter_node({{"dravon_param_x_range", 1000},
                                                {"dravon_param_y_range", 200},
                                                {"dravon_param_z_range", -500},
                                                {"dravon_param_y_offset", 300}});
    // Doubling every component gives a quaternion of length 2. The record must hold it at unit
    // length, as the check below expects.
    const glm::quat turned = glm::angleAxis(0.5f, glm::vec3(0, 1, 0)) * 2.0f;  // not unit
    const tavik::ComponentItem transformation = add_transformation(copter, {10, 5, -20}, turned);
    add_root(level, copter);
    const tavik::TransformationData before = transformation_data(transformation);
    animated.scene_loaded(engine, level);

    ASSERT_EQ(animated.copters.size(), 1u);
    const Copter& record = animated.copters[0];
    EXPECT_TRUE(animated.parts.empty());
    EXPECT_EQ(record.scale, 0.01f);
    expect_quat_near(record.rotation, glm::angleAxis(0.5f, glm::vec3(0, 1, 0)), "normalised rotation");
    EXPECT_EQ(record.box.min, glm::vec3(0, 6, -25));
    EXPECT_EQ(record.box.max, glm::vec3(20, 10, -15));
    ASSERT_EQ(sounds.wandering.size(), 1u);
    // The sounds get a wandering record for the copter, with the same box and scale, starting at
    // the node's position.
    const WanderingObject& wanderer = sounds.wandering[0];
    EXPECT_EQ(wanderer.node, copter);
    EXPECT_EQ(wanderer.scene_id, level);
    EXPECT_EQ(wanderer.position, glm::vec3(10, 5, -20));
    EXPECT_EQ(wanderer.min, record.box.min);
    EXPECT_EQ(wanderer.max, record.box.max);
    EXPECT_EQ(wanderer.scale, 0.01f);

    {
        // Moves the copter away and clears the changed flag, so that after the tear-down both the
        // old position and a set flag can only come from the restoring. Without the flag the
        // engine could keep showing the moved matrix.
        auto locked = transformation.write();
        tavik::component::as<tavik::Transformation>(*locked)->translate({3, 4, 5});
        tavik::component::as<tavik::Transformation>(*locked)->clear_changed();
    }
    animated.stop(engine);
    sounds.stop(engine);
    EXPECT_TRUE(animated.copters.empty());
    const tavik::TransformationData after = transformation_data(transformation);
    EXPECT_EQ(after.position, before.position);
    EXPECT_EQ(after.trans, before.trans);
    EXPECT_TRUE(after.changed);
}

TEST_F(AnimatedTest, ACopterWithThreeParametersIsSkippedWithAWarning) {
    add_root(level, copter_node({{"dravon_param_x_range", 1000},
                                 {"dravon_param_y_range", 200},
                                 {"dravon_param_z_range", 500}}));
    // A complete copter after the broken one shows that a skipped node does not end the scan.
    const tavik::NodeItem whole = copter_node({{"dravon_param_x_range", 1},
                                               {"dravon_param_y_range", 2},
                                               {"dravon_param_z_range", 3},
                                               {"dravon_param_y_offset", 4}});
    add_root(level, whole);
    const tavik::testing_support::LogWatch watch;
    animated.scene_loaded(engine, level);
    ASSERT_EQ(animated.copters.size(), 1u);
    EXPECT_EQ(animated.copters[0].node, whole);
    EXPECT_FALSE(animated.copters[0].saved) << "a copter without a transformation keeps nothing";
    // Without a transformation to read, the rotation falls back to identity; glm's constructor
    // takes w first.
    EXPECT_EQ(animated.copters[0].rotation, glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "copter 'copter': no dravon_param_y_offset - skipped"));
}

TEST_F(AnimatedTest, AnUnloadedSceneLeavesNoRecordAndNoSoundBehind) {
    add_sound("roar");
    const std::uint32_t other = engine.add_scene("other");
    const tavik::NodeItem here = animated_object("here", 5, "head");
    const tavik::NodeItem there = animated_object("there", 5, "head");
    // Both objects use the same stored sound, yet each gets its own component, so removing one
    // scene's must leave the other's in place.
    for (const auto& node : {here, there}) set_extra(node, "dravon_sound_0", std::string("roar"));
    add_root(level, here);
    add_root(other, there);
    add_root(level, copter_node({{"dravon_param_x_range", 1},
                                 {"dravon_param_y_range", 2},
                                 {"dravon_param_z_range", 3},
                                 {"dravon_param_y_offset", 4}}));
    animated.scene_loaded(engine, level);
    animated.scene_loaded(engine, other);

    ASSERT_EQ(sounds.wandering.size(), 1u);
    // The scene is dropped from both sides, as with the two stops: parts and copters in animated,
    // entries and wandering records in sounds.
    animated.scene_unloaded(level);
    sounds.scene_unloaded(level);
    ASSERT_EQ(animated.parts.size(), 1u);
    EXPECT_EQ(animated.parts[0].object, there);
    ASSERT_EQ(sounds.entries.size(), 1u);
    EXPECT_EQ(sounds.entries[0].node, there);
    EXPECT_TRUE(animated.copters.empty());
    EXPECT_TRUE(sounds.wandering.empty());
    EXPECT_TRUE(tavik::component::find_all<tavik::Sound>(here.read()->components).empty());
    EXPECT_EQ(tavik::component::find_all<tavik::Sound>(there.read()->components).size(), 1u);
}

// A train's sounds sound from its moving part: each frame the object sounds
// work the part's pose out of the running animation's keys (pose_at between
// the two around the clip's time), as the engine's frame then shows it, and the
// sound is placed there rather than at the object's node.
TEST_F(AnimatedTest, AMovingPartsSoundFollowsItsPoseThroughTheFrames) {
    add_sound("whistle");
    // The six numbers are two ear points, at x -1 and x 1.
    audio.write()->listener_ears = {{-1, 0, 0, 1, 0, 0}};
    // The object stands at x 10; its "drive" runs 8 m along -z in 2 s and back;
    // the train sits 1 m above the drive, turned a quarter about y.
    tavik::NodeItem train = node_with("train", {dravon_extras::object, dravon_extras::animated});
    set_extra(train, dravon_extras::object_type, std::int64_t{13});
    set_extra(train, "dravon_sound_0", std::string("whistle"));
    add_transformation(train, {10, 0, 0});
    tavik::NodeItem drive = tavik::Node::create("drive");
    add_transformation(drive, {0, 0, 0});
    add_child(train, drive);
    tavik::NodeItem part = tavik::Node::create("train");
    add_transformation(part, {0, 1, 0}, glm::angleAxis(std::numbers::pi_v<float> / 2, glm::vec3(0, 1, 0)));
    add_child(drive, part);
    const tavik::ComponentItem run = tavik::ComponentItem::make_as<tavik::Animation>("drive");
    {
        auto locked = run.write();
        auto* animation = tavik::component::as<tavik::Animation>(*locked);
        tavik::AnimationChannel channel;
        // Keys at 0, 2 and 4 s with only translations: the drive covers 8 m in 2 s, so 4 m/s, or
        // 0.4 m in each frame of the loop below.
        channel.times = {0.0f, 2.0f, 4.0f};
        channel.translations = {{0, 0, 0}, {0, 0, -8}, {0, 0, 0}};
        channel.target = tavik::RefOrValue<tavik::NodeItem>::value(drive);
        animation->channels.push_back(channel);
        animation->to = 4.0f;
        animation->play();
    }
    train.write()->add_component(run);
    add_root(level, train);
    animated.scene_loaded(engine, level);
    ASSERT_EQ(sounds.entries.size(), 1u);
    // The object and its moving part share the name "train", so the part must be sought below the
    // object and not matched on the object itself.
    ASSERT_EQ(sounds.entries[0].part, part);
    const tavik::ComponentItem whistle = sounds.entries[0].sounds.at("whistle");

    std::vector<float> zs;
    for (std::uint64_t frame = 1; frame <= 40; ++frame) {
        // Runs before the engine's step, so the sound is placed where the part stands at the
        // clip's present time and the step then mixes it from there.
        sounds.update(engine);
        const glm::vec3 shown = glm::vec3(part.read()->world_transform()[3]);
        std::optional<glm::vec3> placed;
        {
            // The braces drop this read lock before the engine's step, which needs the same
            // component. A lock still held there could block the step.
            auto locked = whistle.read();
            placed = tavik::component::as<tavik::Sound>(*locked)->fixed_position;
        }
        ASSERT_TRUE(placed.has_value());
        EXPECT_NEAR(glm::distance(*placed, shown), 0.0f, 1e-4f) << "frame " << frame;
        zs.push_back(placed->z);
        state.write()->update(frame * 100000, 6.0f, frame);  // a tenth of a second a frame
        auto locked = whistle.read();
        const auto& heard = tavik::component::as<tavik::Sound>(*locked)->last_spatial_positions;
        ASSERT_TRUE(heard.has_value());
        // Exact equality: the engine takes the emitter from the fixed position as it is and does
        // not work one out from the node.
        EXPECT_EQ(heard->emitter, *placed) << "frame " << frame;
    }
    // Out along -z for two seconds, back for two; never at the object's own place.
    EXPECT_FLOAT_EQ(zs.front(), 0.0f);
    // The turning point may fall between two frames, so the lowest sample can miss -8 by a
    // fraction of a frame's 0.4 m.
    EXPECT_NEAR(*std::min_element(zs.begin(), zs.end()), -8.0f, 0.5f);
    // Index 11 is the twelfth frame, after eleven steps, so about a second into the clip: 4 m
    // along the way, within a frame's movement.
    EXPECT_NEAR(zs[11], -4.0f, 0.5f);
    // part_pose is static and needs no record, only the object and the part. The pose adds up the
    // whole chain: x 10 from the object, y 1 from the part, and the part's quarter turn.
    const PartPose pose = *Animated::part_pose(train, part);
    expect_quat_near(pose.rotation, glm::angleAxis(std::numbers::pi_v<float> / 2, glm::vec3(0, 1, 0)), "turned");
    EXPECT_NEAR(pose.position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(pose.position.y, 1.0f, 1e-4f);

    // A part that left the object has no pose: the sound goes back to its node.
    drive.write()->children.clear();
    EXPECT_FALSE(Animated::part_pose(train, part).has_value());
    sounds.update(engine);
    auto locked = whistle.read();
    EXPECT_FALSE(tavik::component::as<tavik::Sound>(*locked)->fixed_position.has_value());
}

TEST(AnimatedPose, PositionsMixAndRotationsFollowTheirArc) {
    const glm::vec3 axis{0, 0, 1};
    const PartPose start{{0, 0, 0}, glm::angleAxis(0.0f, axis)};
    struct Case {
        std::string name;
        glm::quat to;
        float phase;
        glm::quat want;
    };
    constexpr float pi = std::numbers::pi_v<float>;
    const glm::quat q = glm::angleAxis(1.0f, glm::normalize(glm::vec3(1, 2, 3)));
    // At 240° w is cos 120° = -0.5, so the dot product with the identity is -0.5. A slerp that
    // always takes the short way would flip the sign and be at -60° half way; here it has to reach
    // 120°. In the last case the dot product is -1 and the sine of the angle between them is 0, so
    // the usual formula would divide by zero.
    const Case cases[] = {
        {"a quarter turn, half way", glm::angleAxis(pi / 2, axis), 0.5f, glm::angleAxis(pi / 4, axis)},
        {"the ends", glm::angleAxis(pi / 2, axis), 1.0f, glm::angleAxis(pi / 2, axis)},
        // 240° has a negative dot product: the motion keeps its long way round.
        {"a long turn keeps its arc", glm::angleAxis(4 * pi / 3, axis), 0.5f, glm::angleAxis(2 * pi / 3, axis)},
        {"the same rotation", glm::quat(1, 0, 0, 0), 0.3f, glm::quat(1, 0, 0, 0)},
        {"the opposite quaternion is the same rotation", glm::quat(-1, 0, 0, 0), 0.5f, glm::quat(1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        const PartPose pose = Animated::pose_at(start, {{4, -2, 8}, c.to}, c.phase);
        expect_quat_near(pose.rotation, c.want, c.name);
        // The start lies at the origin, so the expected position is simply the target times the
        // phase: (2, -1, 4) at 0.5.
        EXPECT_NEAR(glm::length(pose.position - glm::vec3(4, -2, 8) * c.phase), 0.0f, 1e-5f) << c.name;
    }
    // Away from the identity too: q and −q give the start, at every phase.
    for (const float phase : {0.0f, 0.25f, 0.5f, 1.0f}) {
        const glm::quat got = animated::slerp(q, -q, phase);
        // Compared exactly, not within a tolerance: for opposite quaternions the start itself has
        // to come back, with no rounding from a mix.
        EXPECT_EQ(got, q) << phase;
    }
}

}  // namespace
}  // namespace tavik_quil::objects
