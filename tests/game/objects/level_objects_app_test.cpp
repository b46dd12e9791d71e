// The level objects behind the App's hooks: a loaded level gets its music,
// ambient sounds, animated objects and lasers, the frame runs them, and an
// unloaded scene or the game's stop leaves nothing of them behind.

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "core/extras_keys.hpp"
#include "objects_fixture.hpp"
#include "state/scene/components/component_lookup.hpp"

namespace tavik_quil::objects {
namespace {

using testing::add_child;
using testing::object_node;
using testing::set_extra;

// Builds one level with something for each system and drives it through the App's own calls:
// scene_loaded, update, then scene_unloaded or stop. The lasers_test cases call the lasers
// directly; here it matters that the App passes each call on.
class LevelObjectsApp : public testing::LevelObjectsTest {
protected:
    LevelObjectsApp() {
        app.app_name = "level objects test";  // the save stays unread
        add_sound("track02", 48000);
        add_sound("laser_hum", 4801);

        tavik::NodeItem root = tavik::Node::create("level");
        // First and last track are both 0, which makes a list of one. The file names run two ahead
        // of the number: 0 is track02 and 1 is track03.
        set_extra(root, "music_track_start", std::int64_t{0});
        set_extra(root, "music_track_end", std::int64_t{0});
        add_root(level, root);

        tavik::NodeItem sound_object = object_node("birds", 49);
        // The sound component is made here, not by the game, and the handle is kept so that the
        // tests can ask whether it plays.
        loop = tavik::ComponentItem::make_as<tavik::Sound>("Ambient", add_sound("birds"), tavik::SoundType::Spatial,
                                                           true);
        sound_object.write()->add_component(loop);
        add_child(root, sound_object);

        tavik::NodeItem horse = object_node("horse", 12);
        horse.write()->tags[dravon_extras::animated] = tavik::TagData{};
        // The tagged horse needs a child to move: this one is the single animated part that the
        // first test counts.
        add_child(horse, tavik::Node::create("rock"));
        add_child(root, horse);

        beam = object_node("beam", 33);
        beam.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>("Transformation"));
        set_extra(beam, "dravon_sound_loop", std::string("laser_hum"));
        // With its length given, the beam needs no physics world to be measured against. At scale
        // one its z scale is then simply 10.
        set_extra(beam, dravon_extras::laser_length, 10.0);
        add_child(root, beam);
    }
    static bool is_playing(const tavik::ComponentItem& sound) {
        return sound && testing::as_sound(*sound.write()).is_playing();
    }
    glm::vec3 beam_scale() const {
        const tavik::ComponentItem item = tavik::component::find_transformation(beam.read()->components);
        auto locked = item.read();
        return tavik::component::as<tavik::Transformation>(*locked)->data().scale;
    }

