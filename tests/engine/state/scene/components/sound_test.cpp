// The Sound component over a real mixer rendered into memory.

#include "state/scene/components/sound.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "../../../helper/log_watch.hpp"
#include "engine/state/resources/sound_bytes.hpp"
#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/component_menu.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node.hpp"
#include "state/sound_playback.hpp"
#include "state/state.hpp"

namespace tavik {
namespace {

using testing_support::Bytes;

// A mono 16-bit WAV file of `frames` frames at 48 kHz, every sample `level`.
Bytes constant_wav(std::uint32_t frames, std::int16_t level = 8000) {
    // The samples share one nonzero level, so a playing sound adds to the loudness in any stretch
    // of output while a silent one gives exactly 0. The cast to unsigned keeps the bit pattern of
    // a negative level.
    testing_support::WavLayout layout;
    layout.rate = 48000;
    for (std::uint32_t i = 0; i < frames; ++i) testing_support::put16(layout.samples, static_cast<std::uint16_t>(level));
    return testing_support::build_wav(layout);
}

// An audio output backed by a mixer with no device behind it. Time passes for the sounds only when
// a test renders, so positions follow exactly from the frames asked for: 4800 frames at 48 kHz are
// 0.1 s.
struct Fixture {
    AudioOutputHandle audio = AudioOutputHandle::make();
    std::shared_ptr<audio::Mixer> mixer = std::make_shared<audio::Mixer>();

    // The mixer has to be in place before a Sound is made, because a sound whose output has no
    // mixer gets no player.
    Fixture() { audio.write()->output = mixer; }

