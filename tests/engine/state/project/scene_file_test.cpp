/*
 * Checks how SceneFile reads a scene document, which inputs it rejects, and what it writes. Small
 * builders produce the text: one adds keys to a single object, two others produce deep nesting to
 * probe the recursion limit. The text goes through SceneFile::from_json, and a table of cases pins
 * the error messages. Two further tests cover writing: one reads a document, writes it and reads
 * it again, the other pins the full text of a scene left mostly at its defaults.
 */
#include "state/project/scene_file.hpp"

#include <string>

#include <gtest/gtest.h>

#include "helper/json/write.hpp"

namespace tavik {
namespace {

// A scene whose only object holds `object_body` after its required keys.
std::string scene_with_object(const std::string& object_body) {
    // `object_body` follows the scale, so it must start with a comma or be empty. The first "{}"
    // in the result is the value of `options`; the cases that swap in other options search for
    // exactly that, so no earlier "{}" may be added here.
    return R"({"name": "s", "objects": [{"name": "o", "options": {}, "position": [0, 0, 0], "rotation": [0, 0, 0],
               "scale": [1, 1, 1])" +
           object_body + "}]}";
}

// Child objects nested `levels` deep below one top-level object.
std::string nested_scene(int levels) {
    // Each level opens an object and its `objects` array, so it costs two levels of JSON nesting.
    // With the root object and its list before, and the leaf and its position array after, 50
    // levels reach depth 2 + 100 + 2 = 104 and read, while 70 reach 144 and hit the limit.
    const std::string head = R"({"name": "n", "options": {}, "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1], "objects": [)";
    std::string text = R"({"name": "s", "objects": [)";
    for (int i = 0; i < levels; ++i) text += head;
    text += R"({"name": "leaf", "options": {}, "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]})";
    // Closes what each head left open, innermost first; the final return closes the top-level list
    // and the root.
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

// The document opening exactly `depth` levels: the root object and nested arrays.
std::string depth_document(std::size_t depth) {
    // `x` is not a scene key, so the depth cases show that the limit also applies inside values
    // the reader skips.
    std::string text = R"({"name": "s", "x": )";
    // Counting starts at 1 because the root object is the first level: depth 127 gives 126
    // brackets. The depth must be at least 2, since 1 would leave `x` without a value and the text
    // would not be valid JSON.
    for (std::size_t i = 1; i < depth; ++i) text += "[";
    for (std::size_t i = 1; i < depth; ++i) text += "]";
    return text + "}";
}

// `name` is the one required key at the top level; settings and physics stay unset rather than
// being filled with defaults, and the lists are empty.
TEST(SceneFileRead, NameAloneIsACompleteScene) {
    auto file = SceneFile::from_json(R"({"name": "main"})");
    ASSERT_TRUE(file) << file.error().message();
    EXPECT_EQ(file->name, "main");
    EXPECT_FALSE(file->active);
    EXPECT_FALSE(file->settings);
    EXPECT_FALSE(file->physics);
    EXPECT_TRUE(file->objects.empty() && file->sounds.empty() && file->lights.empty() && file->tags.empty());
}

TEST(SceneFileRead, ObjectFieldsAndUnconvertedLists) {
    // The sound has an extra `volume` key, which is skipped, and the child object is given as an
    // array, matched by position: source, uuid, name, options, position, rotation, rotation_quat,
    // scale.
    auto file = SceneFile::from_json(R"({"name": "s", "active": true, "settings": {"max_lights": 4},
        "lights": [5], "sounds": [{"uuid": "u", "name": "n", "source": "a.wav", "volume": 3}],
        "objects": [{"source": "m.glb", "uuid": "id", "name": "o", "options": {"reuse_materials_by_name": null},
                     "position": [1, 2.5, 3], "rotation": [0, 0, 0], "rotation_quat": [0, 0, 0, 1],
                     "scale": [1, 1, 1], "components": [{"type": "X"}], "extras": {"a": 1, "a": 2, "b": "t"},
                     "tags": ["t"], "objects": [["c.glb", null, "child", {}, [0, 0, 0], [0, 0, 0], null, [2, 2, 2]]]}]})");
    ASSERT_TRUE(file) << file.error().message();
    EXPECT_EQ(file->settings->max_lights, 4u);
    // Lights are kept as plain JSON, so even a bare number gets through here; no light fields are
    // checked at this stage.
    EXPECT_EQ(file->lights[0], json::Value(5));
    EXPECT_EQ(file->sounds[0], (SceneSound{"u", "n", "a.wav"}));
    const SceneObject& o = file->objects[0];
    EXPECT_EQ(o.source, "m.glb");
    EXPECT_EQ(o.position, glm::vec3(1.0f, 2.5f, 3.0f));
    // The quaternion is listed as x, y, z, w, so the fourth number is w.
    EXPECT_EQ(o.rotation_quat->w, 1.0f);
    EXPECT_FALSE(o.options.reuse_materials_by_name);
    EXPECT_EQ(o.extras.at("a"), json::Value(2));  // in extras the last repeat wins
    ASSERT_EQ(o.objects.size(), 1u);
    const SceneObject& child = o.objects[0];
    EXPECT_EQ(child.name, "child");
    // Null at an optional position reads as unset, which lets an array skip the uuid and the
    // quaternion and still reach the scale.
    EXPECT_FALSE(child.uuid);
    EXPECT_FALSE(child.rotation_quat);
    EXPECT_EQ(child.scale, glm::vec3(2.0f));
    // The child array ends after the scale, so the last four fields, extras among them, take their
    // empty defaults.
    EXPECT_TRUE(child.extras.empty());
}

