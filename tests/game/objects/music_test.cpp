// The level music on a headless engine whose mixer plays into memory: the
// tracks a level's range names, their order round the loop, the podium's
// single track and what is missing.

#include "objects/music.hpp"

#include <filesystem>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "objects_fixture.hpp"
#include "race/random.hpp"
#include "resources/resources.hpp"

namespace tavik_quil::objects {
namespace {

using testing::set_extra;

// Checks how a music player picks its tracks, from a level's number range or from one podium
// number, and how it moves on when a track ends. A test puts silent tracks into the engine's sound
// store, gives the scene a root node with the range and asks for a player with a chosen generator
// state. Mixing lets the time of a track pass, and the player notices the end at its next update,
// so a test mixes first and updates after. Log lines show what was announced, cut or left out.
class MusicTest : public testing::LevelObjectsTest {
protected:
    // A root node with the level's track range.
    void add_music_node(std::uint32_t scene_id, std::int64_t start, std::int64_t end) {
        // Both ends are stored as integers, the kind of value the range search accepts.
        tavik::NodeItem node = tavik::Node::create("level");
        set_extra(node, "music_track_start", start);
        set_extra(node, "music_track_end", end);
        add_root(scene_id, node);
    }
    // Each track a distinct piece of silence, so the store keeps them apart.
    void add_tracks(std::initializer_list<int> numbers) {
        // These are the numbers in the track names, two above the level's own: 5 makes track05,
        // which a level asks for as 3. The number also sets the length, 4805 for track05 against
        // 4807 for track07.
        for (const int number : numbers)
            add_sound(music::track_name(number), 4800 + static_cast<std::uint32_t>(number));
    }
    // A folder of converted assets the resources may read, for this test only.
    struct AssetFolder {
        // Initialized before the constructor body runs, so the path is ready to be registered
        // there. The tests declare the folder ahead of their players, so it is unregistered after
        // they are gone.
        std::filesystem::path path = tavik::testing_support::scratch_folder("objects_music");
        AssetFolder() { tavik::resources::add_folder(path.string()); }
        ~AssetFolder() { tavik::resources::remove_folder(path.string()); }
    };
    // A generator state whose first step picks that index among `count` tracks.
    static std::uint32_t state_picking(std::size_t index, std::size_t count) {
        // Returns the seed from before the step, because the player takes that step itself. The
        // index must be below the count, which must not be zero: otherwise no remainder can match
        // and the loop does not end.
        for (std::uint32_t seed = 1;; ++seed) {
            std::uint32_t state = seed;
            random::next_unit(state);
            if (state % count == index) return seed;
        }
    }
};

TEST_F(MusicTest, ALevelsRangeNamesItsTracksTwoOnAndAMissingOneIsLoggedAndLeftOut) {
    // Both ends belong to the range and the names lie two on, so 3, 4 and 5 ask for track05,
    // track06 and track07. Without track06 two tracks remain, in the same order.
    add_music_node(level, 3, 5);
    add_tracks({5, 7});
    const tavik::testing_support::LogWatch watch;
    const auto player = Music::level_tracks(engine, level, 1);
    ASSERT_TRUE(player);
    ASSERT_EQ(player->tracks.size(), 2u);
    EXPECT_EQ(player->tracks[0].name, "track05");
    EXPECT_EQ(player->tracks[1].name, "track07");
    EXPECT_EQ(player->tracks[1].sound, engine.find_sound("track07"));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning,
                          "music: track06 is not in the scene sound list - the installation had no such track when the level was converted"));
    EXPECT_FALSE(player->once);
    ASSERT_TRUE(player->sound);
    EXPECT_FALSE(player->sound->finished());
    // The test does not fix which track the seed 1 picks, so the expected line is built from the
    // player's own index, counted from one.
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, fmt::format("music: {} ({} of 2)",
                                                             player->tracks[player->index].name, player->index + 1)));
}