    // The source keeps the shared audio handle, which is how sounds made from it reach this
    // fixture's mixer.
    SoundSourceItem source(std::uint32_t frames, std::string name = "horn") {
        return SoundSourceItem::make(std::move(name), audio, constant_wav(frames), "horn.wav");
    }
    // The sum of |left| and of |right| over the next `frames` output frames.
    std::pair<double, double> render(std::size_t frames) {
        // The output is interleaved stereo: frame i has its left sample at 2*i and its right one
        // at 2*i+1, so the buffer holds two floats per frame.
        std::vector<float> out(frames * 2);
        mixer->render(out);
        double left = 0.0, right = 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            left += std::abs(out[2 * i]);
            right += std::abs(out[2 * i + 1]);
        }
        return {left, right};
    }
    double loudness(std::size_t frames) {
        auto [l, r] = render(frames);
        return l + r;
    }
};

TEST(SoundState, BornPausedPlaysPausesResumesAndRestartsAfterStop) {
    Fixture f;
    Sound sound("horn", f.source(48000), SoundType::Stereo, false);  // 1 s
    EXPECT_FLOAT_EQ(sound.duration, 1.0f);
    EXPECT_FALSE(sound.is_playing());
    EXPECT_FALSE(sound.is_finished());
    // A new sound stays silent even though the mixer is rendering, and this stretch does not move
    // its position: after the next 4800 frames it stands at 0.1 s, not 0.11 s.
    EXPECT_EQ(f.loudness(480), 0.0);

    sound.play();
    EXPECT_TRUE(sound.is_playing());
    EXPECT_GT(f.loudness(4800), 0.0);
    EXPECT_NEAR(sound.position(), 0.1f, 1e-3);

    sound.pause();
    EXPECT_FALSE(sound.is_playing());
    // Rendering goes on during the pause, but the position must stay at 0.1 s, so the paused time
    // is not counted as played.
    EXPECT_EQ(f.loudness(4800), 0.0);
    EXPECT_NEAR(sound.position(), 0.1f, 1e-3);

    sound.play();  // continues where it was paused
    f.render(4800);
    EXPECT_NEAR(sound.position(), 0.2f, 1e-3);

    sound.stop();
    EXPECT_FALSE(sound.is_playing());
    EXPECT_EQ(f.loudness(480), 0.0);
    sound.play();  // a fresh player from the beginning
    EXPECT_TRUE(sound.is_playing());
    EXPECT_NEAR(sound.position(), 0.0f, 1e-6);
    // 2400 frames are 0.05 s. Had the sound resumed at its old place, the position would be 0.25
    // s.
    f.render(2400);
    EXPECT_NEAR(sound.position(), 0.05f, 1e-3);
    EXPECT_EQ(f.mixer->player_count(), 1u);  // the stopped player was let go
}

TEST(SoundState, RunsOutUnlessLoopedAndTheLoopedPositionWraps) {
    Fixture f;
    Sound once("once", f.source(4800), SoundType::Stereo, false);  // 0.1 s
    Sound looped("loop", f.source(4800, "loop"), SoundType::Stereo, true);
    once.play();
    looped.play();
    // This is 10,800 frames. The looped sound passes its 4,800 frames twice and is 1,200 into the
    // third round, which is 0.025 s, while the other ran out after the first 4,800.
    f.render(4800 * 2 + 1200);
    EXPECT_TRUE(once.is_finished());
    EXPECT_FALSE(once.is_playing());
    EXPECT_FALSE(looped.is_finished());
    EXPECT_TRUE(looped.is_playing());
    EXPECT_NEAR(looped.position(), 0.025f, 1e-3);

    once.play();  // ran out: starts again from the beginning
    EXPECT_TRUE(once.is_playing());
    EXPECT_NEAR(once.position(), 0.0f, 1e-6);
}

TEST(SoundState, WithoutAnAudioOutputOnlyTheFlagsChange) {
    auto silent = AudioOutputHandle::make();  // no device, no mixer
    Sound sound("horn", SoundSourceItem::make("horn", silent, constant_wav(100), "horn.wav"), SoundType::Spatial,
                false);
    // With no mixer there is no player, so playing, finished and position keep their resting
    // values whatever is called. The stopped flag still follows stop() and play().
    EXPECT_FALSE(sound.has_player());
    sound.play();
    EXPECT_FALSE(sound.is_playing());
    EXPECT_FALSE(sound.is_finished());
    EXPECT_EQ(sound.position(), 0.0f);
    sound.stop();
    EXPECT_TRUE(sound.stopped);
    sound.play();
    EXPECT_FALSE(sound.stopped);
    sound.seek(1.0f);
    EXPECT_EQ(sound.position(), 0.0f);
}

TEST(SoundState, UndecodableSoundLogsAndIsRemovedInItsFirstUpdateWhenAsked) {
    Fixture f;
    testing_support::LogWatch watch;
    auto broken = SoundSourceItem::make("broken", f.audio, Bytes{1, 2, 3, 4}, "broken.wav");
    Sound sound("broken", broken, SoundType::Stereo, false);
    // The failure is logged by the constructor; neither play() nor an update is needed to bring it
    // out.
    EXPECT_TRUE(watch.saw(LogLevel::Error, "Sound: Unable to create decoder for sound source broken"));
    EXPECT_TRUE(sound.is_finished());
    EXPECT_FALSE(sound.is_playing());
    // Being finished is not enough to ask for removal. The request comes from update(), and only
    // once delete_after_playback is set.
    EXPECT_FALSE(sound.base().remove_requested);
    sound.data.delete_after_playback = true;
    sound.update(NodeItem(), InstanceItem(), false);
    EXPECT_TRUE(sound.base().remove_requested);
}

// A sound file that decodes to nothing is told once, at its load, with its path
// and the reason; each start of it then plays nothing and is logged at debug level only.
TEST(SoundState, ADamagedSoundFileIsLoggedOnceAtLoadAndPlaysNothing) {
    Fixture f;
    // The state shares the fixture's audio handle, so the silence measured at the end of each case
    // is that of the mixer these sounds would play on.
    State state(f.audio);
    testing_support::WavLayout too_fast;
    // The largest 32-bit rate in an otherwise well-formed file, so it is refused for its rate,
    // while the other case is cut off inside its header.
    too_fast.rate = 4'294'967'295u;
    too_fast.samples = Bytes(64, 0x40);
    struct Case {
        const char* path;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"assets/sounds/cut.wav", Bytes{'R', 'I', 'F', 'F', 1, 2}, "sound: unsupported format"},
        {"assets/sounds/fast.wav", testing_support::build_wav(too_fast), "more than the 192000 Hz the mixer plays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new watch for each case keeps the records of one file out of the counts for the next.
        testing_support::LogWatch watch;
        SoundSourceItem source = state.add_sound_from_file(c.bytes, "skid", c.path);
        std::size_t told = 0;
        for (const LogRecord& record : watch.since()) {
            // Finding the text at position 0 means that the message starts with it, so lines that
            // merely mention the path are not counted.
            if (record.message.find(std::string("sound: ") + c.path + ": ") == 0) ++told;
        }
        EXPECT_EQ(told, 1u);
        EXPECT_TRUE(watch.saw(LogLevel::Warning, c.reason));
        EXPECT_TRUE(watch.saw(LogLevel::Warning, "- it plays nothing"));
        for (int start = 0; start < 3; ++start) {
            Sound sound("skid", source, SoundType::Stereo, false);
            sound.play();
            EXPECT_TRUE(sound.is_finished());
        }
        // This error belongs to a source that was not checked at load, as in the test before. A
        // source already known to be damaged must not raise it again at each start.
        EXPECT_FALSE(watch.saw(LogLevel::Error, "Unable to create decoder"));
        // Each start is told only at debug level.
        std::size_t starts = 0;
        // Each record adds 1 when both conditions hold and 0 otherwise, as the comparison is made
        // before the addition.
        for (const LogRecord& record : watch.since())
            starts += record.level == LogLevel::Debug && record.message.find("Sound: skid plays nothing: ") == 0;
        // A lower bound, so a start may log more than one such line; what counts is that the three
        // starts together leave at least three.
        EXPECT_GE(starts, 3u);
        EXPECT_EQ(f.loudness(256), 0.0);
    }
    // A sound that decodes is not told about.
    testing_support::LogWatch watch;
    SoundSourceItem fine = state.add_sound_from_file(constant_wav(100), "horn", "assets/sounds/horn.wav");
    // The source records what was wrong with it in damaged, which stays empty for a sound that
    // decodes.
    EXPECT_TRUE(fine.read()->damaged.empty());
    EXPECT_FALSE(watch.saw(LogLevel::Warning, "horn.wav"));
}

TEST(SoundSeek, OutOfRangeValuesAreClampedOrIgnoredAndLogged) {
    Fixture f;
    Sound sound("horn", f.source(48000), SoundType::Stereo, false);
    sound.play();
    f.render(4800);

    testing_support::LogWatch watch;
    // NaN can't be clamped to either end, so the call is dropped and the sound stays at 0.1 s.
    sound.seek(std::nanf(""));
    EXPECT_NEAR(sound.position(), 0.1f, 1e-3);
    EXPECT_TRUE(watch.saw(LogLevel::Warning, "not a number is ignored"));

    sound.seek(0.5f);
    EXPECT_NEAR(sound.position(), 0.5f, 1e-3);

    // Two warnings come from one call: -3 is first raised to 0, and 0 then lies behind the current
    // 0.5 s, which a sound that does not loop can't go back to.
    sound.seek(-3.0f);  // backwards is refused by a plain stream: logged, playback goes on
    EXPECT_TRUE(watch.saw(LogLevel::Warning, "starts at 0 s"));
    EXPECT_TRUE(watch.saw(LogLevel::Warning, "seek refused"));
    EXPECT_TRUE(sound.is_playing());

    // The clamped target is the sound's length, 1 s, so the seek leaves nothing to play and the
    // sound counts as finished.
    sound.seek(1e30f);  // clamped to the end
    EXPECT_TRUE(watch.saw(LogLevel::Warning, "stops at the end"));
    EXPECT_TRUE(sound.is_finished());

    // After a restart, play first, then seek: the way a looping animation
    // restarts its sound at the offset into the new loop.
    sound.stop();
    // play() has to come before seek(): it makes the fresh player at 0, from which 0.25 s is a
    // forward move. The old player had already reached its end.
    sound.play();
    sound.seek(0.25f);
    EXPECT_NEAR(sound.position(), 0.25f, 1e-3);
    EXPECT_TRUE(sound.is_playing());
}

TEST(SoundSeek, LoopedSoundSeeksAnywhere) {
    Fixture f;
    Sound sound("loop", f.source(4800), SoundType::Stereo, true);  // 0.1 s
    sound.play();
    sound.seek(0.08f);
    // Unlike a plain sound, a looped one can go back, here from 0.08 s to 0.02 s.
    sound.seek(0.02f);  // backwards
    EXPECT_NEAR(sound.position(), 0.02f, 1e-3);
    // 0.35 s in a loop of 0.1 s is three full rounds and 0.05 s more.
    sound.seek(0.35f);  // past the end wraps
    EXPECT_NEAR(sound.position(), 0.05f, 1e-3);
}

TEST(SoundUpdate, SpatialSoundIsHeardThroughTheNearestEarPairAndItsScale) {
    Fixture f;
    {
        auto audio = f.audio.write();
        // Each entry holds the left ear's x, y, z and then the right ear's. The midpoints are at x
        // = 0 and x = 100, and the pair whose midpoint is nearer to the sound is used.
        audio->listener_ears = {{-1, 0, 0, 1, 0, 0}, {99, 0, 0, 101, 0, 0}};
    }
    Sound sound("engine", f.source(48000), SoundType::Spatial, false);
    ASSERT_TRUE(sound.spatial_player);
    // x = 98 is 2 from the second midpoint and 98 from the first, so the second pair is chosen and
    // its left ear is at 99.
    sound.fixed_position = glm::vec3(98, 0, 0);
    sound.update(NodeItem(), InstanceItem(), false);
    ASSERT_TRUE(sound.last_spatial_positions);
    EXPECT_EQ(sound.last_spatial_positions->left_ear, glm::vec3(99, 0, 0));
    EXPECT_EQ(sound.last_spatial_positions->emitter, glm::vec3(98, 0, 0));  // scale 1: unchanged

    // The emitter is moved towards the nearer ear by dividing its offset by the scale: 95 is 4 to
    // the left of 99, half of that is 2, and the result is 97. The player must be given the same
    // moved position.
    sound.data.spatial_distance_scale = 2.0f;  // half as far from the nearer (left) ear
    sound.fixed_position = glm::vec3(95, 0, 0);
    sound.update(NodeItem(), InstanceItem(), false);
    EXPECT_EQ(sound.last_spatial_positions->emitter, glm::vec3(97, 0, 0));
    EXPECT_EQ(sound.spatial_player->emitter_position(), glm::vec3(97, 0, 0));

    // The offset of 1 in z comes out as 100, so the scale in effect is 0.01. Without a lower limit
    // the division would give no finite position.
    sound.data.spatial_distance_scale = 0.0f;  // raised to the settings' minimum, not a division by 0
    sound.fixed_position = glm::vec3(99, 0, 1);
    sound.update(NodeItem(), InstanceItem(), false);
    EXPECT_EQ(sound.last_spatial_positions->emitter, glm::vec3(99, 0, 100));

    // Midway between both pairs' midpoints: the first pair.
    sound.data.spatial_distance_scale = 1.0f;
    // x = 50 is 50 away from both midpoints, so the order of the list decides the tie.
    sound.fixed_position = glm::vec3(50, 0, 0);
    sound.update(NodeItem(), InstanceItem(), false);
    EXPECT_EQ(sound.last_spatial_positions->right_ear, glm::vec3(1, 0, 0));

    // A fixed position wins over the node and the instance: the game places that sound itself.
    auto node = Node::create("car");
    node.write()->add_component(
        ComponentItem::make_as<Transformation>("t", glm::vec3(0, 0, 3), glm::vec3(0), glm::vec3(1)));
    // The node's transform would put the sound at (0,0,3); the unchanged position shows that it is
    // not consulted while a fixed position is set.
    sound.update(node, InstanceItem(), false);
    EXPECT_EQ(sound.last_spatial_positions->emitter, glm::vec3(50, 0, 0));
    sound.fixed_position.reset();

    // The instance given wins over the node.
    node = Node::create("car");
    node.write()->add_component(
        ComponentItem::make_as<Transformation>("t", glm::vec3(0, 0, 3), glm::vec3(0), glm::vec3(1)));
    // With the fixed position cleared and an empty instance, the node's transform is the one
    // source left.
    sound.update(node, InstanceItem(), false);
    EXPECT_EQ(sound.last_spatial_positions->emitter, glm::vec3(0, 0, 3));
    auto instance = Shared<Instance>::make(Instance::create_empty("i", node));
    // Column 3 of the matrix holds the translation. The node given alongside still says (0,0,3),
    // so the result shows which of the two is used.
    instance.write()->world_transform[3] = glm::vec4(100, 0, 2, 1);
    sound.update(node, instance, false);
    EXPECT_EQ(sound.last_spatial_positions->emitter, glm::vec3(100, 0, 2));

    // Nothing to place it by: it stays where it was.
    sound.update(NodeItem(), InstanceItem(), false);
    EXPECT_EQ(sound.last_spatial_positions->emitter, glm::vec3(100, 0, 2));
}

TEST(SoundUpdate, SpatialSoundAtTheLeftEarIsLouderOnTheLeft) {
    Fixture f;
    Sound sound("engine", f.source(48000), SoundType::Spatial, false);
    // The sound is at distance 0 from the left ear and farther from the right one. The update
    // comes before play(), so the first rendered frames already use this position.
    sound.fixed_position = glm::vec3(-1, 0, 0);  // the start-up pair's left ear
    sound.update(NodeItem(), InstanceItem(), false);
    sound.play();
    auto [left, right] = f.render(1024);
    EXPECT_GT(left, 1.5 * right);
    // Pausing must silence a spatial player as well; the earlier pause test covers the stereo one.
    sound.pause();
    auto [l, r] = f.render(1024);
    EXPECT_EQ(l + r, 0.0);
}

TEST(SoundUpdate, UnchangedStereoSoundIsLeftAloneUnlessForcedOrVolumesChange) {
    Fixture f;
    Sound sound("horn", f.source(4800), SoundType::Stereo, false);
    // The master volume is changed here without raising volume_changed, so the next update has no
    // sign that the player's volume is out of date.
    f.audio.write()->master_volume = 0.5f;
    sound.update(NodeItem(), InstanceItem(), false);
    EXPECT_FLOAT_EQ(sound.stereo_player->volume(), 1.0f);  // nothing changed as far as it knows

    // The factor takes effect only with factors_changed raised beside it. The recalculation also
    // picks up the master volume set earlier: 0.5 * 0.5 * 1 = 0.25. The update then lowers the
    // flag, so the work is done once.
    sound.volume_factor = 0.5f;
    sound.factors_changed = true;
    sound.update(NodeItem(), InstanceItem(), false);
    EXPECT_FLOAT_EQ(sound.stereo_player->volume(), 0.25f);
    EXPECT_FALSE(sound.factors_changed);

    {
        auto audio = f.audio.write();
        // This time the shared flag is raised and the sound's own is down; either one is enough.
        // With the category set to Music, the music volume of 0 brings the whole product to 0.
        audio->music_volume = 0.0f;
        audio->volume_changed = true;
    }
    sound.data.category = SoundCategory::Music;
    sound.update(NodeItem(), InstanceItem(), false);
    EXPECT_FLOAT_EQ(sound.stereo_player->volume(), 0.0f);
}

TEST(SoundComponent, AVolumeChangeIsAppliedInOneFrameAndThenLeftAlone) {
    // Runs whole frames through the state, since the shared flags must stay up until the
    // components have seen them and be down again when the frame ends.
    Fixture f;
    State state{f.audio};
    NodeItem node = state.add_scene("main").add_empty_node("horn");
    ComponentItem item = ComponentItem::make_as<Sound>("horn", f.source(48000), SoundType::Stereo, true);
    node.write()->add_component(item);
    // Looks the player up again at each call, so a check sees the one that the component holds at
    // that moment.
    const auto player = [&] { return component::as<Sound>(*item.read())->stereo_player; };
    // The first frame settles whatever start-up raises, so the next one shows the effect of the
    // volume change alone.
    state.update(0, 1.0f, 0);

    {
        auto audio = f.audio.write();
        audio->master_volume = 0.5f;
        audio->volume_changed = true;
        audio->listener_changed = true;
    }
    state.update(16'667, 1.0f, 1);
    EXPECT_FLOAT_EQ(player()->volume(), 0.5f);
    EXPECT_FALSE(f.audio.read()->volume_changed);
    EXPECT_FALSE(f.audio.read()->listener_changed);

    // With nothing changed the player is not touched again.
    player()->set_volume(0.9f);
    state.update(33'333, 1.0f, 2);
    EXPECT_FLOAT_EQ(player()->volume(), 0.9f);
}

TEST(SoundComponent, DuplicateIsPausedAndIndependent) {
    Fixture f;
    Sound sound("horn", f.source(48000), SoundType::Stereo, false);
    sound.play();
    f.render(4800);
    ComponentItem copy = sound.duplicate();
    auto* twin = component::as<Sound>(*copy.write());
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin->base().uuid, sound.base().uuid);
    // The copy refers to the same source item, so the sound data is shared, while the player is
    // its own; pausing or seeking one does not move the other.
    EXPECT_TRUE(twin->sound_source.resolved().same(sound.sound_source.resolved()));
    EXPECT_FALSE(twin->is_playing());
    EXPECT_TRUE(sound.is_playing());
    EXPECT_NE(twin->stereo_player, sound.stereo_player);
}

TEST(SoundComponent, FileRecordLoadsResolvesItsSourceAndIsWrittenBack) {
    Fixture f;
    SoundSourceItem source = f.source(4800);
    const std::string uuid = source.read()->uuid;
    // The record holds a key that the component does not know, pitch, and a duration of 0. The
    // first is ignored on reading and gone from the written text; the second is replaced in setup
    // by the real length.
    const std::string text =
        R"({"type":"Sound","base":{"uuid":"s1","is_enabled":true,"name":"horn","info":null,"extras":{},"tags":{},)"
        R"("from_file":false,"export":true},"data":{"sound_type":"Spatial","looped":true,"volume":0.5,"speed":1.0,)"
        R"("spatial_distance_scale":2.0,"delete_after_playback":false,"category":"Music","pitch":3},)"
        R"("sound_source":")" + uuid + R"(","duration":0.0})";
    auto value = json::parse(text);
    ASSERT_TRUE(value.ok());
    auto item = component_json::read_component(json::Cursor(*value));
    ASSERT_TRUE(item.ok()) << item.error().to_string();
    {
        auto guard = item->write();
        auto* sound = component::as<Sound>(*guard);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->data.sound_type, SoundType::Spatial);
        EXPECT_EQ(sound->data.category, SoundCategory::Music);
        // Reading alone leaves the reference as a bare uuid, as the reader is given no list of
        // sounds to search.
        EXPECT_TRUE(sound->sound_source.is_id());

        LoadContext context;
        context.sounds = {source};
        // setup() swaps the uuid for the item found in the context, then has what it needs to make
        // the spatial player and take the duration: 4800 frames at 48 kHz are 0.1 s.
        sound->setup(context);
        EXPECT_TRUE(sound->sound_source.resolved().same(source));
        EXPECT_TRUE(sound->spatial_player);
        EXPECT_FLOAT_EQ(sound->duration, 0.1f);
        EXPECT_EQ(sound->base().icon(), "\U0001F50A");
    }
    auto written = component_json::write_component(*item->read());
    ASSERT_TRUE(written.ok());
    const std::string out = *json::to_text(*written, {.pretty = false});
    // The reference is resolved by now, yet it is written as the uuid it was read from, so the
    // record stays loadable.
    EXPECT_NE(out.find(R"("sound_source":")" + uuid + "\""), std::string::npos) << out;
    EXPECT_EQ(out.find("pitch"), std::string::npos);
    // Position 0 means that the type tag is the first key of the record.
    EXPECT_EQ(out.find(R"({"type":"Sound")"), 0u) << out;
}