// `what` becomes part of the test name: unique within the table, and made of letters, digits and
// underscores only.
struct ReadCase {
    const char* what;
    std::string text;
    const char* error;  // nullptr: reads
};

class SceneFileRules : public testing::TestWithParam<ReadCase> {};

TEST_P(SceneFileRules, ReadsOrFailsWithTheReadersMessage) {
    const ReadCase& c = GetParam();
    auto file = SceneFile::from_json(c.text);
    if (c.error == nullptr) {
        EXPECT_TRUE(file) << file.error().message();
    } else {
        // Stops the test here if the text was accepted, since there would be no error to take a
        // message from.
        ASSERT_FALSE(file);
        EXPECT_NE(file.error().message().find(c.error), std::string::npos) << file.error().message();
    }
}

// The shortest array accepted for an object: scale, the eighth element, is the last required one.
const std::string object_array8 = R"([null, null, "o", {}, [0, 0, 0], [0, 0, 0], null, [1, 1, 1]])";

// Array errors report the index of the first required element not found, not simply the count
// given. ["m.glb"] fills source (0), uuid (1) may be absent, and name (2) is required, so the
// message says length 2. Seven elements stop just before scale (7) and give length 7. The sound
// ["u"] fails at its second element, which is required, and gives length 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileRules,
    testing::Values(
        ReadCase{"depth_127", depth_document(127), nullptr},
        ReadCase{"depth_128", depth_document(128), "recursion limit exceeded"},
        ReadCase{"children_50_deep", nested_scene(50), nullptr},
        ReadCase{"children_70_deep", nested_scene(70), "recursion limit exceeded"},
        ReadCase{"no_name", R"({"active": true, "objects": []})", "missing field `name`"},
        ReadCase{"empty_array", "[]", "invalid length 0, expected struct SceneFile with 11 elements"},
        ReadCase{"duplicate_record_key", R"({"name": "a", "name": "b"})", "duplicate field `name`"},
        ReadCase{"duplicate_objects", R"({"name": "a", "objects": [], "objects": []})", "duplicate field `objects`"},
        ReadCase{"quat_of_three", scene_with_object(R"(, "rotation_quat": [0, 0, 1])"), "invalid length 3"},
        ReadCase{"quat_null", scene_with_object(R"(, "rotation_quat": null)"), nullptr},
        ReadCase{"position_of_two", R"({"name": "s", "objects": [{"name": "o", "options": {}, "position": [0, 0],
                 "rotation": [0, 0, 0], "scale": [1, 1, 1]}]})", "invalid length 2"},
        ReadCase{"position_of_four", R"({"name": "s", "objects": [{"name": "o", "options": {}, "position": [0, 0, 0, 0],
                 "rotation": [0, 0, 0], "scale": [1, 1, 1]}]})", "invalid length"},
        ReadCase{"no_options", R"({"name": "s", "objects": [{"name": "o", "position": [0, 0, 0],
                 "rotation": [0, 0, 0], "scale": [1, 1, 1]}]})", "missing field `options`"},
        ReadCase{"no_scale", R"({"name": "s", "objects": [{"name": "o", "options": {}, "position": [0, 0, 0],
                 "rotation": [0, 0, 0]}]})", "missing field `scale`"},
        ReadCase{"null_extras", scene_with_object(R"(, "extras": null)"), "invalid type"},
        ReadCase{"object_array_of_eight", R"({"name": "s", "objects": [)" + object_array8 + "]}", nullptr},
        ReadCase{"object_array_of_seven",
                 R"({"name": "s", "objects": [[null, null, "o", {}, [0, 0, 0], [0, 0, 0], null]]})",
                 "invalid length 7, expected struct SceneObject with 12 elements"},
        ReadCase{"object_array_of_one", R"({"name": "s", "objects": [["m.glb"]]})",
                 "invalid length 2, expected struct SceneObject with 12 elements"},
        ReadCase{"sound_without_source", R"({"name": "s", "sounds": [{"uuid": "u", "name": "n"}]})",
                 "missing field `source`"},
        ReadCase{"sound_array_of_one", R"({"name": "s", "sounds": [["u"]]})",
                 "invalid length 1, expected struct SceneSound with 3 elements"},
        ReadCase{"settings_without_lights", R"({"name": "s", "settings": {}})", "missing field `max_lights`"},
        ReadCase{"physics_without_gravity", R"({"name": "s", "physics": {}})", "missing field `gravity`"},
        ReadCase{"colour_of_two", scene_with_object("").replace(scene_with_object("").find("{}"), 2,
                                                                R"({"color": [1, 0.5]})"),
                 "invalid length 2"},
        ReadCase{"null_settings_in_options",
                 scene_with_object("").replace(scene_with_object("").find("{}"), 2, R"({"settings": null})"),
                 "expected struct NodeSettings"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.what); });

