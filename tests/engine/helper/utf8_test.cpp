/*
 * Feeds the utf8 helpers byte strings spelled in hex and compares results byte by byte. Decoding
 * sets the common rule: a well-formed sequence is one step, while a bad byte is a step of its own.
 * Replacement follows it, giving one mark per bad byte, and case mapping leaves such bytes alone.
 */
#include "helper/utf8.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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
    // The cut-off sequence at the end gives two marks, one for each of its bytes, not one for the
    // sequence.
    EXPECT_EQ(utf8::replace_invalid("a\xff\xc3\xbc" "b\xe2\x82", '_'), "a_\xc3\xbc" "b__");
    EXPECT_EQ(utf8::replace_invalid("\xc0\xaf", '?'), "??");
}

TEST(Utf8, DecodeNextStepsOverSequencesAndSingleBadBytes) {
    const std::string text = "a\xc3\xbc\xff\xf0\x9f\x9a\x97\xe2\x82";
    std::vector<std::optional<char32_t>> decoded;
    std::vector<std::size_t> positions;
    // The loop has no increment and ends only because decode_next moves pos past bad bytes too.
    for (std::size_t pos = 0; pos < text.size();) {
        decoded.push_back(utf8::decode_next(text, pos));
        positions.push_back(pos);
    }
    const std::vector<std::optional<char32_t>> expected = {U'a', U'\u00fc', std::nullopt, U'\U0001F697', std::nullopt,
                                                           std::nullopt};
    EXPECT_EQ(decoded, expected);
    // Positions after each step: 1 byte, then 2, a bad one, then 4, and the truncated pair taken
    // singly.
    EXPECT_EQ(positions, (std::vector<std::size_t>{1, 3, 4, 8, 9, 10}));
}

TEST(Utf8, EncodeRoundTripsAtEveryLengthBoundary) {
    // The last code of each length next to the first of the following one: 0x7F takes one byte,
    // 0x80 two, 0x800 three, 0x10000 four.
    for (char32_t code : {U'\0', char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800}, char32_t{0xFFFF},
                          char32_t{0x10000}, char32_t{0x10FFFF}}) {
        const std::string bytes = utf8::encode(code);
        std::size_t pos = 0;
        EXPECT_EQ(utf8::decode_next(bytes, pos), code) << static_cast<std::uint32_t>(code);
        // For code 0 this asks for a string of one zero byte, not an empty one.
        EXPECT_EQ(pos, bytes.size());
    }
}

TEST(Utf8, CaseMappingKeepsBadBytesAndOverlongForms) {
    EXPECT_EQ(utf8::to_lower("\xc3\x89" "COLE \xce\xa3"), "\xc3\xa9" "cole \xcf\x83");
    // The sharp s stays as it is and is not widened to "SS".
    EXPECT_EQ(utf8::to_upper("stra\xc3\x9f" "e \xc3\xa9"), "STRA\xc3\x9f" "E \xc3\x89");
    // An overlong 'A' is not a character: its bytes stay as they are.
    EXPECT_EQ(utf8::to_lower("\xc1\x81" "B\xff"), "\xc1\x81" "b\xff");
    EXPECT_EQ(utf8::replace_invalid("a\xff", utf8::replacement_character), "a\xef\xbf\xbd");
}

}  // namespace
}  // namespace tavik