TEST(SoundComponent, UnknownSourceUuidIsLoggedAndKept) {
    testing_support::LogWatch watch;
    ComponentItem item = ComponentItem::make_as<Sound>("horn");
    component::as<Sound>(*item.write())->sound_source = RefOrValue<SoundSourceItem>::id("missing-uuid");
    LoadContext context;
    item.write()->setup(context);
    EXPECT_TRUE(watch.saw(LogLevel::Error, "Sound 'horn': no sound resource with the uuid missing-uuid"));
    // The reference remains an id after the failed lookup, where a Delay in the same situation
    // clears its target to none.
    EXPECT_TRUE(component::as<Sound>(*item.read())->sound_source.is_id());
}

TEST(SoundComponent, MenuBuildsADefaultStereoSoundWithoutASource) {
    ComponentItem item = component_menu::build("Sound");
    ASSERT_TRUE(item);
    const auto* sound = component::as<Sound>(*item.read());
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->name(), "Sound");
    EXPECT_EQ(sound->data.sound_type, SoundType::Stereo);
    EXPECT_FLOAT_EQ(sound->data.volume, 1.0f);
    // No source is a state of its own, apart from a uuid that was not found, and it too leaves the
    // sound without a player.
    EXPECT_TRUE(sound->sound_source.is_none());
    EXPECT_FALSE(sound->has_player());
}

