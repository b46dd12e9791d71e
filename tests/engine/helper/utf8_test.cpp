#include "helper/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavik {
namespace {

TEST(Utf8, WellFormednessTable) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"plain ascii", true},
        {"gr\xc3\xbc\xc3\x9f", true},             // 2-byte
        {"\xe2\x82\xac", true},                   // 3-byte euro sign
        {"\xf0\x9f\x9a\x97", true},               // 4-byte
        {"\xf4\x8f\xbf\xbf", true},               // U+10FFFF
        {"gr\xfc\xdf", false},                    // Latin-1
        {"\xc0\xaf", false},                      // overlong '/'
        {"\xe0\x80\xaf", false},                  // overlong 3-byte
        {"\xed\xa0\x80", false},                  // surrogate half
        {"\xf4\x90\x80\x80", false},              // past U+10FFFF
        {"ab\xe2\x82", false},                    // truncated at the end
        {"\x80", false},                          // lone continuation byte
        {"\xe2\x28\xa1", false},                  // bad continuation
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(utf8::is_valid(text), valid) << testing::PrintToString(text);
}

TEST(Utf8, ReplaceInvalidKeepsGoodSequences) {
    EXPECT_EQ(utf8::replace_invalid("a\xff\xc3\xbc" "b\xe2\x82", '_'), "a_\xc3\xbc" "b__");
    EXPECT_EQ(utf8::replace_invalid("\xc0\xaf", '?'), "??");
}

}  // namespace
}  // namespace tavik
