// Camera data records: every key required, exact value forms, and copies
// through text and through JSON values that read back equal.

#include "state/scene/camera_json.hpp"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"

namespace tavik {
namespace {

// Compares the fields the record stores and leaves out derived ones such as projection. Equality
// is exact because a finite float must come back from its text unchanged. A new stored field needs
// a term here, or its loss would go unnoticed.
bool stored_equal(const CameraData& a, const CameraData& b) {
    return a.viewport == b.viewport && a.resolution_aspect_ratio == b.resolution_aspect_ratio &&
           a.resolution_width == b.resolution_width && a.resolution_height == b.resolution_height && a.fovy == b.fovy &&
           a.eye_pos == b.eye_pos && a.left_ear_pos == b.left_ear_pos && a.right_ear_pos == b.right_ear_pos &&
           a.use_target_node_for_ears == b.use_target_node_for_ears && a.up == b.up && a.dir == b.dir &&
           a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom &&
           a.clipping_near == b.clipping_near && a.clipping_far == b.clipping_far &&
           a.projection_type == b.projection_type && a.culling_mask == b.culling_mask;
}

// The result is dereferenced without a check, so this suits finite data only: a NaN makes to_text
// fail.
std::string text_of(const CameraData& d) { return *json::to_text(json::to_value(d), {.pretty = false}); }

std::string error_of(std::string_view text) {
    auto read = json::parse_as<CameraData>(text);
    return read ? std::string("<read>") : read.error().message();
}

// Changes the first match only. If the sought text is absent, find gives npos and replace throws
// std::out_of_range, so a case cannot silently test the unchanged record.
std::string replaced(std::string text, std::string_view what, std::string_view by) {
    return text.replace(text.find(what), what.size(), by);
}

TEST(CameraJson, GoldenKeyOrder) {
    // Floats are written with the digits of their value as a double: the float nearest π/2 prints
    // as 1.5707963705062866 and 0.1f as 0.10000000149011612. Integer fields carry no ".0", and a
    // full mask is 2^32 − 1 = 4294967295.
    EXPECT_EQ(text_of(CameraData{}),
              R"({"viewport":{"x":0.0,"y":0.0,"width":1.0,"height":1.0},"resolution_aspect_ratio":1.0,)"
              R"("resolution_width":0,"resolution_height":0,"fovy":1.5707963705062866,"eye_pos":[0.0,0.0,0.0],)"
              R"("left_ear_pos":[-1.0,0.0,0.0],"right_ear_pos":[1.0,0.0,0.0],"use_target_node_for_ears":true,)"
              R"("up":[0.0,1.0,0.0],"dir":[0.0,0.0,-1.0],"left":-1.0,"right":1.0,"top":1.0,"bottom":-1.0,)"
              R"("clipping_near":0.10000000149011612,"clipping_far":1000.0,"projection_type":"Perspective",)"
              R"("culling_mask":4294967295})");
}

TEST(CameraJson, ReaderFailures) {
    // Each case edits this valid record, so the columns below depend on the default values and on
    // how they print; a changed default shifts the columns after it.
    const std::string full = text_of(CameraData{});
    struct Case {
        std::string text;
        std::string_view expected;
    };
    // With viewport and culling_mask both gone, the error names viewport, the earlier field. A
    // refused number is located by its last character: both bad widths start at column 105, so 1.5
    // ends at 107 and 4294967296 at 114. A refused array is located by its opening bracket.
    const Case cases[] = {
        {replaced(full, R"(,"culling_mask":4294967295)", ""), "missing field `culling_mask` at line 1 column 1"},
        {replaced(replaced(full, R"(,"culling_mask":4294967295)", ""), R"("viewport":{"x":0.0,"y":0.0,"width":1.0,"height":1.0},)", ""),
         "missing field `viewport` at line 1 column 1"},
        {replaced(full, R"("resolution_width":0)", R"("resolution_width":1.5)"),
         "invalid type: floating point `1.5`, expected u32 in `resolution_width` at line 1 column 107"},
        {replaced(full, R"("resolution_width":0)", R"("resolution_width":4294967296)"),
         "invalid value: integer `4294967296`, expected u32 in `resolution_width` at line 1 column 114"},
        {replaced(full, R"("eye_pos":[0.0,0.0,0.0])", R"("eye_pos":[0,0])"),
         "invalid length 2, expected a matrix array in `eye_pos` at line 1 column 165"},
        {replaced(full, R"("eye_pos":[0.0,0.0,0.0])", R"("eye_pos":[0,0,0,0])"),
         "invalid length 3, expected a matrix array in `eye_pos` at line 1 column 165"},
        {replaced(full, "Perspective", "perspective"),
         "unknown variant `perspective`, expected `Perspective` or `Orthogonal` in `projection_type` at line 1 column 447"},
        {replaced(full, R"("fovy":1.5707963705062866)", R"("fovy":null)"),
         "invalid type: unit value, expected f32 in `fovy` at line 1 column 139"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.expected) << c.text;

    // Three things must be accepted at once: an integer for a float, the largest u32 (one more is
    // refused above), and an unknown key, inserted at index 1 just behind the opening brace.
    auto read = json::parse_as<CameraData>(replaced(replaced(full, R"("fovy":1.5707963705062866)", R"("fovy":2)"),
                                                     R"("resolution_width":0)", R"("resolution_width":4294967295)")
                                                .insert(1, R"("name":"ignored",)"));
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(read->fovy, 2.0f);
    EXPECT_EQ(read->resolution_width, 4294967295u);
    // A viewport may also be an array, read in the order x, y, width, height, and all four must be
    // there.
    EXPECT_EQ(*json::parse_as<CameraViewport>("[0, 0, 0.5, 1]"), (CameraViewport{0, 0, 0.5f, 1}));
    EXPECT_EQ(json::parse_as<CameraViewport>("[0, 0, 0.5]").error().message(),
              "invalid length 3, expected struct Viewport with 4 elements at line 1 column 1");
}

TEST(CameraJson, RandomFiniteDataCopiesThroughTextAndThroughValues) {
    // The fixed seed gives the same data on each run of a build, so a failure can be repeated.
    std::mt19937 random(11);
    // The range yields negative sizes and clipping distances too: the reader checks types, not
    // whether a camera makes sense.
    std::uniform_real_distribution<float> number(-1e4f, 1e4f);
    // C++ leaves the order of these three calls open, so compilers may assign the numbers to x, y
    // and z differently. The comparison holds either way.
    auto vec = [&] { return glm::vec3(number(random), number(random), number(random)); };
    for (int round = 0; round < 50; ++round) {
        CameraData d;
        d.viewport = {number(random), number(random), number(random), number(random)};
        d.resolution_aspect_ratio = number(random);
        // The generator yields full 32-bit numbers, so values above 2^31 are covered, which a
        // signed path would spoil.
        d.resolution_width = static_cast<std::uint32_t>(random());
        d.resolution_height = static_cast<std::uint32_t>(random());
        d.fovy = number(random);
        d.eye_pos = vec();
        d.left_ear_pos = vec();
        d.right_ear_pos = vec();
        d.use_target_node_for_ears = round % 2 == 0;
        d.up = vec();
        d.dir = vec();
        d.left = number(random);
        d.right = number(random);
        d.top = number(random);
        d.bottom = number(random);
        d.clipping_near = number(random);
        d.clipping_far = number(random);
        // Rounds 0, 3, 6 and so on are orthogonal, so both variants are written and read.
        d.projection_type = round % 3 == 0 ? CameraProjectionType::Orthogonal : CameraProjectionType::Perspective;
        d.culling_mask = static_cast<std::uint32_t>(random());

        // Going through the value alone skips printing and parsing, which tells a fault in the
        // record's fields from one in the text.
        auto through_value = json::read<CameraData>(json::to_value(d));
        ASSERT_TRUE(through_value.ok());
        EXPECT_TRUE(stored_equal(*through_value, d));
        auto through_text = json::parse_as<CameraData>(text_of(d));
        ASSERT_TRUE(through_text.ok());
        EXPECT_TRUE(stored_equal(*through_text, d));
        // A camera that was just read still needs update_projection before its matrices are used.
        EXPECT_EQ(through_text->projection, glm::mat4(0.0f));  // derived, not stored
    }
}

TEST(CameraJson, NonFiniteValueRefusesTheTextNamingTheField) {
    CameraData d;
    // JSON has no form for NaN. Building the value still works; it is the writing of text that
    // fails.
    d.fovy = std::numeric_limits<float>::quiet_NaN();
    auto text = json::to_text(json::to_value(d));
    ASSERT_FALSE(text.ok());
    // Looks only for the quoted field name, so the rest of the message may change freely.
    EXPECT_NE(text.error().message().find("`fovy`"), std::string::npos) << text.error().message();
}

}  // namespace
}  // namespace tavik