TEST_F(MusicTest, AnEndlessRangeIsCutAndWarnedAbout) {
    const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    add_tracks({2});
    const tavik::testing_support::LogWatch watch;
    // The cut leaves the numbers 0 to 99, which ask for track02 to track101. Of these the store
    // has track02 alone, hence one track, a warning for track101 and none for track102.
    add_music_node(level, 0, largest);
    const auto player = Music::level_tracks(engine, level, 1);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->tracks.size(), 1u);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning,
                          fmt::format("music: the track range 0 to {} is cut to its first 100 numbers", largest)));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "music: track101 is not in the scene sound list"));
    EXPECT_FALSE(watch.saw(tavik::LogLevel::Warning, "music: track102 "));

    // At the top of the numbers no name is made past the largest one.
    const std::uint32_t top = engine.add_scene("top");
    // Adding two to the last two of these six numbers would overflow the 64-bit integer. The last
    // name made belongs to largest - 2 and carries the largest number itself.
    add_music_node(top, largest - 5, largest);
    EXPECT_FALSE(Music::level_tracks(engine, top, 1));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, fmt::format("music: track{} is not", largest)));
}

TEST_F(MusicTest, FourTracksFromIndexTwoPlayTwoThreeTwoThree) {
    add_music_node(level, 0, 3);
    add_tracks({2, 3, 4, 5});
    // The start is forced to index 2 of 4, which tells the start of the loop apart from the front
    // of the list.
    auto player = Music::level_tracks(engine, level, state_picking(2, 4));
    ASSERT_TRUE(player);
    ASSERT_EQ(player->tracks.size(), 4u);
    std::vector<std::size_t> order{player->index};
    EXPECT_EQ(player->loop_start, 2u);
    for (int step = 0; step < 3; ++step) {
        player->update(engine);  // still playing: stays
        EXPECT_EQ(player->index, order.back());
        // Plays beyond the end of the silence, so that the update after it finds the track
        // finished and moves on.
        mix(0.2f);
        player->update(engine);
        order.push_back(player->index);
    }
    // After index 3, the last, the player goes back to loop_start, 2, and not to 0. The tracks at
    // 0 and 1 are not reached.
    EXPECT_EQ(order, (std::vector<std::size_t>{2, 3, 2, 3}));

    player->stop();
    EXPECT_FALSE(player->sound);
    player->update(engine);  // nothing plays: nothing happens
    EXPECT_FALSE(player->sound);
}

TEST_F(MusicTest, TheMusicNodeIsTheFirstWithARisingRange) {
    tavik::NodeItem root = tavik::Node::create("root");
    tavik::NodeItem falling = tavik::Node::create("falling");
    // 5 to 4 falls and is passed over, while equal ends such as 7 to 7 below count as a range of
    // one number.
    set_extra(falling, "music_track_start", std::int64_t{5});
    set_extra(falling, "music_track_end", std::int64_t{4});
    tavik::NodeItem floats = tavik::Node::create("floats");
    // Ends held as floating-point values make no range, although 1.0 to 2.0 rises.
    set_extra(floats, "music_track_start", 1.0);
    set_extra(floats, "music_track_end", 2.0);
    tavik::NodeItem rising = tavik::Node::create("rising");
    set_extra(rising, "music_track_start", std::int64_t{7});
    set_extra(rising, "music_track_end", std::int64_t{7});
    testing::add_child(root, falling);
    // Nested below the falling node, so a search that starts there meets both rejected kinds and
    // still finds nothing.
    testing::add_child(falling, floats);
    testing::add_child(root, rising);
    EXPECT_EQ(music::find_track_range({root}), (std::pair<std::int64_t, std::int64_t>{7, 7}));
    EXPECT_FALSE(music::find_track_range({falling}));
}

TEST_F(MusicTest, ALevelWithoutItsTracksOrMusicNodeHasNoMusic) {
    EXPECT_FALSE(Music::level_tracks(engine, level, 1)) << "no music node";
    // The range exists from here on, so the next empty result is due to the store: 0 and 1 ask for
    // track02 and track03, and neither was added.
    add_music_node(level, 0, 1);
    const tavik::testing_support::LogWatch watch;
    EXPECT_FALSE(Music::level_tracks(engine, level, 1)) << "no track in the store";
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "music: track03 is not in the scene sound list"));
    EXPECT_FALSE(Music::level_tracks(engine, 999999, 1)) << "no such scene";
}

