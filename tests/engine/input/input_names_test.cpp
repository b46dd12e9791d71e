/*
 * Pins the names and numbers of the input enumerations, and the lookups that turn text, numbers
 * and raw bytes back into values. Tables of fixed cases hold the values that must not move, while
 * a template walks whole enumerations from value to name and number and back again. Failed lookups
 * are compared by their message text, so a new wording, a renamed variant or a changed order shows
 * up here as well. The tests share no state.
 */
#include "input/input_names.hpp"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace tavik::input {
namespace {

// Many entries sit at the ends of runs, so a key inserted or dropped in between shifts a number
// here. F1 is 53 and F35 is 87, which leaves room for exactly the 33 function keys between them.
// Key0 has number 9 because the digits start with Key1.
TEST(InputNamesTest, CodesThatTheSystemUsesHaveTheirNumbers) {
    struct Case {
        Key key;
        std::size_t number;
        std::string_view name;
    };
    for (const Case& c : {Case{Key::Key0, 9, "Key0"}, Case{Key::Key11, 10, "Key11"}, Case{Key::Key12, 11, "Key12"},
                          Case{Key::A, 12, "A"}, Case{Key::F1, 53, "F1"}, Case{Key::F12, 64, "F12"},
                          Case{Key::F35, 87, "F35"}, Case{Key::Enter, 102, "Enter"}, Case{Key::Space, 104, "Space"},
                          Case{Key::ArrowDown, 105, "ArrowDown"}, Case{Key::ArrowUp, 108, "ArrowUp"},
                          Case{Key::Backspace, 113, "Backspace"}, Case{Key::Escape, 130, "Escape"},
                          Case{Key::TV, 255, "TV"}, Case{Key::ZoomToggle, 356, "ZoomToggle"},
                          Case{Key::Numpad0, 357, "Numpad0"}, Case{Key::NumpadRightParen, 376, "NumpadRightParen"},
                          Case{Key::Unknown, 377, "Unknown"}}) {
        EXPECT_EQ(index_of(c.key), c.number) << c.name;
        EXPECT_EQ(input_name(c.key), c.name);
    }
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. Such a failure ends
// the walk for this one enumeration, and the caller still goes on to the next.
template <typename E>
void expect_round_trip_and_unique() {
    // Holds views, not copies, so the names must outlive the loop pass that fetched them.
    std::set<std::string_view> seen;
    for (E value : all_variants<E>()) {
        const std::string_view name = input_name(value);
        // insert reports false in second when the name is already there. Two variants sharing a
        // name could not both be read back from it.
        EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
        auto by_name = input_from_name<E>(name);
        ASSERT_TRUE(by_name.ok()) << name;
        EXPECT_EQ(*by_name, value);
        auto by_number = input_from_number<E>(index_of(value));
        ASSERT_TRUE(by_number.ok());
        EXPECT_EQ(*by_number, value);
    }
    // Catches a mismatch between the list and the count, which the checks inside the loop cannot
    // see: a list that is too short would pass them all.
    EXPECT_EQ(seen.size(), variant_count<E>());
}

TEST(InputNamesTest, EveryVariantReadsBackByNameAndNumber) {
    expect_round_trip_and_unique<MouseButton>();
    expect_round_trip_and_unique<GamepadButton>();
    expect_round_trip_and_unique<GamepadAxis>();
    expect_round_trip_and_unique<Modifier>();
    expect_round_trip_and_unique<Key>();
    expect_round_trip_and_unique<AxisDirection>();
}

// With two variants the message joins the names by "or"; longer enumerations get the "expected one
// of" list instead.
TEST(InputNamesTest, AxisDirectionNamesItsTwoSides) {
    EXPECT_EQ(input_name(AxisDirection::Negative), "Negative");
    auto wrong = input_from_name<AxisDirection>("Up");
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error().message(), "unknown variant `Up`, expected `Positive` or `Negative`");
}

// The spelling is part of the name that gets looked up, so each one is accepted by its own
// enumeration and refused by the other. Modifier has no catch-all at all.
TEST(InputNamesTest, CatchAllSpellingsDifferBetweenKeyAndTheOthers) {
    EXPECT_EQ(*input_from_name<MouseButton>("Unkown"), MouseButton::Unkown);
    EXPECT_EQ(*input_from_name<GamepadButton>("Unkown"), GamepadButton::Unkown);
    EXPECT_EQ(*input_from_name<GamepadAxis>("Unkown"), GamepadAxis::Unkown);
    EXPECT_EQ(*input_from_name<Key>("Unknown"), Key::Unknown);
    EXPECT_FALSE(input_from_name<MouseButton>("Unknown").ok());
    EXPECT_FALSE(input_from_name<Key>("Unkown").ok());
    EXPECT_FALSE(input_from_name<Modifier>("Unkown").ok());
}

TEST(InputNamesTest, NamesAreCaseSensitiveAndListEveryNameOnFailure) {
    EXPECT_EQ(*input_from_name<MouseButton>("Left"), MouseButton::Left);
    auto lower = input_from_name<MouseButton>("left");
    ASSERT_FALSE(lower.ok());
    EXPECT_EQ(lower.error().message(),
              "unknown variant `left`, expected one of `Left`, `Right`, `Middle`, `Back`, `Forward`, `Other1`, "
              "`Other2`, `Other3`, `Other4`, `Other5`, `Other6`, `Other7`, `Other8`, `Unkown`");
    EXPECT_FALSE(input_from_name<Key>("a").ok());
    EXPECT_FALSE(input_from_name<MouseButton>("Other9").ok());
    // Modifiers are named by side, such as LeftShift, while the plain Shift is a Key.
    EXPECT_FALSE(input_from_name<Modifier>("Shift").ok());
    EXPECT_EQ(*input_from_name<Key>("Shift"), Key::Shift);

    auto key_error = input_from_name<Key>("Spacebar");
    ASSERT_FALSE(key_error.ok());
    const std::string& text = key_error.error().message();
    // The full list has 378 names, so the test compares its two ends. They also fix the order:
    // Key1 has number 0 and Unknown, the last, has 377.
    EXPECT_TRUE(text.starts_with("unknown variant `Spacebar`, expected one of `Key1`, `Key2`,")) << text;
    EXPECT_TRUE(text.ends_with("`NumpadLeftParen`, `NumpadRightParen`, `Unknown`")) << text;
}

TEST(InputNamesTest, SharedNamesResolveThroughTheirOwnTable) {
    // LeftTrigger is 6 as an axis and as a button, so these two lines alone would not notice a
    // mixed-up table. RightTrigger, 7 as an axis and 8 as a button, does.
    EXPECT_EQ(index_of(*input_from_name<GamepadAxis>("LeftTrigger")), 6u);
    EXPECT_EQ(index_of(*input_from_name<GamepadButton>("LeftTrigger")), 6u);
    EXPECT_EQ(index_of(*input_from_name<GamepadButton>("RightTrigger")), 8u);
    EXPECT_EQ(index_of(*input_from_name<GamepadAxis>("RightTrigger")), 7u);
    EXPECT_EQ(index_of(*input_from_name<Key>("Select")), 137u);
    EXPECT_EQ(index_of(*input_from_name<GamepadButton>("Select")), 10u);
}

TEST(InputNamesTest, NumbersBeyondTheCountFailWithTheExpectedRange) {
    struct Case {
        Result<std::size_t> result;
        std::string_view message;
    };
    // Brings results of different enumerations to one type so that a single table can hold them.
    // An error is passed on untouched, and a value becomes its number.
    auto as_index = [](auto result) -> Result<std::size_t> {
        if (!result) return result.error();
        return index_of(*result);
    };
    // The count itself is the first number refused, as 378 is for Key, whose last variant is 377.
    // The Modifier case sets the top bit of 32, which must print as 2147483648 and not as a
    // negative number.
    const Case cases[] = {
        {as_index(input_from_number<Key>(378)), "invalid value: integer `378`, expected variant index 0 <= i < 378"},
        {as_index(input_from_number<MouseButton>(14)), "invalid value: integer `14`, expected variant index 0 <= i < 14"},
        {as_index(input_from_number<GamepadButton>(20)),
         "invalid value: integer `20`, expected variant index 0 <= i < 20"},
        {as_index(input_from_number<GamepadAxis>(9)), "invalid value: integer `9`, expected variant index 0 <= i < 9"},
        {as_index(input_from_number<Modifier>(1u << 31)),
         "invalid value: integer `2147483648`, expected variant index 0 <= i < 8"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.result.ok());
        EXPECT_EQ(c.result.error().message(), c.message);
    }
    EXPECT_EQ(*input_from_number<Key>(377), Key::Unknown);
}

TEST(InputNamesTest, BytesMatchExactlyAndShowInvalidUtf8Replaced) {
    const std::uint8_t left[] = {'L', 'e', 'f', 't'};
    EXPECT_EQ(*input_from_bytes<MouseButton>(left), MouseButton::Left);
    // 0xFF occurs nowhere in UTF-8, and 0xC3 announces a second byte that never comes. Each is
    // shown as U+FFFD, the bytes EF BF BD, while L and x stay.
    const std::uint8_t broken[] = {'L', 0xFF, 'x', 0xC3};
    auto failed = input_from_bytes<MouseButton>(broken);
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().message().starts_with("unknown variant `L\xEF\xBF\xBDx\xEF\xBF\xBD`, expected one of"))
        << failed.error().message();
    const std::uint8_t umlaut[] = {0xC3, 0xA4};  // valid UTF-8 stays as it is
    EXPECT_TRUE(input_from_bytes<Key>(umlaut).error().message().starts_with("unknown variant `\xC3\xA4`"));
}

TEST(InputNamesTest, PickersLeaveOutTheUnkownCatchAll) {
    // MouseButton has 14 variants, so 13 are left without Unkown. Modifier keeps its 8 because it
    // has no such variant, and Key keeps all 378, Unknown included.
    EXPECT_EQ(choosable_variants<MouseButton>().size(), 13u);
    EXPECT_EQ(choosable_variants<GamepadAxis>().back(), GamepadAxis::RightTrigger);
    EXPECT_EQ(choosable_variants<Modifier>().size(), 8u);
    EXPECT_EQ(choosable_variants<Key>().size(), 378u) << "Key's catch-all is spelled Unknown";
}

}  // namespace
}  // namespace tavik::input