// The input sets many values away from their defaults, such as `visible` false and `alpha_index`
// -3, so a field lost in writing would come back as its default and differ.
TEST(SceneFileRead, WrittenDocumentReadsBackEqual) {
    auto first = SceneFile::from_json(R"({"name": "s", "active": true, "tags": ["a"],
        "settings": {"max_lights": 3, "gamma": 2.2},
        "physics": {"gravity": [0, -2, 0], "fixed_timestep": 0.01, "max_substeps": 8, "ground_plane": false,
                    "ground_plane_y": -1, "smooth_mesh_edges": true},
        "editor_cameras": [{"x": 1}], "sounds": [{"uuid": "u", "name": "n", "source": "a.wav"}],
        "objects": [{"source": "m.glb", "name": "o", "options": {"reuse_materials_by_name": true, "color": [1, 0, 0],
                     "settings": {"visible": false, "alpha_index": -3, "physics": {"body_type": "Dynamic"}}},
                     "position": [1, 2, 3], "rotation": [0.5, 0, 0], "rotation_quat": [0, 1, 0, 0], "scale": [1, 1, 1],
                     "extras": {"k": [1, 2]}, "objects": [{"name": "c", "options": {}, "position": [0, 0, 0],
                     "rotation": [0, 0, 0], "scale": [1, 1, 1]}]}],
        "cameras": [{"c": 1}], "lights": [{"l": 2}], "controller": [{"type": "T"}]})");
    ASSERT_TRUE(first) << first.error().message();
    auto text = first->to_json();
    ASSERT_TRUE(text) << text.error().message();
    auto second = SceneFile::from_json(*text);
    ASSERT_TRUE(second) << second.error().message();
    // Both sides are compared as JSON values, which takes in the nested child object and the lists
    // kept as plain JSON.
    EXPECT_EQ(json::to_value(*second), json::to_value(*first));
    // The comparison above cannot notice a value that both reads drop, so these two are checked
    // against the numbers in the source text.
    EXPECT_EQ(second->objects[0].options.settings.alpha_index, -3);
    EXPECT_EQ(second->physics->max_substeps, 8u);
}

// Unset optional fields are written as null and empty lists as [], rather than being left out.
// Floats are written with the digits of their value as a double, so a friction of 0.7f appears as
// 0.699999988079071, and whole numbers keep a ".0". A new field or a changed default must be
// entered here too.
TEST(SceneFileWrite, EveryFieldIsWrittenInItsOrderNoneLeftOut) {
    SceneFile file;
    file.name = "s";
    SceneObject object;
    object.name = "o";
    file.objects.push_back(object);
    EXPECT_EQ(*json::to_text(json::to_value(file), {.pretty = false}),
              R"({"name":"s","active":false,"settings":null,"physics":null,"tags":[],"editor_cameras":[],"sounds":[],)"
              R"("objects":[{"source":null,"uuid":null,"name":"o","options":{"reuse_materials_by_name":null,)"
              R"("color":null,"settings":{"visible":true,"locked":false,"pickable":true,"render_children_first":false,)"
              R"("alpha_index":0,"render_group_id":0,"depth_test":true,"depth_write":true,"pick_bbox_first":true,)"
              R"("frustum_culling":true,"occlusion_culling":true,"collision":true,"camera_collision":true,)"
              R"("physics":{"body_type":"Static","shape":"Auto","density":1.0,"friction":0.699999988079071,)"
              R"("restitution":0.0,"linear_damping":0.05000000074505806,"angular_damping":0.5,)"
              R"("linear_velocity":[0.0,0.0,0.0],"angular_velocity":[0.0,0.0,0.0],"center_of_mass_auto":true,)"
              R"("center_of_mass":[0.0,0.0,0.0],"combine_children":true,"react_on_first_hit":false,)"
              R"("report_contacts":false,"one_sided_meshes":false},"layer_mask":1}},)"
              R"("position":[0.0,0.0,0.0],"rotation":[0.0,0.0,0.0],"rotation_quat":null,"scale":[1.0,1.0,1.0],)"
              R"("components":[],"extras":{},"tags":[],"objects":[]}],"cameras":[],"lights":[],"controller":[]})");
}

}  // namespace
}  // namespace tavik
