/*
 * Checks how a key event becomes a Key. The logical key, meaning what the layout makes of the
 * press, is tried first together with the key's location. The physical position is asked when that
 * gives Unknown. The first two tests look at the two lookups separately, and the last one at the
 * order in which key_for_event combines them.
 */
#include "input/key_mapping.hpp"

#include <gtest/gtest.h>

namespace tavik::input {
namespace {

// The location is part of the input because the same character can stand for two keys, one in the
// main block and one on the keypad.
struct LogicalCase {
    LogicalKey logical;
    KeyLocation location;
    Key expected;
};

// Covers named keys, single characters, and input that has no key. Anything without an entry ends
// as Unknown and not as an error.
TEST(KeyMappingTest, LogicalKeysMapByNameAndCharacter) {
    // Wraps a text as a character key, which keeps the table rows short.
    const auto chr = [](const char* text) { return LogicalKey{CharacterKey{text}}; };
    // The location decides for Enter, the digits and the parentheses: "5" is Key5 in the main
    // block and Numpad5 on the keypad. It makes no difference for "+", which is Plus in both
    // places, or for Shift, which has one Key for both sides. Letters map without regard to case.
    // Text of two characters, empty text and a character of two bytes give Unknown.
    const LogicalCase cases[] = {
        {NamedKey{Key::Enter}, KeyLocation::Standard, Key::Enter},
        {NamedKey{Key::Enter}, KeyLocation::Numpad, Key::NumpadEnter},
        {NamedKey{Key::Shift}, KeyLocation::Left, Key::Shift},
        {NamedKey{Key::Shift}, KeyLocation::Right, Key::Shift},
        {NamedKey{Key::Super}, KeyLocation::Right, Key::Super},
        {NamedKey{Key::F35}, KeyLocation::Standard, Key::F35},
        {chr("a"), KeyLocation::Standard, Key::A},
        {chr("A"), KeyLocation::Standard, Key::A},
        {chr("z"), KeyLocation::Numpad, Key::Z},
        {chr("5"), KeyLocation::Standard, Key::Key5},
        {chr("5"), KeyLocation::Numpad, Key::Numpad5},
        {chr("0"), KeyLocation::Standard, Key::Key0},
        {chr("0"), KeyLocation::Numpad, Key::Numpad0},
        {chr("+"), KeyLocation::Standard, Key::Plus},
        {chr("+"), KeyLocation::Numpad, Key::Plus},
        {chr("("), KeyLocation::Numpad, Key::NumpadLeftParen},
        {chr("("), KeyLocation::Standard, Key::Unknown},
        {chr(")"), KeyLocation::Numpad, Key::NumpadRightParen},
        {chr("@"), KeyLocation::Standard, Key::At},
        {chr("#"), KeyLocation::Standard, Key::Pound},
        {chr("*"), KeyLocation::Numpad, Key::Star},
        {chr("`"), KeyLocation::Standard, Key::Grave},
        {chr("'"), KeyLocation::Standard, Key::Apostrophe},
        {chr("\\"), KeyLocation::Standard, Key::Backslash},
        {chr("!"), KeyLocation::Standard, Key::Unknown},
        {chr("_"), KeyLocation::Standard, Key::Unknown},
        {chr("\xC3\xA4"), KeyLocation::Standard, Key::Unknown},  // a-umlaut, two bytes
        {chr("ab"), KeyLocation::Standard, Key::Unknown},
        {chr(""), KeyLocation::Standard, Key::Unknown},
        {DeadKey{}, KeyLocation::Standard, Key::Unknown},
        {UnidentifiedKey{}, KeyLocation::Standard, Key::Unknown},
    };
    for (const LogicalCase& c : cases) {
        // The location is printed as a number because a character alone does not tell the rows
        // apart.
        EXPECT_EQ(key_from_logical_key(c.logical, c.location), c.expected)
            << "expected " << input_name(c.expected) << " at location " << static_cast<int>(c.location);
    }
}

TEST(KeyMappingTest, PhysicalFallbackCoversPrintablePositionsOnly) {
    struct Case {
        PhysicalKey physical;
        Key expected;
    };
    // Here the position decides, whatever the layout types. NumpadAdd therefore stays NumpadAdd,
    // while the character "+" from the same key maps to Plus. The Intl positions have no Key of
    // their own and give Unknown.
    const Case cases[] = {
        {PhysicalKey::KeyA, Key::A},           {PhysicalKey::KeyZ, Key::Z},
        {PhysicalKey::Digit0, Key::Key0},      {PhysicalKey::Digit1, Key::Key1},
        {PhysicalKey::Digit9, Key::Key9},      {PhysicalKey::Backquote, Key::Grave},
        {PhysicalKey::Quote, Key::Apostrophe}, {PhysicalKey::Equal, Key::Equals},
        {PhysicalKey::Numpad0, Key::Numpad0},  {PhysicalKey::Numpad9, Key::Numpad9},
        {PhysicalKey::NumpadAdd, Key::NumpadAdd}, {PhysicalKey::NumpadEqual, Key::NumpadEquals},
        {PhysicalKey::NumpadSubtract, Key::NumpadSubtract}, {PhysicalKey::NumpadEnter, Key::NumpadEnter},
        {PhysicalKey::IntlBackslash, Key::Unknown}, {PhysicalKey::IntlRo, Key::Unknown},
        {PhysicalKey::IntlYen, Key::Unknown},  {PhysicalKey::Other, Key::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(key_from_physical_code(c.physical), c.expected) << input_name(c.expected);
}

// The order matters. Asking the position first would give the key's name on a US layout even where
// the user's layout types another letter.
TEST(KeyMappingTest, EventFallsBackToThePhysicalKeyOnlyWhenTheLogicalGivesNone) {
    // Shift+1 on a US layout types "!": the key is still Key1.
    EXPECT_EQ(key_for_event(CharacterKey{"!"}, KeyLocation::Standard, PhysicalKey::Digit1), Key::Key1);
    // The a-umlaut has no Key, so the position next to Enter decides, which is the apostrophe on a
    // US keyboard.
    EXPECT_EQ(key_for_event(CharacterKey{"\xC3\xA4"}, KeyLocation::Standard, PhysicalKey::Quote), Key::Apostrophe);
    // When neither lookup knows the key, the result is Unknown.
    EXPECT_EQ(key_for_event(DeadKey{}, KeyLocation::Standard, PhysicalKey::IntlBackslash), Key::Unknown);
    // The keypad's plus types "+" and so is Plus, not NumpadAdd.
    EXPECT_EQ(key_for_event(CharacterKey{"+"}, KeyLocation::Numpad, PhysicalKey::NumpadAdd), Key::Plus);
    // On an AZERTY layout the key at Q's position types "a".
    EXPECT_EQ(key_for_event(CharacterKey{"a"}, KeyLocation::Standard, PhysicalKey::KeyQ), Key::A);
}

}  // namespace
}  // namespace tavik::input
