/*
 * Runs the music copy step over small made-up game folders and checks the files it leaves and the
 * lines it reports. The first test runs the step twice over one project, so the second run meets
 * the copies of the first. The other test blocks the target folder to make copying fail.
 */
#include "convert/music.hpp"

#include "convert/converter.hpp"

#include <gtest/gtest.h>

#include "converter/test_support.hpp"

namespace dravon_converter::music {
namespace {

using testing::drain;
using testing::read_file;
using testing::scratch_dir;
using testing::texts;
using testing::write_file;

TEST(MusicTracks, CopiesFromMusicFirstThenRedbookAndSkipsCompleteCopies) {
    const auto dir = scratch_dir();
    auto settings = ConvertSettings::from_game(dir / "game", dir / "project");
    // The folders' letter case is the installer's, as the tracks' is.
    write_file(dir / "game/Music/track02.ogg", "from music");
    write_file(dir / "game/REDBOOK/Track02.ogg", "from redbook");
    write_file(dir / "game/REDBOOK/TRACK03.OGG", "three");
    write_file(dir / "game/REDBOOK/Track04.ogg", "four, longer");
    // These four bytes stand where the source has ten, so the file must not count as already
    // there: the first run replaces it and reports 3 copied, 0 kept.
    write_file(music_file_path(settings.assets_dir, 2), "four");  // an interrupted copy

    auto [reporter, receiver] = make_reporter();
    ASSERT_TRUE(Converter::music(settings, reporter).ok());
    EXPECT_EQ(read_file(dir / "project/assets/music/track02.ogg"), "from music");
    EXPECT_EQ(read_file(dir / "project/assets/music/track03.ogg"), "three");
    EXPECT_EQ(read_file(dir / "project/assets/music/track04.ogg"), "four, longer");
    const auto first = texts(drain(receiver));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], "  3 tracks copied, 0 already there -> " + (settings.assets_dir / "music").string());
    EXPECT_TRUE(first[1].starts_with("  missing: Track05.ogg, Track06.ogg, "));
    EXPECT_TRUE(first[1].ends_with("Track15.ogg"));
    EXPECT_EQ(reporter.warnings(), 1u);

    ASSERT_TRUE(Converter::music(settings, reporter).ok());
    // The first run's lines were drained above, so index 0 is this run's summary.
    EXPECT_EQ(texts(drain(receiver))[0],
              "  0 tracks copied, 3 already there -> " + (settings.assets_dir / "music").string());
}

TEST(MusicTracks, ACopyFailureEndsTheStep) {
    const auto dir = scratch_dir();
    auto settings = ConvertSettings::from_game(dir / "game", dir / "project");
    write_file(dir / "game/music/Track02.ogg", "x");
    // With a plain file under the target folder's name, no track can be written below it. The step
    // then returns an error and reports nothing, not even a summary.
    write_file(dir / "project/assets/music", "a file where the folder should be");
    auto [reporter, receiver] = make_reporter();
    const auto status = Converter::music(settings, reporter);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(texts(drain(receiver)).empty());
}

}  // namespace
}  // namespace dravon_converter::music
