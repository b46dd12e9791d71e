/*
 * Checks how JSON becomes typed C++ values and back, from scalars and enums to containers and GLM
 * types. parse_as goes from text to a type in one step, read starts from a value already parsed,
 * and to_value goes the other way. Failures are compared by their full message, so the wording,
 * the element path and the text position are all part of what is pinned.
 */
#include "helper/json/codec.hpp"

#include <cfloat>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"

namespace tavik {
// The enumerators count up from 0 without gaps, so each value can serve as an index into the names
// below.
enum class CaptureMode { Always, Fullscreen, Never };
}  // namespace tavik

template <>
struct tavik::json::EnumNames<tavik::CaptureMode> {
    // Appears in messages, as in "expected enum CaptureMode".
    static constexpr std::string_view type = "CaptureMode";
    // Must keep the enumerators' order: entry 2 is the text for Never. Error messages list the
    // names in this order too.
    static constexpr std::array<std::string_view, 3> names{"Always", "Fullscreen", "Never"};
};

namespace tavik::json {
namespace {

template <typename T>
std::string error_of(std::string_view text) {
    // A successful read gives "<read>", so a case that wrongly succeeds shows up as a plain text
    // mismatch.
    auto value = parse_as<T>(text);
    return value ? std::string("<read>") : value.error().message();
}

TEST(JsonCodec, ScalarsAreCheckedNotConverted) {
    struct Case {
        // Owns its text, because error_of returns a temporary string that a view would outlive.
        std::string error;
        std::string_view expected;
    };
    // A scalar's position is its last character, so `-129` reports column 4, while a list or
    // object reports its opening bracket. 1.0 is refused for an integer although it is whole.
    // 18446744073709551616 is one above the u64 range and already parsed as a float, so it fails
    // by type and not by value.
    const Case cases[] = {
        {error_of<std::uint32_t>("-1"), "invalid value: integer `-1`, expected u32 at line 1 column 2"},
        {error_of<std::uint32_t>("4294967296"), "invalid value: integer `4294967296`, expected u32 at line 1 column 10"},
        {error_of<std::uint32_t>("1.5"), "invalid type: floating point `1.5`, expected u32 at line 1 column 3"},
        {error_of<std::uint32_t>("1.0"), "invalid type: floating point `1.0`, expected u32 at line 1 column 3"},
        {error_of<std::int8_t>("-129"), "invalid value: integer `-129`, expected i8 at line 1 column 4"},
        {error_of<std::int64_t>("9223372036854775808"), "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 19"},
        {error_of<std::uint64_t>("18446744073709551616"), "invalid type: floating point `18446744073709551616.0`, expected u64 at line 1 column 20"},
        {error_of<float>("\"a\""), "invalid type: string \"a\", expected f32 at line 1 column 3"},
        {error_of<float>("null"), "invalid type: unit value, expected f32 at line 1 column 4"},
        {error_of<float>("1e39"), "invalid value: floating point `1e+39`, expected f32 at line 1 column 4"},
        {error_of<double>("true"), "invalid type: boolean `true`, expected f64 at line 1 column 4"},
        {error_of<bool>("1"), "invalid type: integer `1`, expected a boolean at line 1 column 1"},
        {error_of<std::string>("[]"), "invalid type: sequence, expected a string at line 1 column 1"},
        {error_of<std::string>("{}"), "invalid type: map, expected a string at line 1 column 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.error, c.expected);

    EXPECT_EQ(*parse_as<std::uint32_t>("4294967295"), 4294967295u);
    EXPECT_EQ(*parse_as<std::int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(*parse_as<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    // The text is 1.6f widened to double, and narrowing it gives the same float back.
    EXPECT_EQ(*parse_as<float>("1.600000023841858"), 1.6f);
    EXPECT_EQ(*parse_as<float>("7"), 7.0f);  // a float field takes any number
    // As a double this text lies slightly above FLT_MAX, so a range check made before rounding to
    // float would refuse it.
    EXPECT_EQ(*parse_as<float>("3.4028235e38"), FLT_MAX);  // rounds to the largest float, not infinity
    EXPECT_EQ(*parse_as<float>("-3.4028235e38"), -FLT_MAX);
    // 2^64 − 1 has no exact double; the text and the literal both round to 2^64.
    EXPECT_EQ(*parse_as<double>("18446744073709551615"), 18446744073709551615.0);
}

TEST(JsonCodec, F32SurvivesTheRoundTripThroughItsWidenedText) {
    // Includes the smallest subnormal, the largest float and negative zero, where widening or
    // printing could lose something.
    for (float f : {1.6f, 0.1f, 0.35f, 1e-45f, FLT_MAX, -0.0f, 3.0f, 123456.789f}) {
        auto text = to_text(to_value(f));
        ASSERT_TRUE(text.ok());
        auto back = parse_as<float>(*text);
        ASSERT_TRUE(back.ok()) << *text;
        // Bits are compared because −0.0f == 0.0f would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(f)) << *text;
    }
}

TEST(JsonCodec, EnumsByName) {
    EXPECT_EQ(*parse_as<CaptureMode>(R"("Never")"), CaptureMode::Never);
    // An object with the name as its single key and null as its value means the same as the bare
    // name, which is the form to_value writes.
    EXPECT_EQ(*parse_as<CaptureMode>(R"({"Never": null})"), CaptureMode::Never);
    EXPECT_EQ(to_value(CaptureMode::Fullscreen), Value("Fullscreen"));

    EXPECT_EQ(error_of<CaptureMode>(R"("never")"),
              "unknown variant `never`, expected one of `Always`, `Fullscreen`, `Never` at line 1 column 7");
    EXPECT_EQ(error_of<CaptureMode>("{\n \"Sometimes\": null}"),
              "unknown variant `Sometimes`, expected one of `Always`, `Fullscreen`, `Never` at line 2 column 12");
    EXPECT_EQ(error_of<CaptureMode>(R"({"Never": 5})"), "invalid type: integer `5`, expected unit in `Never` at line 1 column 11");
    // Both names are known, but two keys leave the choice open, so the object itself is refused.
    EXPECT_EQ(error_of<CaptureMode>(R"({"Never": null, "Always": null})"),
              "invalid value: map, expected map with a single key at line 1 column 1");
    // Never has the value 2, yet a number is not accepted in place of a name.
    EXPECT_EQ(error_of<CaptureMode>("2"), "invalid type: integer `2`, expected enum CaptureMode at line 1 column 1");
}

TEST(JsonCodec, DataVariantsAreExternallyTagged) {
    // A small sum type read and written the way every enum with data is.
    const std::array<std::string_view, 2> names{"Key", "Axis"};
    auto value = parse(R"([{"Axis": ["LeftStickX", "Negative"]}, "Key", {"Key": "A"}])");
    ASSERT_TRUE(value.ok());
    Cursor root(*value);
    const Array& items = *value->as_array();

    // The child cursor carries its index, which is how later messages get their path.
    auto axis = read_variant(root.child(std::size_t{0}, items[0]), "Source", names);
    ASSERT_TRUE(axis.ok());
    EXPECT_EQ(axis->index, 1u);
    EXPECT_EQ((read<std::pair<std::string, std::string>>(*axis->payload)->second), "Negative");

    Cursor bare = root.child(std::size_t{1}, items[1]);
    auto key = read_variant(bare, "Source", names);
    ASSERT_TRUE(key.ok());
    // A null payload marks a bare name, so it has to be checked before it is dereferenced. A
    // caller whose variant needs data reports the lack with expected_payload.
    EXPECT_EQ(key->payload, nullptr);
    EXPECT_EQ(expected_payload(bare, "newtype variant").message(),
              "invalid type: unit variant, expected newtype variant in `[1]` at line 1 column 44");

    // items[2] was read from text and the other value built in code, yet they are equal: values
    // compare by content.
    EXPECT_EQ(variant_value("Key", "A"), items[2]);
    // Two names are joined by "or"; the three of CaptureMode are listed after "one of".
    EXPECT_EQ(expected_names(std::array<std::string_view, 2>{"Pre", "Post"}), "`Pre` or `Post`");
}

TEST(JsonCodec, ContainersReportTheFailingElementPath) {
    using Map = std::map<std::string, std::vector<std::array<float, 3>>>;
    // The path names the innermost element, here the second number of the second array under b.
    EXPECT_EQ(error_of<Map>(R"({"a": [[1, 2, 3]], "b": [[1, 2, 3], [1, "x", 3]]})"),
              "invalid type: string \"x\", expected f32 in `b[1][1]` at line 1 column 43");
    // A wrong length is reported at the array itself, by its opening bracket in column 8, and too
    // few and too many elements are worded differently.
    EXPECT_EQ(error_of<Map>(R"({"a": [[1, 2]]})"), "invalid length 2, expected an array of length 3 in `a[0]` at line 1 column 8");
    EXPECT_EQ(error_of<Map>(R"({"a": [[1, 2, 3, 4]]})"), "invalid length 4, expected fewer elements in array in `a[0]` at line 1 column 8");
    EXPECT_EQ(error_of<std::vector<int>>("null"), "invalid type: unit value, expected a sequence at line 1 column 4");
    EXPECT_EQ((error_of<std::pair<int, std::string>>("[1]")), "invalid length 1, expected a tuple of size 2 at line 1 column 1");
    EXPECT_EQ((error_of<std::pair<int, std::string>>("[1, \"a\", 2]")), "invalid length 3, expected fewer elements in array at line 1 column 1");

    // The repeated 3 is dropped silently, since a set holds it once.
    EXPECT_EQ(*parse_as<std::set<std::uint64_t>>("[3, 1, 3, 2]"), (std::set<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(to_value(std::set<std::string>{"b", "a"}), Value(Array{"a", "b"}));
    EXPECT_EQ(*parse_as<std::optional<int>>("null"), std::nullopt);
    EXPECT_EQ(to_value(std::optional<int>()), Value());

    // A repeated key kept by the parser: the map takes the last one.
    auto kept = parse(R"({"t": 1, "t": 2})", {.duplicate_keys = DuplicateKeys::Keep});
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ((read<std::map<std::string, int>>(*kept)->at("t")), 2);

    // The keys come out in alphabetical order, so the text does not depend on the hash table's
    // order.
    std::unordered_map<std::string, int> unordered{{"z", 1}, {"a", 2}, {"m", 3}};
    EXPECT_EQ(*to_text(to_value(unordered), {.pretty = false}), R"({"a":2,"m":3,"z":1})");
}

TEST(JsonCodec, GlmVectorsQuaternionsAndMatrices) {
    EXPECT_EQ(*parse_as<glm::vec3>("[1, 2.5, -3]"), glm::vec3(1.0f, 2.5f, -3.0f));
    // JSON order is x, y, z, w, whereas glm::quat's constructor takes w first by default. Passing
    // the numbers straight through would put 0.1 into w.
    glm::quat q = *parse_as<glm::quat>("[0.1, 0.2, 0.3, 0.9]");
    EXPECT_EQ(q.x, 0.1f);
    EXPECT_EQ(q.w, 0.9f);
    EXPECT_EQ(to_value(q), Value(Array{0.1f, 0.2f, 0.3f, 0.9f}));
    EXPECT_EQ(error_of<glm::vec2>("[1]"), "invalid length 1, expected an array of length 2 at line 1 column 1");

    glm::mat4 m(1.0f);
    m[3] = glm::vec4(5.0f, 6.0f, 7.0f, 1.0f);  // translation lives in the last column
    Value written = to_value(m);
    // The matrix is one flat list, column by column: column 3, row 0 is element 3 × 4 + 0 = 12.
    EXPECT_EQ((*written.as_array())[12], Value(5.0f));
    EXPECT_EQ(*read<glm::mat4>(written), m);
}

}  // namespace
}  // namespace tavik::json
