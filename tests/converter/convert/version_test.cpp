/*
 * Checks the UTC time text and the record convert.json that write_version leaves in the assets
 * folder. Each record test writes into a scratch folder and parses the file back, and most also
 * read the messages. A run merges into the record already there: earlier levels, cars and shared
 * files keep their entries, while last_run describes only the newest run. The lowest asset version
 * among the parts becomes oldest_asset_version, which is left out while a part has not been
 * converted yet. The order of the writes within a test therefore matters.
 */
#include "convert/version.hpp"

#include <gtest/gtest.h>

#include "converter/test_support.hpp"
#include "helper/json/file.hpp"
#include "helper/json/parse.hpp"

namespace dravon_converter::version {
namespace {

namespace json = tavik::json;
using testing::drain;
using testing::read_file;
using testing::scratch_dir;
using testing::texts;
using testing::write_file;

// Fills RunSummary by position: shared files complete, 2 errors, 3 warnings, 12.345 seconds. The
// two counts differ so that a mix-up would show in last_run.
RunSummary summary_of(std::vector<std::string> levels, std::vector<std::string> cars) {
    return RunSummary{std::move(levels), std::move(cars), true, 2, 3, 12.345f};
}

// v must be an object and key must hold one, as neither pointer is checked. The result refers into
// v, so v has to outlive it.
const json::Object& object_at(const json::Value& v, std::string_view key) {
    return *v.as_object()->find(key)->as_object();
}

TEST(VersionTime, CivilUtcTextAndNothingBeforeTheEpoch) {
    using std::chrono::seconds;
    using std::chrono::system_clock;
    // 19844 whole days after the epoch reach 2024-05-01, and the remaining 32587 seconds are 9
    // hours, 3 minutes and 7 seconds. Single digits have to be padded with a zero.
    EXPECT_EQ(utc_time_text(system_clock::time_point(seconds(1714554187))), "2024-05-01T09:03:07Z");
    EXPECT_EQ(utc_time_text(system_clock::time_point(seconds(0))), "1970-01-01T00:00:00Z");
    // A time before the epoch is clamped to it and does not give a date in 1969.
    EXPECT_EQ(utc_time_text(system_clock::time_point(seconds(-5))), "1970-01-01T00:00:00Z");
    // 2000 is divisible by 400 and so a leap year, unlike a century year such as 1900.
    EXPECT_EQ(utc_time_text(system_clock::time_point(seconds(951782400))), "2000-02-29T00:00:00Z");
}

TEST(VersionRecord, AFirstRunRecordsExactlyWhatItConverted) {
    const auto dir = scratch_dir();
    const auto settings = ConvertSettings::from_game(dir / "game", dir / "project");
    auto [reporter, receiver] = make_reporter();
    ASSERT_TRUE(Converter::write_version(settings, summary_of({"Track1", "track1/reversed"}, {"Car_A"}), reporter).ok());

    const std::string text = read_file(dir / "project/assets/convert.json");
    const auto record = json::parse(text);
    ASSERT_TRUE(record.ok());
    const auto& top = *record->as_object();
    std::vector<std::string> keys;
    for (const auto& m : top) keys.push_back(m.key);
    // The whole list is compared in order, so an added, missing or unsorted key fails.
    EXPECT_EQ(keys, (std::vector<std::string>{"asset_version", "cars", "converter", "format", "last_run", "levels",
                                              "oldest_asset_version", "shared"}));
    EXPECT_EQ(top.find("oldest_asset_version")->as_i64(), 34);
    const auto& levels = object_at(*record, "levels");
    ASSERT_EQ(levels.size(), 2u);
    // Level and car keys are stored in lower case, so another spelling in a later run meets the
    // same entry. last_run below keeps the names as they were given.
    EXPECT_NE(levels.find("track1"), nullptr);
    EXPECT_NE(levels.find("track1/reversed"), nullptr);
    EXPECT_NE(object_at(*record, "cars").find("car_a"), nullptr);

    const auto& last_run = object_at(*record, "last_run");
    EXPECT_EQ(*last_run.find("levels"), (json::Value(json::Array{"Track1", "track1/reversed"})));
    EXPECT_EQ(last_run.find("errors")->as_i64(), 2);
    EXPECT_EQ(last_run.find("warnings")->as_i64(), 3);
    // Single-precision values keep their digits: 12.3f and 0.01f widened.
    EXPECT_NE(text.find("\"seconds\": 12.300000190734863"), std::string::npos) << text;
    EXPECT_NE(text.find("\"scale\": 0.009999999776482582"), std::string::npos);
    // The raw text is searched because parsing would hide the layout: an indent of two spaces
    // here, and no newline at the end of the file below.
    EXPECT_NE(text.find("\n  \"asset_version\": 34,\n"), std::string::npos);
    EXPECT_EQ(text.back(), '}');

    const auto lines = texts(drain(receiver));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("  write     " + (dir / "project/assets/convert.json").string()));
    EXPECT_EQ(lines[1], "  asset version 34 (oldest part 34)");
}

// A relative --legacy is recorded as the folder it named, not as typed.
TEST(VersionRecord, TheGameFolderIsRecordedAsAnAbsolutePath) {
    const auto dir = scratch_dir();
    // The test creates no legacy folder, so the .. has to be resolved from the path alone to give
    // games/dravon under the current folder.
    const std::filesystem::path relative = "legacy/../games/dravon";
    const auto settings = ConvertSettings::from_game(relative, dir / "project");
    auto [reporter, receiver] = make_reporter();
    ASSERT_TRUE(Converter::write_version(settings, summary_of({}, {}), reporter).ok());

    const auto record = json::parse(read_file(dir / "project/assets/convert.json"));
    ASSERT_TRUE(record.ok());
    const auto* game_dir = object_at(*record, "last_run").find("game_dir")->as_string();
    ASSERT_NE(game_dir, nullptr);
    EXPECT_EQ(*game_dir, (std::filesystem::current_path() / "games" / "dravon").string());
}

TEST(VersionRecord, MergesWithTheOldRecord) {
    const auto dir = scratch_dir();
    const auto settings = ConvertSettings::from_game(dir / "game", dir / "project");
    // Usable parts of this old record must survive, and the unusable ones, a level that is a
    // number and cars given as an array, must not stop the write.
    write_file(dir / "project/assets/convert.json", R"({
      "levels": {"old_level": {"asset_version": 20, "converted_at": "x", "converter": "0.0.1"}, "broken": 5},
      "cars": ["not", "an", "object"],
      "from_elsewhere": {"kept": true},
      "last_run": {"levels": ["old_level"], "extra": 1}
    })");
    auto [reporter, receiver] = make_reporter();
    ASSERT_TRUE(Converter::write_version(settings, summary_of({}, {"car"}), reporter).ok());

