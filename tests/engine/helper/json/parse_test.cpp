#include "helper/json/parse.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace tavik::json {
namespace {

// A text that parses gives "<parsed>", which no expected error equals. With the default options a
// repeated key is an error.
std::string error_of(std::string_view text, ParseOptions options = {}) {
    auto value = parse(text, options);
    return value ? std::string("<parsed>") : value.error().message();
}

// Opens the given number of levels and closes them all again, with nothing inside.
std::string nested(std::size_t levels, std::string_view open, std::string_view close) {
    std::string text;
    for (std::size_t i = 0; i < levels; ++i) text += open;
    for (std::size_t i = 0; i < levels; ++i) text += close;
    return text;
}

TEST(JsonParse, RejectedDocumentsNameKindPathAndPosition) {
    struct Case {
        std::string_view text;
        std::string_view error;
    };
    // A repeated key is reported at its second appearance, with the path of the object that holds
    // it; at the root there is no path. A number ends only when the next character is read, so
    // `[1e400]` overflows at column 7, the bracket. Empty text has no character to point at and
    // gives column 0.
    const Case cases[] = {
        {R"({"a": 1, "a": 2})", "duplicate field `a` at line 1 column 12"},
        {"{\n  \"x\": {\"k\": [1, {\"b\": 1,\n \"b\": 2}]}\n}", "duplicate field `b` in `x.k[1]` at line 3 column 4"},
        {R"({"a": 1} x)", "trailing characters at line 1 column 10"},
        {"[1, 2]\n]", "trailing characters at line 2 column 1"},
        {"5 5", "trailing characters at line 1 column 3"},
        {R"([1, 2,])", "syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal at line 1 column 7"},
        {"{\"a\": 1 // note\n}", "syntax error while parsing object - invalid literal; last read: '1 /'; expected '}' at line 1 column 9"},
        {R"({"a": tru})", "syntax error while parsing value - invalid literal; last read: '\"a\": tru}' in `a` at line 1 column 10"},
        {"", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at line 1 column 0"},
        {R"({"a": [1, 2)", "syntax error while parsing array - unexpected end of input; expected ']' in `a` at line 1 column 11"},
        {"[1e400]", "number overflow parsing '1e400' at line 1 column 7"},
        {"\"a\xff\"", "syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"a\xff' at line 1 column 3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(c.text), c.error) << c.text;
    }
}

TEST(JsonParse, NestingStopsAt127OpenLevels) {
    // The limit from both sides: 127 levels pass, and the 128th opening bracket is the one
    // refused, at column 128.
    EXPECT_TRUE(parse(nested(127, "[", "]")).ok());
    std::string arrays = error_of(nested(128, "[", "]"));
    // Only the start and end are compared, as the path between them repeats [0] for each level.
    EXPECT_TRUE(arrays.starts_with("recursion limit exceeded in `[0][0][0]")) << arrays;
    EXPECT_TRUE(arrays.ends_with("[0]` at line 1 column 128")) << arrays;

    std::string objects;
    for (int i = 0; i < 127; ++i) objects += "{\"k\":";
    objects += "1";
    for (int i = 0; i < 127; ++i) objects += "}";
    ASSERT_TRUE(parse(objects).ok());
    // The 127 objects parse on their own; the surrounding array makes the innermost one level 128.
    std::string deeper = "[" + objects + "]";
    std::string error = error_of(deeper);
    EXPECT_TRUE(error.starts_with("recursion limit exceeded in `[0].k.k")) << error;
    // After the outer bracket come 126 complete openings of 5 characters each, so the refused
    // brace is at 1 + 126 × 5 + 1 = 632.
    EXPECT_TRUE(error.ends_with("at line 1 column 632")) << error;
}

TEST(JsonParse, NumbersKeepTheirKind) {
    auto value = parse(R"([0, -1, 18446744073709551615, -9223372036854775808, 1.5, -0.0, 2.0, 18446744073709551616, 1e2])");
    ASSERT_TRUE(value.ok()) << value.error().message();
    const Array& a = *value->as_array();
    // A whole number without a sign is UInt and a negative one Int, so code that switches on the
    // type has to handle both.
    EXPECT_EQ(a[0].type(), Type::UInt);
    EXPECT_EQ(a[1].type(), Type::Int);
    EXPECT_EQ(a[1].as_i64(), -1);
    EXPECT_EQ(a[2].as_u64(), std::numeric_limits<std::uint64_t>::max());
    // The value does not fit an i64, and the answer is empty rather than wrapped round to −1.
    EXPECT_EQ(a[2].as_i64(), std::nullopt);
    EXPECT_EQ(a[3].as_i64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(a[4].type(), Type::Float);
    EXPECT_TRUE(std::signbit(*a[5].as_f64()));
    EXPECT_EQ(a[6].type(), Type::Float);  // 2.0 stays a float, never equal to the integer 2
    EXPECT_NE(a[6], Value(2));
    EXPECT_EQ(a[7].type(), Type::Float);  // beyond u64: a float, as every reader of JSON does
    // An exponent makes a float even where the value, 100, is whole.
    EXPECT_EQ(a[8].type(), Type::Float);

    // An integer cannot hold the sign of −0, so it becomes a float while plain 0 stays an integer.
    // The last one ends at a line break instead of a comma.
    auto zeros = parse("[-0, 0, -0\n]");
    ASSERT_TRUE(zeros.ok());
    const Array& z = *zeros->as_array();
    EXPECT_EQ(z[0].type(), Type::Float);
    EXPECT_TRUE(std::signbit(*z[0].as_f64()));
    EXPECT_EQ(z[1], Value(0));
    EXPECT_TRUE(std::signbit(*z[2].as_f64()));
}

TEST(JsonParse, ObjectsKeepTextOrderAndValuesTheirPositions) {
    auto value = parse("{\n  \"zeta\": 1,\n  \"alpha\": [true, \"x\"],\n  \"mid\": null\n}");
    ASSERT_TRUE(value.ok());
    const Object& o = *value->as_object();
    std::vector<std::string> keys;
    for (const Member& m : o) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(value->position(), (Position{1, 1}));
    // The closing quote of "zeta": two spaces, then six characters, gives column 8.
    EXPECT_EQ(o.members()[0].key_position, (Position{2, 8}));
    EXPECT_EQ(o.find("zeta")->position(), (Position{2, 11}));
    EXPECT_EQ(o.find("alpha")->position(), (Position{3, 12}));
    // The last letter of true, in columns 13 to 16.
    EXPECT_EQ((*o.find("alpha")->as_array())[0].position(), (Position{3, 16}));
    EXPECT_EQ((*o.find("alpha")->as_array())[1].position(), (Position{3, 21}));
    EXPECT_EQ(o.find("mid")->position(), (Position{4, 13}));
}

TEST(JsonParse, KeptDuplicatesAreAllThereAndTheLastIsFound) {
    EXPECT_EQ(error_of(R"({"a": 1, "a": 2})", {.duplicate_keys = DuplicateKeys::Keep}), "<parsed>");
    auto value = parse(R"({"a": 1, "b": 0, "a": 2})", {.duplicate_keys = DuplicateKeys::Keep});
    ASSERT_TRUE(value.ok());
    // Both entries for a are counted, while find returns the later one.
    EXPECT_EQ(value->as_object()->size(), 3u);
    EXPECT_EQ(*value->as_object()->find("a"), Value(2));
}

TEST(JsonParse, DuplicatesInLargeObjectsAreFound) {
    std::string text = "{";
    // Each member ends with a comma, so the text is only complete once a caller adds a last
    // member.
    for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    // The same text with a new key parses, so the failure below comes from the repeated k3 alone.
    EXPECT_TRUE(parse(text + "\"last\": 0}").ok());
    EXPECT_TRUE(error_of(text + "\"k3\": 0}").starts_with("duplicate field `k3` at line 1"));
}

// A damaged text gives what it held whole before the fault: containers closed
// there, a cut number, a key without its value and a half string left out.
TEST(JsonParse, APrefixKeepsTheWholeElementsBeforeTheFault) {
    struct Case {
        std::string_view text;
        Value value;
        // How many containers were still unclosed at the fault: in `{"a": [1, 2` both the object
        // and the array, so 2.
        std::size_t open;
    };
    // A number directly at the cut might have had more digits, so `[1, 2` keeps only 1, while a
    // space after the 2 shows that it was complete. Trailing characters after a closed document
    // cost nothing: the value is whole and open is 0.
    const Case cases[] = {
        {R"({"a": [1, 2], "b": {"c": 12)", Value(Object{{"a", Array{1, 2}}, {"b", Object{}}}), 2},
        {R"({"a": [1, 2], "b": {"c": 12})", Value(Object{{"a", Array{1, 2}}, {"b", Object{{"c", 12}}}}), 1},
        {R"({"a": [1, 2)", Value(Object{{"a", Array{1}}}), 2},
        {R"({"a": [1, 2 )", Value(Object{{"a", Array{1, 2}}}), 2},
        {R"({"a": "tex)", Value(Object{}), 1},
        {R"({"a": 1, "b")", Value(Object{{"a", 1}}), 1},
        {R"([true, {"x": null}, [)", Value(Array{true, Object{{"x", Value()}}, Array{}}), 2},
        {R"({"a": 1} x)", Value(Object{{"a", 1}}), 0},
        {"", Value(), 0},
    };
    for (const Case& c : cases) {
        // Adds the text to each failure message of this round.
        SCOPED_TRACE(c.text);
        const Prefix prefix = parse_prefix(c.text);
        // The error comes along with the partial value, so a caller has to look at it to tell a
        // damaged text from a whole one.
        EXPECT_TRUE(prefix.error.has_value());
        EXPECT_EQ(prefix.value, c.value);
        EXPECT_EQ(prefix.open, c.open);
    }
    // A whole text is parse's value, a number at its end included.
    const Prefix whole = parse_prefix("[1, 25]");
    EXPECT_FALSE(whole.error.has_value());
    EXPECT_EQ(whole.value, Value(Array{1, 25}));
    // Outside any container the end of the text completes the number.
    EXPECT_EQ(parse_prefix("25").value, Value(25));
}

}  // namespace
}  // namespace tavik::json
