// The stored records read from every form the save may hold: objects with keys
// in any order, unknown keys and defaults, the array form, and the values that
// fail the whole read.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "helper/json/codec.hpp"
#include "helper/json/parse.hpp"
#include "save/multi.hpp"
#include "save/settings.hpp"
#include "save/track_records.hpp"

namespace tavik_quil::save {
namespace {
namespace json = tavik::json;

template <typename T>
tavik::Result<T> read(std::string_view text) {
    // Keep lets a repeated key through the JSON parser, so the record's own reader decides what it
    // means. The tests below need both outcomes: a second `cars` fails Settings, while a second
    // "3" in best_race replaces the first.
    return json::parse_as<T>(text, {.duplicate_keys = json::DuplicateKeys::Keep});
}

// A text that must fail, and a piece of the error it must give.
struct Refused {
    // Both members are views that own nothing, so a case must be built from string literals or
    // from texts that outlive the list.
    std::string_view text;
    std::string_view error;
};

// T occurs in no parameter and cannot be deduced, so each call has to name the record type.
template <typename T>
void expect_refused(const std::vector<Refused>& cases) {
    for (const Refused& c : cases) {
        auto result = read<T>(c.text);
        // A case that reads after all ends this list here, since there is no error to look into.
        // The calling test still goes on to its next list.
        ASSERT_FALSE(result.ok()) << c.text;
        // The expected text may stand anywhere in the message, so a case can give just the part
        // that matters to it and leave out the rest.
        EXPECT_NE(result.error().to_string().find(c.error), std::string::npos)
            << c.text << "\n gave: " << result.error().to_string();
    }
}

TEST(SaveRecords, SettingsReadWithTheirDefaults) {
    // The keys are out of field order, and the unknown `extra` holds a nested list that must be
    // skipped whole. The five keys left out take their defaults: kmh is true, mode is empty and
    // the three optionals hold nothing.
    auto settings =
        read<Settings>(R"({"pickups": false, "difficulty": "Hard", "laps": 3, "cars": 8, "extra": [1, {}]})");
    ASSERT_TRUE(settings.ok()) << settings.error().to_string();
    EXPECT_EQ(*settings, (Settings{.cars = 8, .laps = 3, .difficulty = "Hard", .pickups = false, .kmh = true,
                                   .mode = "", .battle_bots = {}, .one_star = {}, .contact = {}}));

    auto full = read<Settings>(R"({"cars": 40, "laps": 99, "difficulty": "no such", "pickups": true, "kmh": false,
                                  "mode": "Junior RC", "battle_bots": 30, "one_star": null, "contact": true})");
    ASSERT_TRUE(full.ok()) << full.error().to_string();
    EXPECT_EQ(full->cars, 40u);  // out of range reads; applying clamps it
    EXPECT_EQ(full->difficulty, "no such");
    EXPECT_FALSE(full->kmh);
    EXPECT_EQ(full->battle_bots, std::optional<std::uint64_t>(30));
    // An explicit null reads the same as an absent key: the optional stays empty.
    EXPECT_EQ(full->one_star, std::nullopt);
    EXPECT_EQ(full->contact, std::optional<bool>(true));
}

TEST(SaveRecords, RecordsReadInTheirArrayForm) {
    // Elements fill the fields by position, in the order the keys are written. The list may stop
    // after the fourth, pickups, because the five fields behind it have defaults.
    auto settings = read<Settings>(R"([5, 2, "Easy", true])");
    ASSERT_TRUE(settings.ok()) << settings.error().to_string();
    EXPECT_EQ(*settings, (Settings{.cars = 5, .laps = 2, .difficulty = "Easy", .pickups = true, .kmh = true,
                                   .mode = "", .battle_bots = {}, .one_star = {}, .contact = {}}));

    auto video = read<Video>(R"([true, false, 4, "Low"])");
    ASSERT_TRUE(video.ok()) << video.error().to_string();
    EXPECT_EQ(*video, (Video{.fullscreen = true, .show_fps = false, .msaa = 4, .shadows = ShadowQuality::Low}));

    // The time 61.25 has an exact binary form, so comparing with == is sound here.
    auto record = read<Record>(R"([61.25, "rc_sedan", "Ann"])");
    ASSERT_TRUE(record.ok()) << record.error().to_string();
    EXPECT_EQ(*record, (Record{61.25, "rc_sedan", "Ann"}));

    // The null at the fifth place leaves opponents empty. The last element is the list of slots,
    // and its one slot is in array form too, so the forms nest.
    auto multi = read<Multi>(R"([true, false, 3, false, null, "Hard", [["Bo", "pad1", 2, "Console"]]])");
    ASSERT_TRUE(multi.ok()) << multi.error().to_string();
    // An assertion, because the next line indexes the first slot.
    ASSERT_EQ(multi->slots.size(), 1u);
    EXPECT_EQ(multi->slots[0], (MultiSlot{"Bo", "pad1", 2, "Console"}));
    // No field of Multi is required, so an empty array is a complete record.
    EXPECT_EQ(read<Multi>("[]").value(), Multi{});
    // By position, null is no best lap, {} is an empty best_race map and true is won.
    EXPECT_EQ(read<TrackRecords>("[null, {}, true]").value(),
              (TrackRecords{.best_lap = {}, .best_race = {}, .won = true}));
}

TEST(SaveRecords, ShadowQualityReadsAsANameOrAnObjectOfOneName) {
    // The object form has the variant's name as its one key and null as the value; any other
    // value, such as the 1 below, is refused.
    EXPECT_EQ(read<Video>(R"({"fullscreen": false, "show_fps": true, "shadows": {"High": null}})")->shadows,
              ShadowQuality::High);
    EXPECT_EQ(read<Video>(R"({"fullscreen": false, "show_fps": true, "shadows": "Off"})")->shadows, ShadowQuality::Off);
    // Null empties the optional field and is not looked up as a variant name.
    EXPECT_EQ(read<Video>(R"({"fullscreen": false, "show_fps": true, "shadows": null})")->shadows, std::nullopt);
    // Names match by exact case, so "high" is as unknown as "Ultra". A number is neither of the
    // two forms and is refused as a type.
    expect_refused<Video>({
        {R"({"fullscreen": false, "show_fps": true, "shadows": "high"})",
         "unknown variant `high`, expected one of `Off`, `Low`, `Medium`, `High`"},
        {R"({"fullscreen": false, "show_fps": true, "shadows": {"Ultra": null}})", "unknown variant `Ultra`"},
        {R"({"fullscreen": false, "show_fps": true, "shadows": {"High": 1}})", "invalid type"},
        {R"({"fullscreen": false, "show_fps": true, "shadows": 2})", "expected enum ShadowQuality"},
    });
}

TEST(SaveRecords, ARecordWithAFaultFailsNamingIt) {
    // The first four cases each drop one required field. 4294967296 is one more than a u32 can
    // hold, and 2.5 and -1 are refused without rounding or wrapping. As arrays, three elements end
    // before the required pickups, and ten are one more than the nine fields.
    expect_refused<Settings>({
        {R"({"cars": 8, "laps": 3, "difficulty": "Hard"})", "missing field `pickups`"},
        {R"({"laps": 3, "difficulty": "Hard", "pickups": true})", "missing field `cars`"},
        {R"({"cars": 8, "difficulty": "Hard", "pickups": true})", "missing field `laps`"},
        {R"({"cars": 8, "laps": 3, "pickups": true})", "missing field `difficulty`"},
        {R"({"cars": 8, "laps": 2.5, "difficulty": "Hard", "pickups": true})", "expected u32"},
        {R"({"cars": 8, "laps": -1, "difficulty": "Hard", "pickups": true})", "expected u32"},
        {R"({"cars": 8, "laps": 4294967296, "difficulty": "Hard", "pickups": true})", "expected u32"},
        {R"({"cars": 8, "laps": 3, "difficulty": "Hard", "pickups": 1})", "expected a boolean"},
        {R"({"cars": 8, "laps": 3, "difficulty": 2, "pickups": true})", "expected a string"},
        {R"({"cars": 8, "cars": 9, "laps": 3, "difficulty": "Hard", "pickups": true})", "duplicate field `cars`"},
        {R"([8, 3, "Hard"])", "invalid length 3, expected struct Settings with 9 elements"},
        {R"([8, 3, "Hard", true, true, "", null, null, null, 1])", "invalid length 10, expected fewer elements"},
        {R"("Settings")", "expected struct Settings"},
    });
    // All three volumes are required, so two elements are too few here, whereas Video may leave
    // out its last two.
    expect_refused<Audio>({
        {R"({"master": 10, "music": 10})", "missing field `effects`"},
        {R"([10, 10])", "invalid length 2, expected struct Audio with 3 elements"},
        {"7", "expected struct Audio"},
    });
    expect_refused<Video>({
        {R"({"fullscreen": false})", "missing field `show_fps`"},
        {R"([false])", "expected struct Video with 4 elements"},
        {"true", "expected struct Video"},
    });
    // A quoted "1.5" is not turned into a number; the time has to be a JSON number.
    expect_refused<Record>({
        {R"({"time": 1.5, "car": ""})", "missing field `name`"},
        {R"({"time": "1.5", "car": "", "name": ""})", "expected f64"},
        {R"([1.5, ""])", "expected struct Record with 3 elements"},
        {"null", "expected struct Record"},
    });
    // The record under each best_race key is valid, so these failures can come only from the key.
    // It must be a whole u32 in text: a word, a sign, a leading space or a value past 4294967295
    // is refused.
    expect_refused<TrackRecords>({
        {R"({"best_race": {"three": {"time": 1, "car": "", "name": ""}}})", "string \"three\", expected a lap count"},
        {R"({"best_race": {"-3": {"time": 1, "car": "", "name": ""}}})", "expected a lap count"},
        {R"({"best_race": {"4294967296": {"time": 1, "car": "", "name": ""}}})", "expected a lap count"},
        {R"({"best_race": {" 3": {"time": 1, "car": "", "name": ""}}})", "expected a lap count"},
        {R"({"won": false, "won": true})", "duplicate field `won`"},
        {R"("x")", "expected struct TrackRecords"},
    });
    // An empty object does not pass for an empty list of slots.
    expect_refused<Multi>({
        {R"({"players": -2})", "expected u64"},
        {R"({"slots": [{"car": 1.5}]})", "expected u64"},
        {R"({"slots": {}})", "expected a sequence"},
        {"1", "expected struct Multi"},
    });
    expect_refused<MultiSlot>({{"false", "expected struct MultiSlot"}});
}

TEST(SaveRecords, BestRaceKeysAreLapCountsAndARepeatedOneKeepsTheLast) {
    // The three members mix the object and array forms, and the repeated "3" leaves two entries in
    // the map.
    auto records = read<TrackRecords>(R"({"best_race": {"3": {"time": 90, "car": "a", "name": "x"},
                                                       "10": [80.5, "b", "y"],
                                                       "3": {"time": 70, "car": "c", "name": "z"}}})");
    ASSERT_TRUE(records.ok()) << records.error().to_string();
    ASSERT_EQ(records->best_race.size(), 2u);
    EXPECT_EQ(records->best_race.at(3), (Record{70.0, "c", "z"}));
    EXPECT_EQ(records->best_race.at(10), (Record{80.5, "b", "y"}));
    const json::Object fastest3{{"time", 70.0}, {"car", "c"}, {"name", "z"}};
    const json::Object fastest10{{"time", 80.5}, {"car", "b"}, {"name", "y"}};
    // Lap counts go back to text keys. The empty best_lap and the false won are written out too,
    // not left out as defaults.
    EXPECT_EQ(json::to_value(*records), (json::Value(json::Object{
                                            {"best_lap", nullptr},
                                            {"best_race", json::Object{{"3", fastest3}, {"10", fastest10}}},
                                            {"won", false},
                                        })));
}

