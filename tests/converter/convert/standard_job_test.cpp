/*
 * Runs the whole standard conversion on small legacy folders and checks its messages and the
 * convert.json it leaves behind. The helper scans the game folder for levels and cars, hands both
 * lists to Converter::run and returns the messages the run sent. One test feeds a folder where
 * some parts convert and others fail, the other a folder that does not exist. In both the run has
 * to go on past failures, write its record and finish with ReportFinished as its last message.
 */
#include <gtest/gtest.h>

#include "convert/converter.hpp"
#include "convert/legacy_scan.hpp"
#include "converter/test_support.hpp"
#include "helper/json/file.hpp"

namespace dravon_converter {
namespace {

namespace json = tavik::json;
using testing::drain;
using testing::scratch_dir;
using testing::texts;
using testing::texts_of;
using testing::write_file;

// Runs the standard job on a legacy folder, the way the setup screen does.
std::vector<ReportMessage> convert(const std::filesystem::path& game, const std::filesystem::path& project) {
    auto lists = legacy::scan_for_conversion(game);
    auto [reporter, receiver] = make_reporter();
    // The reporter is moved into the run and the receiver stays here, so the messages can be read
    // after the call.
    Converter::run(ConvertSettings::from_game(game, project), lists.levels, lists.cars, std::move(reporter));
    return drain(receiver);
}

TEST(StandardJob, ATinyLegacyFolderRunsToTheEndAndRecordsOnlyWhatItConverted) {
    const auto dir = scratch_dir();
    // Called without contents, write_file leaves an empty file: enough for the scan to list the
    // level, but not for the world reader.
    write_file(dir / "game/levels/track1/track1.w");
    write_file(dir / "game/levels/track1/reversed/track1.fin");
    write_file(dir / "game/cars/car1/parameters.txt", "Name car\n");
    write_file(dir / "game/music/Track02.ogg", "ogg");

    const auto messages = convert(dir / "game", dir / "project");
    const auto lines = texts(messages);
    EXPECT_EQ(lines.front(), "Shared files");
    EXPECT_TRUE(std::holds_alternative<ReportFinished>(messages.back()));
    const auto errors = texts_of(messages, MessageKind::Error);
    // The level's world file is empty: each of its four variants fails on reading it, naming it.
    const std::string world = (dir / "game/levels/track1/track1.w").string();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "track1/reversed/mirrored: " + world + ": unexpected end of file at byte 0"),
              errors.end());
    // A car of a name alone still converts: a body without model and no collision.
    EXPECT_TRUE(std::filesystem::exists(dir / "project/assets/cars/car1/car1.glb"));
    EXPECT_NE(std::find(errors.begin(), errors.end(), "env maps: gfx/envstill.bmp missing"), errors.end());
    // One level folder counts as four levels here although all of them failed: the line tells what
    // was tried, while the record below keeps what succeeded.
    EXPECT_TRUE(lines.back().starts_with("  4 level(s), 1 car(s) in ")) << lines.back();
    EXPECT_TRUE(std::filesystem::exists(dir / "project/assets/music/track02.ogg"));

    const auto record = json::read_file(dir / "project/assets/convert.json");
    ASSERT_TRUE(record.ok());
    // The "levels" key has to be there even with no level converted, as its object is read without
    // a null check.
    EXPECT_TRUE(record->as_object()->find("levels")->as_object()->empty());
    EXPECT_NE(record->as_object()->find("cars")->as_object()->find("car1"), nullptr);
    EXPECT_EQ(record->as_object()->find("oldest_asset_version"), nullptr);
    const auto& last_run = *record->as_object()->find("last_run")->as_object();
    // The record's error count has to agree with the Error messages sent, whatever their number,
    // so a new error line needs no change here.
    EXPECT_EQ(last_run.find("errors")->as_u64(), errors.size());
}

TEST(StandardJob, AFolderWithEveryFileMissingStillEndsWithFinished) {
    const auto dir = scratch_dir();
    const auto messages = convert(dir / "no_such_game", dir / "project");
    const auto lines = texts(messages);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "Shared files");
    EXPECT_EQ(texts_of(messages, MessageKind::Title), (std::vector<std::string>{"Shared files", "Done"}));
    EXPECT_EQ(texts_of(messages, MessageKind::Warning).size(), 1u);  // all tracks missing
    EXPECT_TRUE(lines.back().starts_with("  0 level(s), 0 car(s) in "));
    EXPECT_TRUE(std::holds_alternative<ReportFinished>(messages.back()));
    // Full progress comes three messages before ReportFinished. std::get throws if another kind
    // stands at that place, so a message added to the end of the job shifts this index.
    EXPECT_EQ(std::get<ReportProgress>(messages[messages.size() - 4]).fraction, 1.0f);
    EXPECT_TRUE(std::filesystem::exists(dir / "project/assets/convert.json"));
}

}  // namespace
}  // namespace dravon_converter