    app::App app;
    tavik::ComponentItem loop;
    tavik::NodeItem beam;
};

// After the load one frame is enough to start the ambient loop and the hum and to stretch the
// beam. The unload must stop both sounds as well as empty the lists, since this test still holds
// their handles.
TEST_F(LevelObjectsApp, ALoadedLevelPlaysAndAnUnloadedOneLeavesNothingBehind) {
    app.scene_loaded(engine, level);
    ASSERT_TRUE(app.level.music);
    ASSERT_EQ(app.level.music->tracks.size(), 1u);
    EXPECT_EQ(app.level.music->tracks[0].name, "track02");
    EXPECT_EQ(app.level.ambient.sounds.size(), 1u);
    EXPECT_EQ(app.level.animated.parts.size(), 1u);
    ASSERT_EQ(app.level.lasers.beams.size(), 1u);

    app.update(engine);
    EXPECT_TRUE(is_playing(loop));
    const tavik::ComponentItem hum = app.level.lasers.beams[0].hum;
    EXPECT_TRUE(is_playing(hum));
    EXPECT_FLOAT_EQ(beam_scale().z, 10.0f);

    app.scene_unloaded(engine, level);
    EXPECT_TRUE(app.level.ambient.sounds.empty());
    EXPECT_TRUE(app.level.animated.parts.empty());
    EXPECT_TRUE(app.level.object_sounds.entries.empty());
    EXPECT_TRUE(app.level.lasers.beams.empty());
    EXPECT_FALSE(is_playing(loop));
    EXPECT_FALSE(is_playing(hum));
}

TEST_F(LevelObjectsApp, AnAnimatedPropSoundsByItsClockThroughTheFrame) {
    add_sound("level_roar", 4802);  // a content of its own
    tavik::NodeItem creature = object_node("creature", 5);
    creature.write()->tags[dravon_extras::animated] = tavik::TagData{};
    add_child(creature, tavik::Node::create("head"));
    // The roar is named in the extras and stored in the entry under the key "roar".
    set_extra(creature, "dravon_sound_roar", std::string("level_roar"));
    add_root(level, creature);
    app.scene_loaded(engine, level);
    ASSERT_EQ(app.level.object_sounds.entries.size(), 2u) << "the horse and the creature";
    // Entries follow the order of the nodes: the horse was added in the constructor, the creature
    // after it.
    const ObjectSoundEntry& entry = app.level.object_sounds.entries[1];
    ASSERT_EQ(entry.node, creature);
    // A copy, because stop clears the entries and the reference above is not valid after that.
    const tavik::ComponentItem roar = entry.sounds.at("roar");

    // The first roar comes at 2 s of the prop's own clock, a frame being 1/60 s.
    for (int frame = 0; frame < 119; ++frame) app.update(engine);
    EXPECT_FALSE(is_playing(roar));
    // 119 frames are about 1.98 s and 121 about 2.02 s. The 120th is not checked by itself,
    // because the summed steps may land on either side of 2 s.
    for (int frame = 0; frame < 2; ++frame) app.update(engine);
    EXPECT_TRUE(is_playing(roar));

    app.stop(engine);
    EXPECT_FALSE(is_playing(roar));
    EXPECT_TRUE(app.level.object_sounds.entries.empty());
}

TEST_F(LevelObjectsApp, TheStopSilencesTheLevelAndPutsTheBeamsBack) {
    app.scene_loaded(engine, level);
    app.update(engine);
    ASSERT_TRUE(app.level.music && app.level.music->sound);
    // Copied before the stop, which clears the music, so that the handle can still tell whether
    // the track has ended.
    const tavik::MusicHandle playing = *app.level.music->sound;
    ASSERT_FALSE(playing.finished());

    app.stop(engine);
    EXPECT_FALSE(app.level.music);
    EXPECT_TRUE(playing.finished());
    EXPECT_FALSE(is_playing(loop));
    EXPECT_TRUE(app.level.lasers.beams.empty());
    // The frame had stretched the beam to 10; the stop gives back the scale that it was created
    // with.
    EXPECT_EQ(beam_scale(), glm::vec3(1.0f));
    EXPECT_TRUE(tavik::component::find_all<tavik::Sound>(beam.read()->components).empty());
}

// The pause splits the level in two: lasers and ambient sounds stop, while the music list still
// has to be looked after in every frame, or it would fall silent at the end of a track.
TEST_F(LevelObjectsApp, WhileTheGameIsPausedTheLasersStandStillAndTheMusicPlaysOn) {
    app.scene_loaded(engine, level);
    app.update(engine);
    const float laser_time = app.level.lasers.time;
    ASSERT_GT(laser_time, 0.0f);
    // A copy of the first run's handle, because the restart puts a new one in its place.
    const tavik::MusicHandle first = *app.level.music->sound;

    engine.set_game_paused(true);
    mix(1.1f);  // the one-second track ends
    app.update(engine);
    // Compared exactly: a paused frame adds no time at all, not just a little.
    EXPECT_EQ(app.level.lasers.time, laser_time);
    ASSERT_TRUE(app.level.music->sound);
    EXPECT_TRUE(first.finished());
    EXPECT_FALSE(app.level.music->sound->finished()) << "the track list starts again";
    EXPECT_FALSE(is_playing(loop)) << "the pause holds the level's sounds";

    engine.set_game_paused(false);
    app.update(engine);
    EXPECT_GT(app.level.lasers.time, laser_time);
    EXPECT_TRUE(is_playing(loop));
}

// The second level asks for track03, and its file is there, so nothing but the music already set
// keeps the new track from taking over.
TEST_F(LevelObjectsApp, PlayingMusicIsKeptWhenAnotherSceneLoads) {
    app.scene_loaded(engine, level);
    ASSERT_TRUE(app.level.music);
    const tavik::SoundSourceItem first = app.level.music->tracks[0].sound;
    const std::uint32_t other = engine.add_scene("other");
    set_active(other, true);
    {
        tavik::NodeItem root = tavik::Node::create("other level");
        set_extra(root, "music_track_start", std::int64_t{1});
        set_extra(root, "music_track_end", std::int64_t{1});
        add_root(other, root);
        add_sound("track03");
    }
    app.scene_loaded(engine, other);
    // The same sound source as before, so the list was left alone and not built again.
    EXPECT_EQ(app.level.music->tracks[0].sound, first);
}

}  // namespace
}  // namespace tavik_quil::objects
