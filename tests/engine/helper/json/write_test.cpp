/*
 * Checks the text made from JSON values and, where it matters, that the parser turns it back into
 * the same value. Numbers, layout, key order and escapes are compared character by character.
 * Input that could not be read again, such as NaN, broken UTF-8 or too deep nesting, must give an
 * error with the path to the culprit.
 */
#include "helper/json/write.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "helper/json/parse.hpp"

namespace tavik::json {
namespace {

// Puts a failure into the returned string as well, so an unexpected error shows its message in the
// failed comparison.
std::string compact(const Value& value) {
    auto text = to_text(value, {.pretty = false});
    return text ? *text : "<error> " + text.error().message();
}

TEST(JsonWrite, NumbersAreShortestTextThatReadsBack) {
    struct Case {
        Value value;
        std::string_view text;
    };
    // A float always keeps a mark of its kind: 2.0 is written `2.0`, because `2` would read back
    // as an integer. The two integer limits must come out digit for digit, which a detour through
    // a double could not do.
    const Case cases[] = {
        {Value(1.6f), "1.600000023841858"},  // an f32 widened keeps every digit of its double
        {Value(0.35f), "0.3499999940395355"},
        {Value(0.1), "0.1"},
        {Value(0.05), "0.05"},
        {Value(2.0), "2.0"},
        {Value(0.0), "0.0"},
        {Value(-0.0), "-0.0"},
        {Value(240.0f), "240.0"},
        {Value(1e300), "1e+300"},
        {Value(5e-324), "5e-324"},
        {Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Value(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {Value(-1), "-1"},
        {Value(7u), "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compact(c.value), c.text);
        auto back = parse(c.text);
        ASSERT_TRUE(back.ok()) << c.text;
        EXPECT_EQ(*back, c.value) << c.text;  // same number and same kind
        // IEEE comparison holds -0.0 equal to 0.0, so the sign is compared separately. The
        // condition limits the dereference of `d` to float values.
        if (auto d = c.value.as_f64(); c.value.type() == Type::Float) {
            EXPECT_EQ(std::signbit(*back->as_f64()), std::signbit(*d)) << c.text;
        }
    }
}

TEST(JsonWrite, PrettyAndCompactLayouts) {
    Value value = Object{{"name", "a\"b\\c\n\x01"}, {"list", Array{1, Array{}, Object{}}}, {"empty", Object{}}, {"on", true}};
    EXPECT_EQ(compact(value), R"({"name":"a\"b\\c\n\u0001","list":[1,[],{}],"empty":{},"on":true})");
    auto pretty = to_text(value);
    ASSERT_TRUE(pretty.ok());
    EXPECT_EQ(*pretty,
              "{\n"
              "  \"name\": \"a\\\"b\\\\c\\n\\u0001\",\n"
              "  \"list\": [\n"
              "    1,\n"
              "    [],\n"
              "    {}\n"
              "  ],\n"
              "  \"empty\": {},\n"
              "  \"on\": true\n"
              "}");
}

TEST(JsonWrite, KeyOrderIsKeptOrSortedByByte) {
    Value value = Object{{"name", 1}, {"pbrMetallicRoughness", Object{{"z", 1}, {"a", 2}}}, {"doubleSided", true}, {"Zed", 0}};
    EXPECT_EQ(compact(value), R"({"name":1,"pbrMetallicRoughness":{"z":1,"a":2},"doubleSided":true,"Zed":0})");
    // Sorting reaches nested objects too. Byte order puts capitals first: `Z` is 0x5a and `d` is
    // 0x64.
    auto sorted = to_text(value, {.pretty = false, .sort_keys = true});
    ASSERT_TRUE(sorted.ok());
    EXPECT_EQ(*sorted, R"({"Zed":0,"doubleSided":true,"name":1,"pbrMetallicRoughness":{"a":2,"z":1}})");
}

TEST(JsonWrite, RefusesWhatAReaderWouldRejectNamingTheField) {
    struct Case {
        Value value;
        std::string_view error;
    };
    // A bad value at the top level has no path, so its message ends without an `in` part. Array
    // positions appear as indices, counted from 0.
    const Case cases[] = {
        {Object{{"audio", Object{{"volume", std::nan("")}}}},
         "invalid value: floating point `NaN`, expected a finite number in `audio.volume`"},
        {Object{{"objects", Array{Object{}, Object{{"position", Array{0.0f, INFINITY, 0.0f}}}}}},
         "invalid value: floating point `inf`, expected a finite number in `objects[1].position[1]`"},
        {Value(-INFINITY), "invalid value: floating point `-inf`, expected a finite number"},
        {Object{{"name", "caf\xe9"}},
         "invalid value: string with a byte 0xe9 that is not UTF-8, expected a UTF-8 string in `name`"},
        {Array{"\xed\xa0\x80"},  // an encoded surrogate
         "invalid value: string with a byte 0xed that is not UTF-8, expected a UTF-8 string in `[0]`"},
    };
    for (const Case& c : cases) {
        auto text = to_text(c.value);
        ASSERT_FALSE(text.ok()) << c.error;
        EXPECT_EQ(text.error().message(), c.error);
    }
    EXPECT_EQ(compact(Value("gr\xc3\xbc\xc3\x9f \xf0\x9f\x9a\x97")), "\"gr\xc3\xbc\xc3\x9f \xf0\x9f\x9a\x97\"");
}

TEST(JsonWrite, NestingBeyondWhatReadsBackIsRefused) {
    // The empty array is level 1 and the loop wraps it 126 times, giving 127 levels, the deepest
    // that both writer and parser accept. One more wrap makes 128 and is refused.
    Value deep = Array{};
    for (int i = 1; i < 127; ++i) deep = Array{deep};
    auto text = to_text(deep, {.pretty = false});
    ASSERT_TRUE(text.ok());
    EXPECT_TRUE(parse(*text).ok());
    auto deeper = to_text(Array{deep});
    ASSERT_FALSE(deeper.ok());
    // The path has an index for each level passed, so only its beginning is compared.
    EXPECT_TRUE(deeper.error().message().starts_with("recursion limit exceeded in `[0][0]"));
}

TEST(JsonWrite, ParsedDocumentsWriteBackUnchanged) {
    // Already in the default pretty layout with two spaces per level, so the output must match
    // byte for byte. The build number is the largest unsigned 64-bit value.
    const std::string_view text =
        "{\n  \"scenes\": [\n    {\n      \"path\": \"a.scene\",\n      \"active\": true\n    }\n  ],\n"
        "  \"gravity\": [\n    0.0,\n    -9.81,\n    0.0\n  ],\n  \"build\": 18446744073709551615,\n"
        "  \"offset\": -3,\n  \"note\": null\n}";
    auto value = parse(text);
    ASSERT_TRUE(value.ok());
    auto written = to_text(*value);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written, text);
}

}  // namespace
}  // namespace tavik::json