TEST(SoundComponentPlayback, StateSoundsStartPlayingWithTheirSettings) {
    Fixture f;
    auto playback = make_sound_component_playback();
    ComponentItem stereo = playback->start_stereo(f.source(4800), 0.5f, 1.25f);
    // After the source and position come volume, speed and distance scale; the last one shows in
    // the emitter position checked below.
    ComponentItem spatial = playback->start_spatial(f.source(4800, "shot"), glm::vec3(3, 0, 0), 0.8f, 1.5f, 2.0f);
    const auto* plain = component::as<Sound>(*stereo.read());
    const auto* placed = component::as<Sound>(*spatial.read());
    // Both sounds are playing on return, and the spatial one has already been placed, with no
    // play() or update() from the caller.
    EXPECT_TRUE(plain->is_playing());
    EXPECT_FLOAT_EQ(plain->stereo_player->volume(), 0.5f);
    EXPECT_FLOAT_EQ(plain->stereo_player->speed(), 1.25f);
    EXPECT_TRUE(placed->is_playing());
    EXPECT_FLOAT_EQ(placed->spatial_player->speed(), 1.5f);
    // Nearer ear (1, 0, 0); the distance 2 halved.
    EXPECT_EQ(placed->spatial_player->emitter_position(), glm::vec3(2, 0, 0));
    EXPECT_GT(f.loudness(256), 0.0);
}

}  // namespace
}  // namespace tavik
