// Transformation and TransformationAnimation records: key order, optional
// values, value forms and the reader's failures.

#include "state/scene/components/transformation_json.hpp"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"
#include "state/scene/camera_controller/path_controller_json.hpp"
#include "state/scene/components/transformation_animation_json.hpp"

namespace tavik {
namespace {

// The stored form of a component's base, shared by the component texts below. Its length counts in
// expected columns: with 41 characters before it and 8 for `,"data":` after its 107, a value of
// `data` starts at column 157.
constexpr std::string_view base_text =
    R"({"uuid":"u","is_enabled":true,"name":"t","info":null,"extras":{},"tags":{},"from_file":false,"export":true})";

// The result is dereferenced without a check, so pass only values that can be written; a
// non-finite float makes to_text fail.
std::string compact(const json::Value& value) { return *json::to_text(value, {.pretty = false}); }

// A successful read gives "<read>", which matches no expected message, so a text that is wrongly
// accepted shows up as a plain mismatch. Duplicate keys are kept at parsing so that the record
// reader is the one that meets them.
template <typename T>
std::string error_of(std::string_view text) {
    auto read = json::parse_as<T>(text, {.duplicate_keys = json::DuplicateKeys::Keep});
    return read ? std::string("<read>") : read.error().message();
}

// Goes through read_component, so the text needs its "type" and "base" as well as the data. Syntax
// errors and record errors come back the same way, as a message.
std::string component_error(std::string_view text) {
    auto value = json::parse(text, {.duplicate_keys = json::DuplicateKeys::Keep});
    if (!value) return value.error().message();
    auto item = component_json::read_component(*value);
    return item ? std::string("<read>") : item.error().message();
}

// Seven of the record's twelve keys; the five left out are the optional ones. The tests edit this
// text by searching for exact pieces and compare error columns, so reordering keys or adding
// spaces breaks them.
constexpr std::string_view minimal_data =
    R"({"parent_inheritance":true,"transform_vectors":true,"position":[1,2,3],"rotation":[0,0,0],)"
    R"("scale":[1,1,1],"animation_weight":0,"trans":[1,0,0,0,0,1,0,0,0,0,1,0,5,6,7,1]})";

// Whole numbers are read into float fields and written back as 1.0, so the output differs from the
// input in number form as well as in the added nulls.
TEST(TransformationJson, DataWritesEveryKeyInOrderAbsentOnesAsNull) {
    auto data = json::parse_as<TransformationData>(minimal_data);
    ASSERT_TRUE(data.ok()) << data.error().message();
    EXPECT_EQ(data->trans[3], glm::vec4(5, 6, 7, 1));  // column by column: the translation is the last column
    EXPECT_FALSE(data->rotation_quat);
    EXPECT_FALSE(data->animation_override);  // a zero weight and absent values make no override
    EXPECT_EQ(compact(json::to_value(*data)),
              R"({"parent_inheritance":true,"transform_vectors":true,"position":[1.0,2.0,3.0],"rotation":[0.0,0.0,0.0],)"
              R"("rotation_quat":null,"scale":[1.0,1.0,1.0],"animation_weight":0.0,"animation_update_frame":null,)"
              R"("animation_position":null,"animation_rotation_quat":null,"animation_scale":null,)"
              R"("trans":[1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,5.0,6.0,7.0,1.0]})");

    // Position 1 is just after the opening brace, so the key is read out of its written order,
    // ahead of `parent_inheritance`.
    auto quat = json::parse_as<TransformationData>(std::string(minimal_data).insert(1, R"("rotation_quat":[0,0,0.6,0.8],)"));
    ASSERT_TRUE(quat.ok());
    EXPECT_EQ(quat->rotation_quat->w, 0.8f);  // w stands last in files
    EXPECT_EQ(quat->rotation_quat->z, 0.6f);
}

// The animation override is made only by values a missing one would not give,
// and each such value is written back as it was read.
TEST(TransformationJson, AnimationValuesMakeTheOverrideAndWriteBack) {
    struct Case {
        std::string_view replace, by;
        std::string_view written;
    };
    // Replacing "{" with "{" plus a key inserts that key at the front. The weight row edits the
    // existing key instead, since inserting it would give the text two weights.
    const Case cases[] = {
        {"{", R"({"animation_position":[1,2,3],)", R"("animation_position":[1.0,2.0,3.0])"},
        {"{", R"({"animation_update_frame":7,)", R"("animation_update_frame":7)"},
        {"{", R"({"animation_rotation_quat":[0,0,0.5,1],)", R"("animation_rotation_quat":[0.0,0.0,0.5,1.0])"},
        {R"("animation_weight":0)", R"("animation_weight":0.5)", R"("animation_weight":0.5)"},
    };
    for (const Case& c : cases) {
        std::string text(minimal_data);
        // find gives the first match, which for "{" is the record's own opening brace.
        text.replace(text.find(c.replace), c.replace.size(), c.by);
        auto data = json::parse_as<TransformationData>(text);
        ASSERT_TRUE(data.ok()) << c.by << ": " << data.error().message();
        EXPECT_TRUE(data->animation_override) << c.by;
        EXPECT_NE(compact(json::to_value(*data)).find(c.written), std::string::npos) << c.by;
    }
}

// Columns count from 1. A wrong scalar is reported at its last character, an array of the wrong
// length at its opening bracket, and a missing field at the start of the record.
TEST(TransformationJson, ReaderFailures) {
    // The piece to replace must occur in minimal_data: a failed find gives npos, and replace then
    // throws std::out_of_range.
    auto with = [](std::string_view replace, std::string_view by) {
        std::string text(minimal_data);
        text.replace(text.find(replace), replace.size(), by);
        return text;
    };
    struct Case {
        std::string text;
        std::string_view expected;
    };
    // The second row drops both `position` and `scale`, and the earlier key in the record is the
    // one named. `[1,2,3]` opens at column 64, after 63 characters; four values there are reported
    // as length 3, not 4. In `-1`, at columns 153 and 154, the last digit gives the column. The
    // unknown key `x` in the first row causes no error of its own.
    const Case cases[] = {
        {with(R"("trans":[1,0,0,0,0,1,0,0,0,0,1,0,5,6,7,1])", R"("x":0)"), "missing field `trans` at line 1 column 1"},
        {with(R"("position":[1,2,3],"rotation":[0,0,0],"scale":[1,1,1],)", R"("rotation":[0,0,0],)"),
         "missing field `position` at line 1 column 1"},
        {with("[1,2,3]", "[1,2]"), "invalid length 2, expected a matrix array in `position` at line 1 column 64"},
        {with("[1,2,3]", "[1,2,3,4]"), "invalid length 3, expected a matrix array in `position` at line 1 column 64"},
        {with(R"("animation_weight":0)", R"("animation_weight":0,"animation_update_frame":-1)"),
         "invalid value: integer `-1`, expected u64 in `animation_update_frame` at line 1 column 154"},
        {"[true]", "invalid length 1, expected struct TransformationData with 12 elements at line 1 column 1"},
        {"5", "invalid type: integer `5`, expected struct TransformationData at line 1 column 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of<TransformationData>(c.text), c.expected) << c.text;
}

// The four lock flags must be present in the text, unlike the optional data values, which may be
// left out. The text also carries an unknown key, which the reader accepts.
TEST(TransformationJson, ComponentHasNoDefaultForItsLocks) {
    std::string full = std::string(R"({"type":"Transformation","base":)") + std::string(base_text) + R"(,"data":)" +
                       std::string(minimal_data) +
                       R"(,"ui_lock_translation":false,"ui_lock_rotation":true,"ui_lock_rotation_quat":false,"ui_lock_scale":true,"comment":1})";
    auto value = json::parse(full);
    ASSERT_TRUE(value.ok());
    auto item = component_json::read_component(*value);
    ASSERT_TRUE(item.ok()) << item.error().message();
    auto written = component_json::write_component(*item->read());
    ASSERT_TRUE(written.ok());
    std::string text = compact(*written);
    EXPECT_EQ(text.find("comment"), std::string::npos);  // unknown keys do not survive a write
    // 33 is the length of the expected prefix, up to and including the brace that opens the base.
    EXPECT_EQ(text.substr(0, 33), R"({"type":"Transformation","base":{)");
    // The closing brace belongs to the match: it shows that `ui_lock_scale` is the last key
    // written.
    EXPECT_NE(text.find(R"("ui_lock_rotation":true,"ui_lock_rotation_quat":false,"ui_lock_scale":true})"),
              std::string::npos);

    std::string without = full;
    // 30 characters cover the key with its quotes, the colon, `false` and the comma, so the text
    // stays valid JSON.
    without.erase(without.find(R"("ui_lock_rotation_quat":false,)"), 30);
    EXPECT_EQ(component_error(without), "missing field `ui_lock_rotation_quat` at line 1 column 1");
    // Inserting before the final brace puts the second `ui_lock_scale` at the end of the record.
    std::string twice = full;
    twice.insert(twice.size() - 1, R"(,"ui_lock_scale":false)");
    // The inserted text is 22 characters long, so size minus 22 is the old length and also the
    // column of its comma. The quoted key is the next 15 characters, which makes the reported
    // column that of the key's closing quote.
    EXPECT_EQ(component_error(twice), "duplicate field `ui_lock_scale` at line 1 column " +
                                          std::to_string(twice.size() - 22 + 15));
}

TEST(TransformationJson, RandomFiniteValuesRoundTripThroughText) {
    // A fixed seed gives the same engine output on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> number(-1e6f, 1e6f);
    for (int round = 0; round < 50; ++round) {
        TransformationData d;
        d.parent_inheritance = round % 2 == 0;
        d.position = {number(random), number(random), number(random)};
        d.rotation = {number(random), number(random), number(random)};
        // The optional values come and go with periods 3, 4 and 5: round 0 has all of them, rounds
        // 1 and 2 have none, and later rounds mix them.
        if (round % 3 == 0) d.rotation_quat = glm::quat(number(random), number(random), number(random), number(random));
        d.scale = {number(random), number(random), number(random)};
        d.animation_mut().weight = number(random);
        // The product can pass 32 bits, so the frame number must survive the text as a 64-bit
        // integer.
        if (round % 4 == 0) d.animation_mut().update_frame = random() * 1000003ull;
        if (round % 5 == 0) d.animation_mut().scale = glm::vec3(number(random));
        // glm indexes the column first, so i runs through the matrix in the order the file stores
        // it.
        for (int i = 0; i < 16; ++i) d.trans[i / 4][i % 4] = number(random);
        auto text = json::to_text(json::to_value(d));
        ASSERT_TRUE(text.ok());
        auto back = json::parse_as<TransformationData>(*text);
        ASSERT_TRUE(back.ok()) << back.error().message();
        // Exact comparison is intended: the text must carry enough digits to give back the same
        // float.
        EXPECT_EQ(back->position, d.position);
        EXPECT_EQ(back->rotation_quat, d.rotation_quat);
        EXPECT_EQ(back->animation().update_frame, d.animation().update_frame);
        EXPECT_EQ(back->animation().scale, d.animation().scale);
        EXPECT_EQ(back->trans, d.trans);
        EXPECT_EQ(back->animation().weight, d.animation().weight);
    }
}

// to_value still takes the infinity; the refusal comes from to_text, which names the place by
// field and index, y being index 1.
TEST(TransformationJson, NonFiniteValueRefusesTheTextNamingTheField) {
    TransformationData d;
    d.scale.y = std::numeric_limits<float>::infinity();
    auto text = json::to_text(json::to_value(d));
    ASSERT_FALSE(text.ok());
    EXPECT_NE(text.error().message().find("`scale[1]`"), std::string::npos) << text.error().message();
}

TEST(TransformationAnimationJson, KeyIsAnIndexAndOptionalValuesComeBackAsNull) {
    std::string text = std::string(R"({"type":"TransformationAnimation","base":)") + std::string(base_text) +
                       R"(,"data":{"translation":[0,0,1],"rotation":[0,0.1,0],"scale":[0,0,0]},)"
                       R"("ui_lock_translation":false,"ui_lock_rotation":false,"ui_lock_rotation_quat":false,"ui_lock_scale":true})";
    auto value = json::parse(text);
    auto item = component_json::read_component(*value);
    ASSERT_TRUE(item.ok()) << item.error().message();
    std::string written = compact(*component_json::write_component(*item->read()));
    // Two keys missing from the input, `rotation_quat` inside the data and `keyboard_key` beside
    // it, are both written as null.
    EXPECT_NE(written.find(R"("rotation_quat":null,"scale":[0.0,0.0,0.0]},"keyboard_key":null,)"), std::string::npos)
        << written;

    // The stored number is the key's index: 12 reads as input::Key::A. The name "A", tried below,
    // is refused.
    std::string keyed = text;
    keyed.insert(keyed.size() - 1, R"(,"keyboard_key":12)");
    auto with_key = component_json::read_component(*json::parse(keyed));
    ASSERT_TRUE(with_key.ok());
    EXPECT_EQ(component::as<TransformationAnimation>(*with_key->read())->keyboard_key, input::Key::A);

    std::string named = text;
    named.insert(named.size() - 1, R"(,"keyboard_key":"A")");
    // The last character is the record's brace, so size minus 1 is the column of the closing quote
    // of "A".
    EXPECT_EQ(component_error(named), "invalid type: string \"A\", expected u64 in `keyboard_key` at line 1 column " +
                                          std::to_string(named.size() - 1));
    EXPECT_EQ(error_of<TransformationAnimationData>(R"({"translation":[0,0]})"),
              "invalid length 2, expected a matrix array in `translation` at line 1 column 16");
    EXPECT_EQ(error_of<TransformationAnimationData>(R"({"translation":[0,0,0]})"),
              "missing field `rotation` at line 1 column 1");
}

// A record nested in another is reported with the field that held it, here `data`, while one read
// at the top level has no field to name. An array is measured against the record's number of
// fields, 4 for the animation data.
TEST(TransformationAnimationJson, WrongValuesNameTheRecordsTheyWereFor) {
    struct Case {
        std::string error;
        std::string expected;
    };
    const Case cases[] = {
        {component_error(std::string(R"({"type":"TransformationAnimation","base":)") + std::string(base_text) +
                         R"(,"data":5})"),
         "invalid type: integer `5`, expected struct TransformationAnimationData in `data` at line 1 column 157"},
        {error_of<TransformationAnimationData>("[[0,0,0]]"),
         "invalid length 1, expected struct TransformationAnimationData with 4 elements at line 1 column 1"},
        {error_of<BezierPath>("true"), "invalid type: boolean `true`, expected struct BezierPath at line 1 column 4"},
        {error_of<PathPoint>(R"("p")"), "invalid type: string \"p\", expected struct PathPoint at line 1 column 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.error, c.expected);
}

}  // namespace
}  // namespace tavik
