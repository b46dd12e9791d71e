// The object sounds on a headless engine: a prop's named sound plays only
// while its scene is active, its loop sound follows the scene, the wandering
// objects move only in an active scene, and an unloaded scene takes away its
// sounds, entries and wandering objects.

#include "objects/object_sounds.hpp"

#include <gtest/gtest.h>

#include "game/cars/car_sounds_fixture.hpp"
#include "interface/engine.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/state.hpp"

namespace tavik_quil::objects {
namespace {

// Checks how an ObjectSounds update advances the clock of each entry, plays the sounds its rule
// calls for and moves the wandering objects, depending on whether their scene is active. Each test
// starts with one active and one inactive scene and a mixer as output, adds entries whose sounds
// share one sample, and sets clocks just short of a beat so that one update crosses it. The tests
// keep handles to the sound components and ask those whether they play, also after an entry has
// gone. The last test stands apart and checks the search for a node by name.
struct ObjectSoundsOnLevels : ::testing::Test {
    tavik::AudioOutputHandle audio = tavik::AudioOutputHandle::make();
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(audio);
    tavik::Engine engine{state};
    tavik::SoundSourceItem sample;
    ObjectSounds sounds;
    std::uint32_t level = 0;
    std::uint32_t other_level = 0;

    void SetUp() override {
        audio.write()->output = std::make_shared<tavik::audio::Mixer>();
        sample = engine.add_sound_file(testing::wave_bytes(22050), "sample", "sample.wav");
        auto s = state.write();
        level = s->add_scene("level").id;
        other_level = s->add_scene("other").id;
        // The other scene stays as add_scene made it, and the tests count on it being inactive.
        s->find_scene(level)->active = true;
    }
    // The scene must exist, as the result of the lookup is used unchecked.
    void set_active(std::uint32_t id, bool active) { state.write()->find_scene(id)->active = active; }

