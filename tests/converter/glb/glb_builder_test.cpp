/*
 * Exercises the builder that gathers a glb's binary buffer and JSON lists, by adding data and
 * reading back what document(), accessors(), meshes() and buffer() show. Adding calls return
 * indices, which later calls and the JSON use to refer to accessors and meshes. The tests hold to
 * rules a glTF reader relies on: aligned buffer views, bounds that match the stored numbers,
 * finite values and key times that rise. The helpers at, integer and numbers unwrap JSON without
 * checking, so a test must name entries that exist.
 */
#include "glb/glb_builder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "converter/glb/glb_test_support.hpp"

namespace dravon_converter::glb {
namespace {

const json::Object& at(const json::Array& array, std::size_t i) { return *array.at(i).as_object(); }

std::int64_t integer(const json::Object& object, std::string_view key) { return *object.find(key)->as_i64(); }

std::vector<double> numbers(const json::Object& object, std::string_view key) {
    std::vector<double> out;
    for (const auto& v : *object.find(key)->as_array()) out.push_back(*v.as_f64());
    return out;
}

TEST(GlbBuilder, BufferViewsStartFourByteAligned) {
    GlbBuilder glb;
    const std::uint8_t png[3] = {1, 2, 3};
    EXPECT_EQ(glb.add_png_texture(png, "a.png", sampler_repeat), 0u);
    const float floats[3] = {1, 2, 3};
    const std::uint32_t accessor = glb.add_float_accessor(floats, "VEC3", false);

    const json::Value document = glb.document({});
    const json::Array& views = *document.as_object()->find("bufferViews")->as_array();
    ASSERT_EQ(views.size(), 2u);
    // The three PNG bytes end at 3, one filler byte follows and the floats start at 4, so 4 + 12
    // gives the 16 bytes expected below. byteLength stays 3, because the filler belongs to neither
    // view.
    EXPECT_EQ(integer(at(views, 0), "byteOffset"), 0);
    EXPECT_EQ(integer(at(views, 0), "byteLength"), 3);
    // Image bytes are not vertex data, so their view must not name a GPU buffer target.
    EXPECT_FALSE(at(views, 0).contains("target"));
    EXPECT_EQ(integer(at(views, 1), "byteOffset"), 4);
    EXPECT_EQ(integer(at(views, 1), "target"), target_array_buffer);
    EXPECT_EQ(glb.buffer().size(), 16u);
    EXPECT_EQ(glb.buffer()[3], 0);  // the filler byte
    EXPECT_EQ(integer(at(glb.accessors(), accessor), "bufferView"), 1);

    const json::Object& image = at(*document.as_object()->find("images")->as_array(), 0);
    EXPECT_EQ(*image.find("mimeType")->as_string(), "image/png");
    const json::Object& texture = at(*document.as_object()->find("textures")->as_array(), 0);
    EXPECT_EQ(integer(texture, "source"), 0);
    EXPECT_EQ(integer(texture, "sampler"), 0);
}

TEST(GlbBuilder, FloatAccessorsCountElementsAndBoundComponents) {
    GlbBuilder glb;
    // Read as VEC3 these are (1, -2, 3) and (-4, 5, 0.5), and bounds are taken per component: x
    // runs from -4 to 1, y from -2 to 5 and z from 0.5 to 3. As VEC2 the same floats make three
    // elements.
    const std::vector<float> six = {1, -2, 3, -4, 5, 0.5f};
    const auto vec3 = glb.add_float_accessor(six, "VEC3", true);
    const auto vec2 = glb.add_float_accessor(six, "VEC2", false);
    const auto times = glb.add_float_accessor_with_bounds(std::vector<float>{0.0f, 0.5f, 1.0f}, "SCALAR");
    // Eight floats are two rotations. The method writes bounds for the SCALAR times above but
    // leaves them out for VEC4.
    const auto rotations = glb.add_float_accessor_with_bounds(std::vector<float>(8, 0.5f), "VEC4");
    const auto empty = glb.add_float_accessor({}, "VEC3", true);

    EXPECT_EQ(integer(at(glb.accessors(), vec3), "count"), 2);
    EXPECT_EQ(integer(at(glb.accessors(), vec3), "componentType"), component_float);
    EXPECT_EQ(numbers(at(glb.accessors(), vec3), "min"), (std::vector<double>{-4, -2, 0.5}));
    EXPECT_EQ(numbers(at(glb.accessors(), vec3), "max"), (std::vector<double>{1, 5, 3}));
    EXPECT_EQ(integer(at(glb.accessors(), vec2), "count"), 3);
    EXPECT_FALSE(at(glb.accessors(), vec2).contains("min"));
    EXPECT_EQ(numbers(at(glb.accessors(), times), "min"), std::vector<double>{0.0});
    EXPECT_EQ(numbers(at(glb.accessors(), times), "max"), std::vector<double>{1.0});
    EXPECT_FALSE(at(glb.accessors(), rotations).contains("min"));
    EXPECT_EQ(integer(at(glb.accessors(), rotations), "count"), 2);
    // With no elements to compare, the bounds are the largest float for min and its negative for
    // max. Both are finite, which matters because JSON cannot write infinity.
    const double largest = std::numeric_limits<float>::max();
    EXPECT_EQ(numbers(at(glb.accessors(), empty), "min"), (std::vector<double>{largest, largest, largest}));
    EXPECT_EQ(numbers(at(glb.accessors(), empty), "max"), (std::vector<double>{-largest, -largest, -largest}));

    // Times ask for no vertex target.
    const json::Value document = glb.document({});
    const json::Array& views = *document.as_object()->find("bufferViews")->as_array();
    EXPECT_FALSE(at(views, static_cast<std::size_t>(integer(at(glb.accessors(), times), "bufferView"))).contains("target"));
}

TEST(GlbBuilder, NonFiniteDataIsStoredAsZeroAndCounted) {
    GlbBuilder glb;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Stored as (0, 2, 3) and (4, 0, 6). The zeros take part in the bounds, so the minimum is 0
    // for x and y, and neither NaN nor infinity reaches the JSON.
    const std::vector<float> data = {nan, 2, 3, 4, -inf, 6};
    const auto accessor = glb.add_float_accessor(data, "VEC3", true);
    EXPECT_EQ(glb.replaced_non_finite(), 2u);
    // Bounds describe the data as stored, as glTF requires.
    EXPECT_EQ(numbers(at(glb.accessors(), accessor), "min"), (std::vector<double>{0, 0, 3}));
    EXPECT_EQ(numbers(at(glb.accessors(), accessor), "max"), (std::vector<double>{4, 2, 6}));
    float stored[6];
    // This accessor is the first data added, so its floats start at byte 0 of the buffer.
    std::memcpy(stored, glb.buffer().data(), sizeof stored);
    EXPECT_EQ(stored[0], 0.0f);
    EXPECT_EQ(stored[4], 0.0f);
}

TEST(GlbBuilder, IndexAccessorsAreUnsignedScalars) {
    GlbBuilder glb;
    // The last index has four different bytes, so a wrong byte order cannot go unnoticed. It is
    // the fourth 4-byte value, hence offset 12 below.
    const std::vector<std::uint32_t> indices = {0, 2, 1, 0x01020304};
    const auto accessor = glb.add_index_accessor(indices);
    const json::Object& a = at(glb.accessors(), accessor);
    EXPECT_EQ(integer(a, "componentType"), component_unsigned_int);
    EXPECT_EQ(integer(a, "count"), 4);
    EXPECT_EQ(*a.find("type")->as_string(), "SCALAR");
    EXPECT_FALSE(a.contains("min"));
    EXPECT_EQ(testing::u32_at(glb.buffer(), 12), 0x01020304u);
    const json::Value document = glb.document({});
    EXPECT_EQ(integer(at(*document.as_object()->find("bufferViews")->as_array(), 0), "target"),
              target_element_array_buffer);
}

TEST(GlbBuilder, AnimationChannelsEachGetTheirOwnSampler) {
    GlbBuilder glb;
    const auto times = glb.add_float_accessor_with_bounds(std::vector<float>{0, 1}, "SCALAR");
    // Two key times need two values each: six floats are two VEC3 moves and eight floats are two
    // VEC4 turns.
    const auto moves = glb.add_float_accessor_with_bounds(std::vector<float>(6, 1.0f), "VEC3");
    const auto turns = glb.add_float_accessor_with_bounds(std::vector<float>(8, 0.0f), "VEC4");
    // Both channels share one times accessor, but a glTF sampler ties an input to a single output,
    // so the two outputs need two samplers.
    const AnimationChannel channels[] = {{3, "translation", times, moves}, {4, "rotation", times, turns}};
    glb.add_animation("spin", channels);

    const json::Value document = glb.document({});
    const json::Object& animation = at(*document.as_object()->find("animations")->as_array(), 0);
    const json::Array& samplers = *animation.find("samplers")->as_array();
    const json::Array& list = *animation.find("channels")->as_array();
    ASSERT_EQ(samplers.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(integer(at(list, i), "sampler"), static_cast<std::int64_t>(i));
        EXPECT_EQ(*at(samplers, i).find("interpolation")->as_string(), "LINEAR");
        EXPECT_EQ(integer(at(samplers, i), "input"), times);
    }
    EXPECT_EQ(integer(at(samplers, 1), "output"), turns);
    const json::Object& target = *at(list, 1).find("target")->as_object();
    EXPECT_EQ(integer(target, "node"), 4);
    EXPECT_EQ(*target.find("path")->as_string(), "rotation");
    EXPECT_EQ(glb.reordered_key_times(), 0u);
}

TEST(GlbBuilder, KeyTimesThatDoNotRiseAreMovedJustPastTheirPredecessor) {
    GlbBuilder glb;
    // The second 1.0 moves to the next float above 1. 0.5 is then compared with that moved value
    // and goes to the next float above it, while 2.0 is already larger and stays. Two times
    // change, and max is still 2. glTF wants key times that strictly rise.
    const auto times = glb.add_float_accessor_with_bounds(std::vector<float>{0.0f, 1.0f, 1.0f, 0.5f, 2.0f}, "SCALAR");
    const auto values = glb.add_float_accessor_with_bounds(std::vector<float>(5, 0.0f), "SCALAR");
    const AnimationChannel channel[] = {{0, "weights", times, values}};
    glb.add_animation("jump", channel);

    EXPECT_EQ(glb.reordered_key_times(), 2u);
    float stored[5];
    std::memcpy(stored, glb.buffer().data(), sizeof stored);
    EXPECT_EQ(stored[0], 0.0f);
    EXPECT_EQ(stored[1], 1.0f);
    EXPECT_EQ(stored[2], std::nextafter(1.0f, 2.0f));
    EXPECT_EQ(stored[3], std::nextafter(stored[2], 2.0f));
    EXPECT_EQ(stored[4], 2.0f);
    EXPECT_EQ(numbers(at(glb.accessors(), times), "max"), std::vector<double>{2.0});
}

TEST(GlbBuilder, MeshWeightsNeedAMeshThatExists) {
    GlbBuilder glb;
    const auto mesh = glb.add_mesh("m", {});
    const float weights[] = {0.0f};
    glb.set_mesh_weights(mesh, weights);
    EXPECT_EQ(glb.meshes().at(0).as_object()->find("weights")->as_array()->size(), 1u);
    // EXPECT_DEATH runs the call in a child process, so its end does not stop the test run, and
    // the text is matched against what the child prints to stderr. Only mesh 0 exists here.
    EXPECT_DEATH(glb.set_mesh_weights(5, weights), "weights for mesh 5");
}

TEST(GlbBuilder, ExtensionsAreListedOnce) {
    GlbBuilder glb;
    glb.use_extension("KHR_materials_unlit");
    glb.use_extension("KHR_materials_unlit");
    const json::Value document = glb.document({});
    EXPECT_EQ(document.as_object()->find("extensionsUsed")->as_array()->size(), 1u);
    // An extension that is used but not required lets a reader that does not know it load the file
    // all the same.
    EXPECT_FALSE(document.as_object()->contains("extensionsRequired"));
}

}  // namespace
}  // namespace dravon_converter::glb
