// Input binding records and the name tables they carry.

#include "input/input_binding_json.hpp"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"

namespace tavik {
namespace {

using input::InputSource;

// Gives the message of a failed parse, or the marker "<read>" when the text parses. A case that
// should fail but does not thus shows up as a readable mismatch instead of calling error() on a
// good result.
template <typename T>
std::string error_of(std::string_view text) {
    auto read = json::parse_as<T>(text);
    return read ? std::string("<read>") : read.error().message();
}

TEST(InputBindingJson, SourcesRoundTripInTheirWrittenShape) {
    // Serves as both input and expected output, so one text checks reading and writing. A source
    // is an object whose single key names the variant; a pad axis carries an array of axis and
    // direction. The mouse table spells its last name "Unkown" and the key table "Unknown", and
    // both spellings are part of the written format.
    const std::string text =
        R"([{"Key":"Space"},{"Modifier":"LeftShift"},{"Mouse":"Unkown"},{"GamepadButton":"South"},)"
        R"({"GamepadAxis":["LeftStickX","Negative"]},{"Key":"Unknown"},{"Key":"Space"}])";
    auto list = json::parse_as<std::vector<InputSource>>(text);
    ASSERT_TRUE(list.ok()) << list.error().message();
    // ASSERT rather than EXPECT, since the checks below index up to element 6.
    ASSERT_EQ(list->size(), 7u);
    EXPECT_EQ((*list)[4], InputSource(input::GamepadAxisSource{input::GamepadAxis::LeftStickX, input::AxisDirection::Negative}));
    EXPECT_EQ((*list)[2], InputSource(input::MouseButton::Unkown));
    EXPECT_EQ((*list)[0], (*list)[6]);  // a repeated source is kept
    EXPECT_EQ(*json::to_text(json::to_value(*list), {.pretty = false}), text);
    EXPECT_EQ(*json::to_text(json::to_value(std::vector<InputSource>{}), {.pretty = false}), "[]");
}

TEST(InputBindingJson, SourceFailures) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // Columns count from 1. An unknown name is reported at its closing quote: in
    // {"MouseButton":"Left"} that is character 14. A wrong array length is reported at the opening
    // bracket, character 16. The "in" part appears for errors inside a variant's payload, so a bad
    // variant name has none while a bad direction names element 1 of the array.
    const Case cases[] = {
        {R"({"MouseButton":"Left"})",
         "unknown variant `MouseButton`, expected one of `Key`, `Modifier`, `Mouse`, `GamepadButton`, `GamepadAxis` at line 1 column 14"},
        {R"({"key":"A"})",
         "unknown variant `key`, expected one of `Key`, `Modifier`, `Mouse`, `GamepadButton`, `GamepadAxis` at line 1 column 6"},
        {R"({"GamepadAxis":["LeftStickX"]})",
         "invalid length 1, expected tuple variant InputSource::GamepadAxis with 2 elements in `GamepadAxis` at line 1 column 16"},
        {R"({"GamepadAxis":["LeftStickX","Positive","Negative"]})",
         "invalid length 3, expected fewer elements in array in `GamepadAxis` at line 1 column 16"},
        {R"({"GamepadAxis":["LeftStickX","Up"]})",
         "unknown variant `Up`, expected `Positive` or `Negative` in `GamepadAxis[1]` at line 1 column 33"},
        {R"("Key")", "invalid type: unit variant, expected newtype variant at line 1 column 5"},
        {R"({"Mouse":"Unknown"})",
         "unknown variant `Unknown`, expected one of `Left`, `Right`, `Middle`, `Back`, `Forward`, `Other1`, `Other2`, "
         "`Other3`, `Other4`, `Other5`, `Other6`, `Other7`, `Other8`, `Unkown` in `Mouse` at line 1 column 18"},
        {R"({"Mouse":"Other9"})",
         "unknown variant `Other9`, expected one of `Left`, `Right`, `Middle`, `Back`, `Forward`, `Other1`, `Other2`, "
         "`Other3`, `Other4`, `Other5`, `Other6`, `Other7`, `Other8`, `Unkown` in `Mouse` at line 1 column 17"},
        {R"({"Modifier":"Shift"})",
         "unknown variant `Shift`, expected one of `LeftShift`, `RightShift`, `LeftCtrl`, `RightCtrl`, `LeftAlt`, "
         "`RightAlt`, `LeftLogo`, `RightLogo` in `Modifier` at line 1 column 19"},
        {"5", "invalid type: integer `5`, expected enum InputSource at line 1 column 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of<InputSource>(c.text), c.expected) << c.text;

    // Names shared between tables resolve through the table of their variant.
    EXPECT_EQ(*json::parse_as<InputSource>(R"({"GamepadButton":"C"})"), InputSource(input::GamepadButton::C));
    EXPECT_EQ(*json::parse_as<InputSource>(R"({"Key":"C"})"), InputSource(input::Key::C));
    EXPECT_EQ(*json::parse_as<InputSource>(R"({"GamepadAxis":["LeftTrigger","Positive"]})"),
              InputSource(input::GamepadAxisSource{input::GamepadAxis::LeftTrigger, input::AxisDirection::Positive}));
    // Names are case-sensitive, and a table accepts only its own last name: "Unknown" is a key but
    // no pad button, and "Unkown" is no key. Just the refusal is checked here, not the message.
    EXPECT_NE(error_of<InputSource>(R"({"Key":"a"})"), "<read>");
    EXPECT_NE(error_of<InputSource>(R"({"Key":"Unkown"})"), "<read>");
    EXPECT_NE(error_of<InputSource>(R"({"GamepadButton":"Unknown"})"), "<read>");
}

TEST(InputBindingJson, GamepadSelect) {
    EXPECT_EQ(*json::parse_as<input::GamepadSelect>(R"("Any")"), input::GamepadSelect::any());
    EXPECT_EQ(*json::parse_as<input::GamepadSelect>(R"({"Player":2})"), input::GamepadSelect::for_player(2));
    // This is 2^64 - 1, the largest u64. A detour through double would round it to 2^64, so the
    // number has to stay an integer all the way.
    EXPECT_EQ(*json::parse_as<input::GamepadSelect>(R"({"Player":18446744073709551615})"),
              input::GamepadSelect::for_player(UINT64_MAX));
    // Writing mirrors reading: a player becomes an object holding its number, and None, which has
    // no payload, a bare string.
    EXPECT_EQ(json::to_value(input::GamepadSelect::for_player(1)), json::Value(json::Object{{"Player", 1}}));
    EXPECT_EQ(json::to_value(input::GamepadSelect::none()), json::Value("None"));

    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // The bare "Player" names a known variant but lacks its number, so it fails differently from
    // "All", which is no variant. Numbers are reported at their last character: in {"Player":1.5}
    // the 5 is character 13.
    const Case cases[] = {
        {R"("Player")", "invalid type: unit variant, expected newtype variant at line 1 column 8"},
        {R"({"Player":-1})", "invalid value: integer `-1`, expected u64 in `Player` at line 1 column 12"},
        {R"({"Player":1.5})", "invalid type: floating point `1.5`, expected u64 in `Player` at line 1 column 13"},
        {R"("All")", "unknown variant `All`, expected one of `None`, `Any`, `Player` at line 1 column 5"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of<input::GamepadSelect>(c.text), c.expected) << c.text;
}

// Pins names to positions because a key's enum value is its index in the table. A name inserted or
// moved would shift the ones after it. The digits run from Key1 at 0 to Key0 at 9, and Key12 at 11
// comes just before A at 12.
TEST(InputBindingJson, NameTableAnchors) {
    const auto& keys = input::name_table<input::Key>().names;
    // ASSERT, because index 377 is read below.
    ASSERT_EQ(keys.size(), 378u);
    EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), 378u);  // no name twice
    EXPECT_EQ(keys[0], "Key1");
    EXPECT_EQ(keys[9], "Key0");
    EXPECT_EQ(keys[11], "Key12");
    EXPECT_EQ(keys[12], "A");
    EXPECT_EQ(keys[377], "Unknown");
    for (std::string_view name : keys) {
        // Picks names with a digit straight after "Key". Size 4 means a single digit, so Key7
        // passes, while a Key13 would fail the check.
        bool numbered = name.size() > 3 && name.starts_with("Key") && name[3] >= '0' && name[3] <= '9';
        if (numbered) {
            EXPECT_TRUE(name.size() == 4 || name == "Key11" || name == "Key12") << name;
        }
    }
    // The mouse, button and axis tables end in a catch-all name. Modifier has none, so its last
    // entry is a real modifier.
    EXPECT_EQ(input::name_table<input::MouseButton>().names.back(), "Unkown");
    EXPECT_EQ(input::name_table<input::GamepadButton>().names.back(), "Unkown");
    EXPECT_EQ(input::name_table<input::GamepadAxis>().names.back(), "Unkown");
    EXPECT_EQ(input::name_table<input::Modifier>().names.back(), "RightLogo");
}

}  // namespace
}  // namespace tavik