    // The handle returned is the one added to the prop, so a test sees the very component that the
    // update plays or stops.
    tavik::ComponentItem add_sound(const tavik::NodeItem& prop, const std::string& name, bool looped = false) {
        auto item = tavik::ComponentItem::make_as<tavik::Sound>(name, sample, tavik::SoundType::Spatial, looped);
        prop.write()->add_component(item);
        return item;
    }
    // The reference points into the entries vector and may dangle after the next call, which can
    // move the elements. Tests copy the handles they need first and later go through
    // sounds.entries.
    ObjectSoundEntry& add_entry(std::uint32_t scene_id, std::uint8_t type, const std::vector<std::string>& names) {
        ObjectSoundEntry entry;
        entry.node = tavik::Node::create("prop");
        entry.scene_id = scene_id;
        entry.object_type = type;
        // The key is the name by which a rule calls the sound, such as roar or open.
        for (const std::string& name : names) entry.sounds[name] = add_sound(entry.node, name);
        sounds.entries.push_back(std::move(entry));
        return sounds.entries.back();
    }
    static bool playing(const tavik::ComponentItem& item) {
        // The named guard keeps the component locked while the pointer taken from it is in use.
        // The item must hold a Sound, since the cast is not checked.
        auto locked = item.read();
        return tavik::component::as<tavik::Sound>(*locked)->is_playing();
    }
    static float speed(const tavik::ComponentItem& item) {
        auto locked = item.read();
        return tavik::component::as<tavik::Sound>(*locked)->data.speed;
    }
};

TEST_F(ObjectSoundsOnLevels, APropSoundsByItsRuleOnlyWhileItsSceneIsActive) {
    ObjectSoundEntry& creature = add_entry(level, 5, {"roar"});
    // One frame leads to 1.99 + 0.0167 = 2.0067, just over the creature's first beat at 2 seconds.
    creature.time = 1.99f;
    const tavik::ComponentItem roar = creature.sounds.at("roar");
    {
        // The block ends the write guard before the update needs the component. The speed of 0.5
        // differs from the rule's 1.0, so the check below shows that the update set it.
        auto locked = roar.write();
        tavik::component::as<tavik::Sound>(*locked)->data.speed = 0.5f;
    }
    sounds.update(engine);
    EXPECT_NEAR(sounds.entries[0].time, 1.99f + 1.0f / 60.0f, 1e-6f) << "a headless engine's frame is 1/60 s";
    EXPECT_TRUE(playing(roar));
    EXPECT_FLOAT_EQ(speed(roar), 1.0f);

    ObjectSoundEntry& door = add_entry(other_level, 56, {"open"});  // its scene is inactive
    // A frame would cross the door's opening at 3.0 s, so the silence comes from the inactive
    // scene and not from the clock.
    door.time = 2.99f;
    const tavik::ComponentItem open = door.sounds.at("open");
    sounds.update(engine);
    EXPECT_FALSE(playing(open));
    EXPECT_GT(sounds.entries[1].time, 3.0f) << "its clock runs all the same";

    ObjectSoundEntry& missing = add_entry(level + 100, 5, {"roar"});  // no such scene: inactive
    missing.time = 1.99f;
    sounds.update(engine);
    EXPECT_FALSE(playing(sounds.entries[2].sounds.at("roar")));
}

TEST_F(ObjectSoundsOnLevels, TheLoopSoundPlaysWithItsSceneAndStopsOnce) {
    ObjectSoundEntry& prop = add_entry(level, 3, {});
    prop.loop_sound = add_sound(prop.node, "hum", true);
    const tavik::ComponentItem hum = prop.loop_sound;
    sounds.update(engine);
    EXPECT_TRUE(playing(hum));
    EXPECT_TRUE(sounds.entries[0].was_active);
    // The change from active to inactive is what stops the loop. The next update finds was_active
    // already false and leaves the sound as it is.
    set_active(level, false);
    sounds.update(engine);
    EXPECT_FALSE(playing(hum));
    // The guard is a temporary that ends with the statement, so the lock is released before the
    // next update.
    tavik::component::as<tavik::Sound>(*hum.write())->play();  // someone else starts it: left alone
    sounds.update(engine);
    EXPECT_TRUE(playing(hum));
    set_active(level, true);
    sounds.update(engine);
    EXPECT_TRUE(playing(hum));
}

TEST_F(ObjectSoundsOnLevels, AnUnloadedSceneTakesItsSoundsEntriesAndWanderersAway) {
    ObjectSoundEntry& gone = add_entry(level, 56, {"open", "close"});
    gone.loop_sound = add_sound(gone.node, "hum", true);
    // Handles are copied here because the add_entry calls below may move the entry that gone
    // refers to. They also let the test ask about the sounds once the entry is erased.
    const tavik::NodeItem gone_prop = gone.node;
    const tavik::ComponentItem open = gone.sounds.at("open");
    const tavik::ComponentItem hum = gone.loop_sound;
    add_entry(other_level, 5, {"roar"});
    // The entries of the two scenes alternate, so the removal has to take the first and the third
    // and keep the order of the others, types 5 and 13.
    add_entry(level, 12, {"creak"});
    add_entry(other_level, 13, {"whistle"});
    sounds.update(engine);
    // Started by hand, since after one frame the door's clock is far from its first beat. Both
    // sounds must be playing now for the silence after the unload to mean anything.
    tavik::component::as<tavik::Sound>(*open.write())->play();
    ASSERT_TRUE(playing(hum));
    for (const std::uint32_t scene_id : {level, other_level}) {
        WanderingObject wanderer;
        wanderer.scene_id = scene_id;
        sounds.wandering.push_back(wanderer);
    }
    sounds.scene_nodes.emplace_back(level, tavik::Node::create("part"));
    sounds.scene_nodes.emplace_back(other_level, tavik::Node::create("part"));

    sounds.scene_unloaded(level);
    ASSERT_EQ(sounds.entries.size(), 2u);
    EXPECT_EQ(sounds.entries[0].object_type, 5);
    EXPECT_EQ(sounds.entries[1].object_type, 13);
    EXPECT_FALSE(playing(open));
    EXPECT_FALSE(playing(hum));
    // The prop had three components: open, close and hum.
    EXPECT_EQ(gone_prop.read()->components.size(), 1u) << "the loop sound stays on the prop; open and close went";
    ASSERT_EQ(sounds.wandering.size(), 1u);
    EXPECT_EQ(sounds.wandering[0].scene_id, other_level);
    ASSERT_EQ(sounds.scene_nodes.size(), 1u);
    EXPECT_EQ(sounds.scene_nodes[0].first, other_level);
}

TEST_F(ObjectSoundsOnLevels, WanderersMoveOnlyInAnActiveScene) {
    tavik::NodeItem copter = tavik::Node::create("copter");
    copter.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>("Transformation"));
    WanderingObject moving;
    moving.scene_id = level;
    moving.node = copter;
    moving.max = glm::vec3(50.0f);
    moving.target = {40.0f, 0.0f, 0.0f};
    moving.direction = {1.0f, 0.0f, 0.0f};
    sounds.wandering.push_back(moving);
    // The vector holds its own copy, so the same object can be changed into the second wanderer,
    // in the inactive scene and without a node.
    moving.scene_id = other_level;
    moving.node = {};
    sounds.wandering.push_back(moving);
    // Thirty frames of 1/60 s make half a second, during which the first wanderer heads along x
    // for its target at 40.
    for (int i = 0; i < 30; ++i) sounds.update(engine);
    EXPECT_GT(sounds.wandering[0].position.x, 0.0f);
    // The fourth column of the world transform is the node's translation, so the node has followed
    // the wanderer's position.
    EXPECT_NEAR(glm::vec3(copter.read()->world_transform()[3]).x, sounds.wandering[0].position.x, 1e-6f);
    EXPECT_EQ(sounds.wandering[1].position, glm::vec3(0.0f));
}

TEST(ObjectSoundVisitor, KeepsTheFirstNodeOfTheName) {
    tavik::NodeItem root = tavik::Node::create("train set");
    tavik::NodeItem first = tavik::Node::create("train");
    tavik::NodeItem nested = tavik::Node::create("train");
    tavik::NodeItem later = tavik::Node::create("train");
    tavik::Node::add_child(root, first);
    tavik::Node::add_child(first, nested);
    tavik::Node::add_child(root, later);
    tavik::NodeItem kept;
    // The walk meets three nodes called train. The one directly below the root is met first and is
    // kept, not replaced by its own child or by the later sibling.
    app::walk_nodes({root}, keep_first_named("train", kept));
    EXPECT_EQ(kept, first);
    tavik::NodeItem none;
    // Without a match the handle stays empty, which is how a caller can tell that nothing was
    // found.
    app::walk_nodes({root}, keep_first_named("carriage", none));
    EXPECT_FALSE(none);
}

}  // namespace
}  // namespace tavik_quil::objects