TEST(SaveRecords, WrittenRecordsListEveryKeyInFieldOrder) {
    // Works only on values that are objects, since as_object() is dereferenced unchecked. The keys
    // are copied into strings, so the result outlives the temporary value passed in.
    auto keys = [](const json::Value& value) {
        std::vector<std::string> out;
        for (const auto& member : *value.as_object()) out.push_back(member.key);
        return out;
    };
    using Keys = std::vector<std::string>;
    // Empty optionals keep their keys, so all nine appear. This is also the order in which the
    // array form is read.
    EXPECT_EQ(keys(json::to_value(Settings{})),
              (Keys{"cars", "laps", "difficulty", "pickups", "kmh", "mode", "battle_bots", "one_star", "contact"}));
    EXPECT_EQ(keys(json::to_value(Audio{})), (Keys{"master", "music", "effects"}));
    EXPECT_EQ(keys(json::to_value(Video{})), (Keys{"fullscreen", "show_fps", "msaa", "shadows"}));
    EXPECT_EQ(keys(json::to_value(Record{})), (Keys{"time", "car", "name"}));
    EXPECT_EQ(keys(json::to_value(Multi{})),
              (Keys{"trial", "battle", "players", "bots", "opponents", "difficulty", "slots"}));
    EXPECT_EQ(keys(json::to_value(MultiSlot{})), (Keys{"name", "device", "car", "mode"}));
    const Video high{.fullscreen = false, .show_fps = false, .msaa = {}, .shadows = ShadowQuality::High};
    // Of the two forms that read, the bare name is the one written.
    EXPECT_EQ(*json::to_value(high).as_object()->find("shadows"), json::Value("High"));
}

}  // namespace
}  // namespace tavik_quil::save
