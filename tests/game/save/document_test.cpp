// The save document's text: what reads (and as what), what fails the whole
// read, and the indented text the writer gives.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/helper/log_watch.hpp"
#include "game/save/save_builders.hpp"
#include "save/document.hpp"

namespace tavik_quil::save {
namespace {

// Reports a failed read without ending the test and then returns a default record, so it can be
// used inside expressions. The ASSERT macros would not compile here, as they need a function that
// returns void.
SaveData read_ok(std::string_view text) {
    auto save = read_document(text);
    EXPECT_TRUE(save.ok()) << text << "\n gave: " << (save.ok() ? "" : save.error().to_string());
    return save.ok() ? *save : SaveData{};
}

TEST(SaveDocument, HandWrittenFormsReadAsTheirRecord) {
    // Every field may be missing, so an empty object is a complete save.
    EXPECT_EQ(read_ok("{}"), SaveData{});
    EXPECT_EQ(read_ok(" \t\r\n{}\n "), SaveData{});

    // Three leniencies at once: the unknown key version is ignored, null settings count as none,
    // and the repeated 2 collapses in the set.
    const SaveData extra = read_ok(R"({"version": 3, "name": "Ann", "settings": null, "cups_won": [2, 0, 2]})");
    EXPECT_EQ(extra.name, "Ann");
    EXPECT_EQ(extra.settings, std::nullopt);
    EXPECT_EQ(extra.cups_won, (std::set<std::uint64_t>{0, 2}));

    // An array fills the fields by position, here name, settings and audio. It may stop early,
    // which leaves video and the rest at their defaults, and audio itself is given by position
    // too.
    const SaveData positional =
        read_ok(R"(["Ann", {"cars": 8, "laps": 3, "difficulty": "Hard", "pickups": true}, [10, 9, 8]])");
    EXPECT_EQ(positional.name, "Ann");
    ASSERT_TRUE(positional.settings.has_value());
    EXPECT_EQ(positional.settings->cars, 8u);
    EXPECT_EQ(positional.audio, (Audio{10, 9, 8}));
    EXPECT_EQ(positional.video, std::nullopt);

    // All twelve fields by position, in the order the writer uses in the golden text below. That
    // order is part of the format: moving a field would change what such an array means.
    const SaveData twelve = read_ok(R"(["", null, null, null, {}, ["b", "a", "b"], 3, [5, 1, 5], {}, [], [1], null])");
    EXPECT_EQ(twelve.practice_stars, (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(twelve.stunt_stars, 3u);
    EXPECT_EQ(twelve.stunt_found, (std::set<std::uint64_t>{1, 5}));

    // An enum value may also be an object with the variant as its only key and null as its
    // content.
    const SaveData shadows =
        read_ok(R"({"video": {"fullscreen": false, "show_fps": true, "shadows": {"High": null}}})");
    ASSERT_TRUE(shadows.video.has_value());
    EXPECT_EQ(shadows.video->shadows, ShadowQuality::High);
}

TEST(SaveDocument, ARepeatedTrackKeepsItsLastValue) {
    // The later entry replaces the earlier one whole and is not merged with it: won was true in
    // the first toy1 but is false in the result, because the second does not mention it. Only
    // names used as map keys may repeat; a repeated field of a record is an error in the next
    // test.
    const SaveData save = read_ok(R"({
        "tracks": {"toy1": {"won": true}, "garden1": {}, "toy1": {"best_lap": [12.5, "trolley", "Bo"]}},
        "trial_times": {"toy1": [[20, "", "A"]], "toy1": [[19, "", "B"], [21, "", "C"]]}})");
    ASSERT_EQ(save.tracks.size(), 2u);
    EXPECT_FALSE(save.tracks.at("toy1").won);
    EXPECT_EQ(save.tracks.at("toy1").best_lap, (Record{12.5, "trolley", "Bo"}));
    ASSERT_EQ(save.trial_times.at("toy1").size(), 2u);
    EXPECT_EQ(save.trial_times.at("toy1")[0].name, "B");
}

TEST(SaveDocument, AFaultAnywhereFailsTheWholeRead) {
    struct Case {
        std::string_view text;
        std::string_view error;
    };
    // The second column is searched for within the message, so a row names just the part that
    // matters, such as the kind of fault or the dotted path to the value. 4294967296 is 2^32, the
    // first number too large for u32, and the array of 13 is one longer than the twelve fields.
    const std::vector<Case> cases = {
        {"", "line 1"},
        {"  \n ", "line 2"},
        {"{} {}", "trailing"},
        {"{", "line 1"},
        {R"({"name": null})", "unit value, expected a string in `name`"},
        {R"({"name": "a", "name": "b"})", "duplicate field `name`"},
        {R"({"stunt_stars": -1})", "expected u32"},
        {R"({"stunt_stars": 4.5})", "expected u32"},
        {R"({"stunt_stars": 4294967296})", "expected u32"},
        {R"({"stunt_found": [1, -1]})", "expected u64"},
        {R"({"cups_won": [0.5]})", "expected u64"},
        {R"({"practice_stars": ["a", 1]})", "expected a string"},
        {R"({"practice_stars": "a"})", "expected a sequence"},
        {R"({"settings": {"cars": 8, "laps": 2.5, "difficulty": "Hard", "pickups": true}})", "in `settings.laps`"},
        {R"({"settings": {"cars": 8, "laps": 3, "difficulty": "Hard"}})", "missing field `pickups`"},
        {R"({"video": {"fullscreen": false, "show_fps": true, "shadows": "Ultra"}})", "unknown variant `Ultra`"},
        {R"({"tracks": {"toy1": {"won": true, "won": false}}})", "duplicate field `won`"},
        {R"({"tracks": {"toy1": {"best_race": {"x": [1, "", ""]}}}})", "expected a lap count"},
        {R"({"tracks": []})", "expected a map"},
        {R"({"trial_times": {"toy1": [[1, ""]]}})", "expected struct Record with 3 elements"},
        {R"({"multi": {"slots": [{"mode": 3}]}})", "in `multi.slots[0].mode`"},
        {R"(["", null, null, null, {}, [], 0, [], {}, [], [], null, 1])", "invalid length 13, expected fewer elements"},
        {"3", "expected struct SaveData"},
        {R"("save")", "expected struct SaveData"},
        {"null", "expected struct SaveData"},
    };
    for (const Case& c : cases) {
        auto save = read_document(c.text);
        // An ASSERT, because the next line asks for the error, which exists only when the read has
        // failed.
        ASSERT_FALSE(save.ok()) << c.text;
        EXPECT_NE(save.error().to_string().find(c.error), std::string::npos)
            << c.text << "\n gave: " << save.error().to_string();
    }
}

TEST(SaveDocument, ErrorsNameTheLineAndColumn) {
    auto save = read_document("{\n  \"audio\": {\"master\": 10, \"music\": \"loud\", \"effects\": 10}\n}");
    ASSERT_FALSE(save.ok());
    EXPECT_NE(save.error().to_string().find("at line 2 column"), std::string::npos) << save.error().to_string();
}

TEST(SaveDocument, TheDefaultRecordsTextIsGolden) {
    auto text = write_document(SaveData{});
    ASSERT_TRUE(text.ok()) << text.error().to_string();
    // Compared character by character: fields that are null or empty are written too, and there is
    // no line break at the end. A new or moved field has to be entered here.
    EXPECT_EQ(*text,
              "{\n"
              "  \"name\": \"\",\n"
              "  \"settings\": null,\n"
              "  \"audio\": null,\n"
              "  \"video\": null,\n"
              "  \"tracks\": {},\n"
              "  \"practice_stars\": [],\n"
              "  \"stunt_stars\": 0,\n"
              "  \"stunt_found\": [],\n"
              "  \"trial_times\": {},\n"
              "  \"challenges\": [],\n"
              "  \"cups_won\": [],\n"
              "  \"multi\": null\n"
              "}");
}

TEST(SaveDocument, SetsAreWrittenAscendingOneElementPerLine) {
    // The input uses other forms on purpose, with audio by position and cups unsorted and
    // repeated. The writer keeps nothing of that: it gives named fields and ascending sets.
    auto text = write_document(read_ok(R"({"cups_won": [2, 0, 2], "audio": [1, 2, 3]})"));
    ASSERT_TRUE(text.ok());
    EXPECT_NE(text->find("  \"audio\": {\n    \"master\": 1,\n    \"music\": 2,\n    \"effects\": 3\n  },\n"),
              std::string::npos)
        << *text;
    EXPECT_NE(text->find("  \"cups_won\": [\n    0,\n    2\n  ],\n"), std::string::npos) << *text;
}

TEST(SaveDocument, WrittenSavesReadBackEqual) {
    std::vector<SaveData> saves = {SaveData{}, testing::full_save()};
    for (const std::string& text : testing::readable_documents()) saves.push_back(read_ok(text));
    // Each save is written, read back, compared and written again. The comparison is only as good
    // as SaveData's equality, which the last test checks field by field.
    for (const SaveData& save : saves) {
        auto text = write_document(save);
        ASSERT_TRUE(text.ok()) << text.error().to_string();
        auto back = read_document(*text);
        ASSERT_TRUE(back.ok()) << back.error().to_string() << "\n" << *text;
        EXPECT_EQ(*back, save) << *text;
        EXPECT_EQ(write_document(*back).value(), *text);  // the same record always gives the same text
    }
}

TEST(SaveDocument, ANonFiniteTimeIsLeftOutWithAWarning) {
    SaveData save = testing::full_save();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Besides a lap time, a race record and a trial time are spoiled below, one for each place
    // that holds times. The saved record for garden1 must already have a best lap and a 10-lap
    // race, since neither access creates one.
    save.tracks["garden1"].best_lap->time = nan;
    save.tracks["garden1"].best_race.at(10).time = std::numeric_limits<double>::infinity();
    save.trial_times["garden1"].push_back(Record{nan, "rc_sedan", "Dee"});

    tavik::testing_support::LogWatch log;
    auto text = write_document(save);
    ASSERT_TRUE(text.ok()) << text.error().to_string();
    EXPECT_TRUE(log.saw(tavik::LogLevel::Warning, "save: left out the record of 'Dee' in the best times of garden1"));
    EXPECT_TRUE(log.saw(tavik::LogLevel::Warning, "in the best race of garden1: its time inf is not a finite number"));

    // Built from a fresh full save, since NaN never equals itself and the spoiled one could not
    // compare equal. The lap and the race are removed here; the record of 'Dee' was only added to
    // the other copy, so it needs no step.
    SaveData expected = testing::full_save();
    expected.tracks["garden1"].best_lap.reset();
    expected.tracks["garden1"].best_race.erase(10);
    EXPECT_EQ(read_document(*text).value(), expected);
}

TEST(SaveDocument, EqualityCoversEveryField) {
    const SaveData base = testing::full_save();
    // One change for each of the twelve fields, so a new field needs a row here. The full save
    // must hold what a row alters: clearing empty challenges or erasing an absent 0 would change
    // nothing and fail the test.
    const std::vector<void (*)(SaveData&)> changes = {
        [](SaveData& s) { s.name += "x"; },
        [](SaveData& s) { s.settings->mode = "Arcade"; },
        [](SaveData& s) { s.audio.reset(); },
        [](SaveData& s) { s.video->msaa.reset(); },
        [](SaveData& s) { s.tracks["garden1"].best_race.at(3).car = "trolley"; },
        [](SaveData& s) { s.practice_stars.insert("x"); },
        [](SaveData& s) { s.stunt_stars = 1; },
        [](SaveData& s) { s.stunt_found.erase(0); },
        [](SaveData& s) { s.trial_times["garden1"][1].time = 30.5; },
        [](SaveData& s) { s.challenges.clear(); },
        [](SaveData& s) { s.cups_won.insert(3); },
        [](SaveData& s) { s.multi->slots[1].device = "pad13"; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SaveData changed = base;
        // Shows that the copy starts out equal, so the difference found below can only come from
        // the change.
        EXPECT_EQ(changed, base);
        changes[i](changed);
        EXPECT_NE(changed, base) << "change " << i;
    }
}

}  // namespace
}  // namespace tavik_quil::save
