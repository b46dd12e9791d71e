// convert.json as the game reads it: which versions count, the last run's
// texts, the converted levels, and the log line of the first scene's check.

#include "setup/convert_info.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "game/setup/convert_record.hpp"

namespace tavik_quil::assets {
namespace {

namespace json = tavik::json;
using tavik::testing_support::LogWatch;
using testing::convert_record;
using testing::ConvertRecord;

// One row of the version table. `value` goes into the record as it is, and nullopt leaves the key
// out; `read` is the number the parser should deliver, nullopt when it accepts none.
struct VersionCase {
    const char* name;
    std::optional<json::Value> value;
    std::optional<std::uint64_t> read;
    bool up_to_date;
};

// The limit is a minimum, not an exact match: 35 passes, 33 does not. A version that can't be read
// still gives a ConvertInfo, so bad values end in `up_to_date()` being false and not in a failed
// parse.
TEST(ConvertInfo, OnlyANonNegativeIntegerIsAVersionAnd34IsUpToDate) {
    const VersionCase cases[] = {
        {"34", json::Value(34), 34, true},        {"35", json::Value(35), 35, true},
        {"33", json::Value(33), 33, false},       {"-1", json::Value(-1), std::nullopt, false},
        {"34.5", json::Value(34.5), std::nullopt, false}, {"\"34\"", json::Value("34"), std::nullopt, false},
        {"absent", std::nullopt, std::nullopt, false},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConvertRecord record;
        record.oldest_asset_version = c.value;
        // convert_record writes a top-level "asset_version" of 34 in every row, so the row with 33
        // also shows that the oldest version decides and not that one.
        const std::optional<ConvertInfo> info = parse_convert_info(convert_record(record));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->oldest_asset_version, c.read);
        EXPECT_EQ(info->up_to_date(), c.up_to_date);
        EXPECT_EQ(info->version_text(), c.read ? std::to_string(*c.read) : "?");
    }
}

TEST(ConvertInfo, ReadsTheConverterTheLastRunAndTheConvertedLevels) {
    const std::optional<ConvertInfo> info = parse_convert_info(convert_record({}));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->converter, "0.1.0");
    EXPECT_EQ(info->converted_at, "2026-12-31T23:59:00Z");
    EXPECT_EQ(info->game_dir, "/games/dravon");
    // The names are the keys of the record's "levels" object. They are inserted in alphabetical
    // order here, so the comparison holds for either ordering.
    EXPECT_EQ(info->levels, (std::vector<std::string>{"garden1", "garden1/reversed", "toy1"}));

    // This drops the whole "last_run" object. The converter and the oldest version stand outside
    // it, which is why the info stays up to date while both texts turn empty.
    ConvertRecord without_last_run;
    without_last_run.last_run = false;
    const std::optional<ConvertInfo> bare = parse_convert_info(convert_record(without_last_run));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->converted_at, "");
    EXPECT_EQ(bare->game_dir, "");
    EXPECT_TRUE(bare->up_to_date());

    // Texts of the wrong type read as empty; other keys are ignored.
    const auto odd = parse_convert_info(R"({"converter": 7, "last_run": {"game_dir": []}, "levels": [1], "x": null})");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->converter, "");
    EXPECT_EQ(odd->game_dir, "");
    EXPECT_TRUE(odd->levels.empty());
}

TEST(ConvertInfo, TextThatIsNoJsonObjectAndAMissingFileCountAsMissing) {
    // "[34]" and "34" are valid JSON but no objects, and the last text is an object refused for
    // its repeated key.
    for (const char* text : {"", "{", "not json", "[34]", "34", R"({"a": 1, "a": 2})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_convert_info(text));
    }
    const auto folder = tavik::testing_support::scratch_folder("setup");
    EXPECT_FALSE(read_convert_info(folder.string()));
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read. Opening it again below truncates the file, which replaces the broken text.
    std::ofstream(folder / "convert.json") << "{ broken";
    EXPECT_FALSE(read_convert_info(folder.string()));
    std::ofstream(folder / "convert.json") << convert_record({});
    ASSERT_TRUE(read_convert_info(folder.string()));
    EXPECT_EQ(read_convert_info(folder.string())->oldest_asset_version, 34u);
}

TEST(ConvertInfo, TheFirstScenesCheckLogsMissingUpToDateOrTooOld) {
    // The console stays off until the last line turns it on again. The checks in between are
    // EXPECTs, because a failing ASSERT would return early and leave it off for later tests.
    tavik::console_log::set_console_enabled(false);
    const auto folder = tavik::testing_support::scratch_folder("setup");
    const std::string assets = folder.string();
    {
        // Each check has a watch in a block of its own, which keeps the three expected lines
        // apart.
        const LogWatch watch;
        check_converted_version(assets);
        EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "assets: no " + assets +
                                                            "/convert.json - converted before the asset version "
                                                            "existed, re-convert"));
    }
    std::ofstream(folder / "convert.json") << convert_record({});
    {
        const LogWatch watch;
        check_converted_version(assets);
        EXPECT_TRUE(watch.saw(tavik::LogLevel::Info, "assets: version 34 (converter 0.1.0, 2026-12-31T23:59:00Z)"));
    }
    ConvertRecord old;
    // Without the key the version text is "?", and the check warns as it does for a version that
    // is too old.
    old.oldest_asset_version.reset();
    std::ofstream(folder / "convert.json") << convert_record(old);
    {
        const LogWatch watch;
        check_converted_version(assets);
        EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "assets: version ? (converter 0.1.0, 2026-12-31T23:59:00Z) - "
                                                        "this code expects 34 - re-convert"));
    }
    tavik::console_log::set_console_enabled(true);
}

}  // namespace
}  // namespace tavik_quil::assets