    const auto record = json::read_file(dir / "project/assets/convert.json");
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(object_at(*record, "levels").find("old_level")->as_object()->find("asset_version")->as_i64(), 20);
    // The minimum over the parts: 20 for old_level against 34 for the new car and the shared
    // files. The entry broken carries no version and does not take part.
    EXPECT_EQ(record->as_object()->find("oldest_asset_version")->as_i64(), 20);
    // An array can not be merged into, so it gives way to an object that holds the new car alone.
    EXPECT_EQ(object_at(*record, "cars").size(), 1u);
    EXPECT_NE(record->as_object()->find("from_elsewhere"), nullptr);
    // last_run is replaced as a whole, not merged: extra is gone, and levels is empty although the
    // old run listed one.
    EXPECT_EQ(object_at(*record, "last_run").find("extra"), nullptr);
    EXPECT_EQ(*object_at(*record, "last_run").find("levels"), json::Value(json::Array{}));
    EXPECT_EQ(texts(drain(receiver)).back(), "  asset version 34 (oldest part 20)");
}

TEST(VersionRecord, ARunThatConvertedNothingUsableDoesNotClaimCurrentAssets) {
    const auto dir = scratch_dir();
    const auto settings = ConvertSettings::from_game(dir / "game", dir / "project");
    auto [reporter, receiver] = make_reporter();
    RunSummary failed = summary_of({}, {});
    failed.shared_complete = false;
    // The write itself succeeds: a run that failed is still recorded and is no error of
    // write_version.
    ASSERT_TRUE(Converter::write_version(settings, failed, reporter).ok());
    auto record = json::read_file(dir / "project/assets/convert.json");
    ASSERT_TRUE(record.ok());
    // The key is left out, not set to some number, so a reader finds no version that it could take
    // for complete assets.
    EXPECT_EQ(record->as_object()->find("oldest_asset_version"), nullptr);
    EXPECT_EQ(record->as_object()->find("shared"), nullptr);
    EXPECT_EQ(texts(drain(receiver)).back(),
              "  asset version 34 (shared files, levels or cars not converted yet - the game will convert again)");

    // Levels and cars alone are not enough while the shared files never converted.
    ASSERT_TRUE(Converter::write_version(settings, [] {
        // The entries for a and c stay in the record and count towards the writes that follow.
        RunSummary s = summary_of({"a"}, {"c"});
        s.shared_complete = false;
        return s;
    }(), reporter).ok());
    record = json::read_file(dir / "project/assets/convert.json");
    EXPECT_EQ(record->as_object()->find("oldest_asset_version"), nullptr);

    // A later run whose shared steps fail keeps the shared part of an earlier good run.
    ASSERT_TRUE(Converter::write_version(settings, summary_of({}, {}), reporter).ok());
    // The snapshot must be taken before the failed run rewrites the file. Comparing the entire
    // shared value with it then shows that the part was carried over unchanged.
    const auto good = json::read_file(dir / "project/assets/convert.json");
    ASSERT_TRUE(Converter::write_version(settings, failed, reporter).ok());
    record = json::read_file(dir / "project/assets/convert.json");
    EXPECT_EQ(*record->as_object()->find("shared"), *good->as_object()->find("shared"));
    // Still 34 although this run converted nothing: a and c come from the second write and the
    // shared part from the third.
    EXPECT_EQ(record->as_object()->find("oldest_asset_version")->as_i64(), 34);
}

TEST(VersionRecord, ADamagedOldRecordIsReplacedAndAFailedWriteLeavesItAlone) {
    const auto dir = scratch_dir();
    auto settings = ConvertSettings::from_game(dir / "game", dir / "project");
    write_file(dir / "project/assets/convert.json", "{ not json");
    auto [reporter, receiver] = make_reporter();
    ASSERT_TRUE(Converter::write_version(settings, summary_of({"a"}, {}), reporter).ok());
    EXPECT_TRUE(json::read_file(dir / "project/assets/convert.json").ok());

    // convert.json is a regular file, so no folder can be created below it. The write fails for
    // that reason, without any change of permissions.
    settings.assets_dir = dir / "project/assets/convert.json/inside";
    EXPECT_FALSE(Converter::write_version(settings, summary_of({"a"}, {}), reporter).ok());
    // The record from the successful write above is still whole and readable.
    EXPECT_TRUE(json::read_file(dir / "project/assets/convert.json").ok());
}

}  // namespace
}  // namespace dravon_converter::version
