// The stored records of the sound, mesh and animation components, and the joint component.

#include <string>

#include <gtest/gtest.h>

#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/joint.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/sound.hpp"

namespace tavik {
namespace {

// Spaced and ordered exactly like the writer's output, so a text built from it can be both the
// input and the expected result of a round trip.
constexpr std::string_view base_text =
    R"({"uuid":"u","is_enabled":true,"name":"c","info":null,"extras":{},"tags":{},"from_file":false,"export":true})";

// `keys` is the inside of an object, without braces or a leading comma. It must not be empty, or
// the comma after the base would be left hanging.
std::string tagged(std::string_view type, std::string_view keys) {
    return std::string(R"({"type":")") + std::string(type) + R"(","base":)" + std::string(base_text) + "," +
           std::string(keys) + "}";
}

// Reads T directly, without the type tag and base of a component, so columns count from the start
// of the given text.
template <typename T>
std::string error_of(std::string_view text) {
    auto read = json::parse_as<T>(text);
    return read ? std::string("<read>") : read.error().message();
}

template <typename T>
std::string rewritten(std::string_view text) {
    auto read = json::parse_as<T>(text);
    if (!read) return read.error().message();
    return *json::to_text(json::to_value(*read), {.pretty = false});
}

// Leaves out `category` on purpose; the tests rely on its default being filled in.
constexpr std::string_view sound_data =
    R"({"sound_type":"Stereo","looped":true,"volume":0.5,"speed":1.0,"spatial_distance_scale":2.0,"delete_after_playback":false})";

// A component read and written back through the component table.
std::string component_rewritten(std::string_view text) {
    // Parse and read failures are returned as text, so one comparison serves good and bad records.
    // The write is not checked, since a component that was just read is expected to write.
    auto value = json::parse(text);
    if (!value) return value.error().message();
    auto read = component_json::read_component(*value);
    if (!read) return read.error().message();
    return *json::to_text(*component_json::write_component(*read->read()), {.pretty = false});
}

TEST(SoundRecordJson, CategoryDefaultsAndTheSourceIsRequired) {
    auto data = json::parse_as<SoundData>(sound_data);
    ASSERT_TRUE(data.ok()) << data.error().message();
    EXPECT_EQ(data->category, SoundCategory::Effects);
    std::string text = tagged("Sound", std::string(R"("data":)") + std::string(sound_data) + R"(,"sound_source":null,"duration":1.5)");
    std::string expected = text;
    // The match begins at the brace that closes `data`, so the insertion makes `category` its last
    // key. Should the fragment not be found, `insert` throws and the test fails.
    expected.insert(expected.find(R"(},"sound_source")"), R"(,"category":"Effects")");
    EXPECT_EQ(component_rewritten(text), expected);

    struct Case {
        std::string text;
        std::string_view expected;
    };
    // The first case lacks `speed` and `category` too, but the first missing required key,
    // `looped`, is reported. Column 22 is the closing quote of "stereo".
    const Case cases[] = {
        {R"({"sound_type":"Spatial","volume":1,"spatial_distance_scale":1,"delete_after_playback":true})",
         "missing field `looped` at line 1 column 1"},
        {R"({"sound_type":"stereo"})", "unknown variant `stereo`, expected `Spatial` or `Stereo` in `sound_type` at line 1 column 22"},
        {"[\"Stereo\", true, 1, 1, 1]", "invalid length 5, expected struct SoundData with 7 elements at line 1 column 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of<SoundData>(c.text), c.expected) << c.text;
    // Six elements suffice although the struct has seven, because the last one, `category`, has a
    // default. Five do not.
    EXPECT_EQ(error_of<SoundData>(R"(["Stereo", true, 1, 1, 1, false])"), "<read>");
    // A null source is accepted, as above, but the key itself must be there.
    EXPECT_EQ(component_rewritten(tagged("Sound", std::string(R"("data":)") + std::string(sound_data) + R"(,"duration":1)")),
              "missing field `sound_source` at line 1 column 1");
}

TEST(SoundRecordJson, LoadedSourceIsWrittenByItsUuid) {
    // The name, the path and the uuid are separate values, so the check below shows which one of
    // them is stored.
    SoundSourceItem source = SoundSourceItem::make("horn", AudioOutputHandle{}, std::vector<std::uint8_t>{1, 2}, "horn.wav");
    const Sound sound("horn", source, SoundType::Stereo, false);
    json::Value value = *component_json::write_component(sound);
    EXPECT_EQ(*value.as_object()->find("sound_source"), json::Value(source.read()->uuid));
}

TEST(MeshRecordJson, MeshComponentStoredFormAndJointComponent) {
    std::string mesh = tagged("Mesh", R"("data":{"b_volume_skin_multiplier":1.1},"mesh_resource":null,"update_skin_bbox_on_animation":true)");
    // 1.1 has no exact float form. It is stored as the nearest float and written with that float's
    // digits as a double, hence 1.100000023841858.
    EXPECT_EQ(component_rewritten(mesh), tagged("Mesh", R"("data":{"b_volume_skin_multiplier":1.100000023841858},"mesh_resource":null,"update_skin_bbox_on_animation":true)"));
    // Column 138 is the opening brace of `data`: 22 characters up to the base, 107 for the base,
    // then `,"data":`.
    EXPECT_EQ(component_rewritten(tagged("Mesh", R"("data":{},"mesh_resource":null,"update_skin_bbox_on_animation":true)")),
              "missing field `b_volume_skin_multiplier` in `data` at line 1 column 138");
    // The resource is kept by its content hash until the scene resolves it.
    auto read = component_json::read_component(*json::parse(tagged(
        "Mesh", R"("data":{"b_volume_skin_multiplier":-2.0},"mesh_resource":"abc","update_skin_bbox_on_animation":false)")));
    ASSERT_TRUE(read.ok()) << read.error().message();
    {
        auto component = read->read();
        const auto* m = component::as<Mesh>(*component);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(*m->mesh_resource.id_text(), "abc");
        // The stored multiplier is -2.0, but the scale comes out as its absolute value.
        EXPECT_FLOAT_EQ(m->bounds_scale(), 2.0f);
        EXPECT_FALSE(m->update_skin_bbox_on_animation);
        EXPECT_FALSE(m->skin_bounds);
    }

    // A joint stores nothing of its own: keys in "data" are dropped.
    auto joint = component_json::read_component(*json::parse(tagged("Joint", R"("data":{"bones":[1,2]})")));
    ASSERT_TRUE(joint.ok()) << joint.error().message();
    EXPECT_NE(component::as<Joint>(*joint->read()), nullptr);
    EXPECT_EQ(*json::to_text(*component_json::write_component(*joint->read()), {.pretty = false}),
              tagged("Joint", R"("data":{})"));
    // Although its content is ignored, `data` is still required; the unknown key `x` does not
    // stand in for it.
    EXPECT_EQ(component_json::read_component(*json::parse(tagged("Joint", R"("x":1)"))).error().message(),
              "missing field `data` at line 1 column 1");
}

TEST(MeshRecordJson, AnimationComponentStoredForm) {
    // The keys are in written order and floats carry their `.0`, so an unchanged round trip gives
    // back this very text. The variants below each start from it and change one thing.
    constexpr std::string_view keys =
        R"("looped":true,"reverse":false,"easing":"InSine","layer_type":"AdditiveComponentAbsolute","from":0.0,"to":2.0,)"
        R"("duration":2.0,"weight":1.0,"speed":1.0,"joint_filter":[{"node":"Spine","include":true}],)"
        R"("in_place_joint_node":null,"in_place_axis":[true,false,true],"in_place_rotation":false,"sound_component":null)";
    EXPECT_EQ(component_rewritten(tagged("Animation", keys)), tagged("Animation", keys));

    std::string without_rotation(keys);
    // 26 is the length of the fragment with its trailing comma, so the JSON stays valid.
    without_rotation.erase(without_rotation.find(R"("in_place_rotation":false,)"), 26);
    auto value = json::parse(tagged("Animation", without_rotation));
    ASSERT_TRUE(value.ok()) << value.error().message();
    auto read = component_json::read_component(*value);
    ASSERT_TRUE(read.ok()) << read.error().message();
    {
        auto component = read->read();
        const auto* animation = dynamic_cast<const Animation*>(&*component);
        ASSERT_NE(animation, nullptr);
        // The missing key falls back to false instead of being an error.
        EXPECT_FALSE(animation->in_place_rotation);
        EXPECT_EQ(*animation->joint_filter[0].node.id_text(), "Spine");
    }

    std::string without_sound(keys);
    // With no count, `erase` removes everything to the end. This works because `sound_component`
    // is the last key, and the match takes its leading comma along.
    without_sound.erase(without_sound.find(R"(,"sound_component":null)"));
    EXPECT_EQ(component_rewritten(tagged("Animation", without_sound)), "missing field `sound_component` at line 1 column 1");
    std::string partial_layer(keys);
    // 25 is the length of `AdditiveComponentAbsolute`. The shortened name is only a prefix of a
    // valid one and must not match; column 215 is its closing quote.
    partial_layer.replace(partial_layer.find("AdditiveComponentAbsolute"), 25, "AdditiveComponent");
    EXPECT_EQ(component_rewritten(tagged("Animation", partial_layer)),
              "unknown variant `AdditiveComponent`, expected one of `Blend`, `Override`, `OverrideComponent`, "
              "`AdditiveComponentAbsolute`, `Additive` in `layer_type` at line 1 column 215");
}

}  // namespace
}  // namespace tavik
