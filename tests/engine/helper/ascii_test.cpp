#include "helper/ascii.hpp"

#include <gtest/gtest.h>

#include <string>

#include "helper/utf8.hpp"

namespace tavik {
namespace {

struct CaseFold {
    std::string text;
    std::string ascii_lower;
    std::string full_lower;
};

// The two foldings agree on ASCII and part beyond it: the Kelvin sign and the
// capital A with ring fold to plain letters only under full Unicode rules.
TEST(LetterCase, AsciiFoldsOnlyAToZWhereUnicodeFoldsEveryLetter) {
    const CaseFold cases[] = {
        {"Car.GLB", "car.glb", "car.glb"},
        {"\u212A", "\u212A", "k"},
        {"\u212B.OBJ", "\u212B.obj", "\u00E5.obj"},
        {"\u00C4RGER \u03A3", "\u00C4rger \u03A3", "\u00E4rger \u03C3"},
        {"Armature|Walk_Cycle", "armature|walk_cycle", "armature|walk_cycle"},
        {std::string("A\xff" "B"), std::string("a\xff" "b"), std::string("a\xff" "b")},
        {"", "", ""},
    };
    for (const CaseFold& c : cases) {
        EXPECT_EQ(ascii::to_lower(c.text), c.ascii_lower) << c.text;
        EXPECT_EQ(utf8::to_lower(c.text), c.full_lower) << c.text;
    }
}

TEST(LetterCase, AsciiComparisonIgnoresOnlyAsciiCase) {
    EXPECT_TRUE(ascii::equals_ignoring_case(".PROJECT", ".project"));
    EXPECT_TRUE(ascii::equals_ignoring_case("", ""));
    EXPECT_FALSE(ascii::equals_ignoring_case("name", "names"));
    EXPECT_FALSE(ascii::equals_ignoring_case("\u212A", "k"));
    EXPECT_FALSE(ascii::equals_ignoring_case("\u00C4", "\u00E4"));
}

TEST(LetterCase, TrimmingTakesOnlyTheAsciiBlanksAtEitherEnd) {
    EXPECT_EQ(ascii::trimmed(" \t Tavik Quil\r\n"), "Tavik Quil");
    EXPECT_EQ(ascii::trimmed(" \n "), "");
    EXPECT_EQ(ascii::trimmed("\u00A0x\u00A0"), "\u00A0x\u00A0");
}

}  // namespace
}  // namespace tavik
