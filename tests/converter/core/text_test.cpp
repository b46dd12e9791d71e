/*
 * Checks upper-casing, trimming and UTF-8 repair on non-ASCII and malformed input.
 */
#include "core/text.hpp"

#include <gtest/gtest.h>

namespace dravon_converter::text {
namespace {

TEST(Text, UpperCaseBeyondAscii) {
    EXPECT_EQ(upper_case("wheel \u00e9"), "WHEEL \u00C9");
    // The literal is split because "\xFFb" would be read as one longer hex escape.
    EXPECT_EQ(upper_case("a\xFF" "b"), "A\uFFFD" "B");
}

TEST(Text, TrimRemovesUnicodeWhiteSpace) {
    EXPECT_EQ(trim("\u00A0\t x y \u3000\r"), "x y");
    EXPECT_EQ(trim("   "), "");
    EXPECT_FALSE(is_valid_utf8("\xC0\x80"));  // overlong
    EXPECT_EQ(to_valid_utf8("ok\xE2\x82"), "ok\uFFFD\uFFFD");
}

}  // namespace
}  // namespace dravon_converter::text