TEST_F(MusicTest, ThePodiumsTwoPlacesPlayTrackThirteenAndFourteenOnce) {
    const AssetFolder folder;
    const std::filesystem::path& assets = folder.path;
    // Track13 goes straight into the store while track14 exists as a file alone, so both sources
    // of a single track are covered.
    add_tracks({13});
    {
        std::filesystem::create_directories(assets / "music");
        const auto bytes = silence(2400);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the player reads it.
        std::ofstream(assets / "music" / "track14.ogg", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The flag "the podium place is below 4".
    auto below_four = Music::start(engine, assets.string(), 1);
    ASSERT_TRUE(below_four);
    ASSERT_EQ(below_four->tracks.size(), 1u);
    EXPECT_EQ(below_four->tracks[0].name, "track13");
    EXPECT_EQ(below_four->tracks[0].sound, engine.find_sound("track13"));
    EXPECT_TRUE(below_four->once);

    auto other_place = Music::start(engine, assets.string(), 0);
    ASSERT_TRUE(other_place);
    EXPECT_EQ(other_place->tracks[0].name, "track14");
    EXPECT_EQ(engine.find_sound("track14"), other_place->tracks[0].sound) << "read into the store";

    add_tracks({0});
    // The number 14 is a case of its own and picks track00, not track14.
    const auto fourteen = Music::start(engine, assets.string(), 14);
    ASSERT_TRUE(fourteen);
    EXPECT_EQ(fourteen->tracks[0].name, "track00");

    mix(0.2f);
    // With once set, the ended track is dropped, neither restarted nor followed by another.
    other_place->update(engine);
    EXPECT_FALSE(other_place->sound) << "a single track ends silently";
    EXPECT_EQ(other_place->index, 0u);
}

TEST_F(MusicTest, ASingleTrackThatCannotBeReadGivesNoPlayer) {
    const AssetFolder folder;
    const std::filesystem::path& assets = folder.path;
    const tavik::testing_support::LogWatch watch;
    // The number 14 has a name, but neither the store nor the folder has the track; 15 has no name
    // at all. Each case has its own warning.
    EXPECT_FALSE(Music::start(engine, assets.string(), 14));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "music: track00 - "));
    EXPECT_FALSE(Music::start(engine, assets.string(), 15));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "music: no track for the number 15"));
}

// How often the log names a line holding `text` since the watch started.
std::size_t lines_with(const tavik::testing_support::LogWatch& watch, std::string_view text) {
    // A record counts once however often the text occurs in it, and its log level plays no part.
    std::size_t count = 0;
    for (const auto& record : watch.since()) count += record.message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

TEST_F(MusicTest, AOneTrackLevelLoopsAnnouncedOnce) {
    add_music_node(level, 0, 0);
    add_tracks({2});
    const tavik::testing_support::LogWatch watch;
    auto player = Music::level_tracks(engine, level, 1);
    ASSERT_TRUE(player);
    for (int restart = 0; restart < 3; ++restart) {
        // Each round lets the track run out, so a player that failed to restart it would show a
        // finished sound here.
        mix(0.2f);
        player->update(engine);
        ASSERT_TRUE(player->sound);
        EXPECT_FALSE(player->sound->finished()) << "restarted";
    }
    // The start and three restarts give one line, since going round to the same track is not
    // announced again.
    EXPECT_EQ(lines_with(watch, "music: track02 (1 of 1)"), 1u);
}

// Without a sound device no track starts: nothing is retried frame after
// frame, and the missing output is said once however many levels ask.
TEST_F(MusicTest, WithoutASoundOutputNoTrackStartsAndItIsSaidOnce) {
    // Removed before the player is asked for, so that the very first start finds no output.
    audio.write()->output.reset();
    add_music_node(level, 0, 1);
    add_tracks({2, 3});
    const tavik::testing_support::LogWatch watch;
    auto player = Music::level_tracks(engine, level, 1);
    // The player is still made, as its tracks are in the store; what stays empty is its sound.
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->sound);
    for (int frame = 0; frame < 5; ++frame) player->update(engine);
    EXPECT_FALSE(player->sound);
    auto again = Music::level_tracks(engine, level, 1);
    ASSERT_TRUE(again);
    EXPECT_EQ(lines_with(watch, "music: no audio output"), 1u);
    // The prefix matches track02 and track03 alike, whichever the seed picked.
    EXPECT_EQ(lines_with(watch, "music: track0"), 0u) << "nothing plays, nothing is announced";
}

}  // namespace
}  // namespace tavik_quil::objects
