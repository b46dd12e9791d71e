/*
 * Checks the UTF-8 validity test and the lossy repair against one table: valid text comes back
 * unchanged, and broken bytes become U+FFFD, written EF BF BD.
 */
#include "input/utf8.hpp"

#include <gtest/gtest.h>

namespace tavik::input {
namespace {

TEST(Utf8Test, ValidityAndReplacement) {
    struct Case {
        std::string_view bytes;
        bool valid;
        std::string_view lossy;
    };
    // The number of replacements counts too: the three bytes of a surrogate give one, while two
    // lone continuation bytes give two.
    const Case cases[] = {
        {"plain", true, "plain"},
        {"\xC3\xA4", true, "\xC3\xA4"},
        {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
        {"a\xFFz", false, "a\xEF\xBF\xBDz"},
        {"\xC3", false, "\xEF\xBF\xBD"},                  // truncated
        {"\xE2\x82x", false, "\xEF\xBF\xBDx"},            // truncated prefix is one replacement
        {"\xC0\x80", false, "\xEF\xBF\xBD"},              // overlong
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD"},          // surrogate
        {"\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // lone continuation bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::is_valid(c.bytes), c.valid) << c.lossy;
        EXPECT_EQ(utf8::lossy(c.bytes), c.lossy);
    }
}

}  // namespace
}  // namespace tavik::input
