/*
 * Checks the readers that turn single light and camera records from parsed JSON into engine
 * values, and the writing of a light. Helpers build a record that is complete except for the
 * fields under test, and each test appends those. The text is parsed first and the resulting value
 * handed to scene_records, so these tests see field errors and not syntax errors.
 */
#include "state/project/scene_records.hpp"

#include <string>

#include <gtest/gtest.h>

#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"
#include "state/scene/camera_json.hpp"

namespace tavik {
namespace {

// Has no braces, and leaves out `light_type`, which is required, and the three shadow fields,
// which have defaults; callers add them.
const std::string light_fields = R"("id": 1, "uuid": "l-1", "name": "sun", "enabled": true, "tags": {},
    "pos": [0, 10, 0], "dir": [0, -1, 0], "color": [1, 1, 1], "ground_color": [0, 0, 0], "intensity": 2,
    "range": 0, "distance_based_intensity": false, "max_angle": 0.5)";

// `more` must begin with a comma or be empty. The parse result is used unchecked, so the combined
// text has to be valid JSON.
Result<Light> light(const std::string& more) {
    return scene_records::read_light(*json::parse("{" + light_fields + more + "}"));
}

TEST(LightRecordRead, DefaultsVariantsAndFailures) {
    auto sun = light(R"(, "light_type": "Sun")");
    ASSERT_TRUE(sun) << sun.error().message();
    EXPECT_EQ(sun->light_type, LightType::Sun);
    EXPECT_EQ(sun->intensity, 2.0f);
    EXPECT_TRUE(sun->cast_shadow);
    EXPECT_EQ(sun->shadow_bias, 0.0001f);
    EXPECT_EQ(sun->shadow_strength, 0.7f);
    EXPECT_TRUE(sun->tags.empty());
    // A shadow strength above 1 is kept as given, not clamped.
    EXPECT_EQ(light(R"(, "light_type": {"Sun": null}, "shadow_strength": 1.5)")->shadow_strength, 1.5f);
    std::string tagged_fields = light_fields;
    // The 10 is the length of `"tags": {}`, and the 20 further down that of `{"color": [1, 0,
    // 0]}`; change a search text and its count together.
    tagged_fields.replace(tagged_fields.find(R"("tags": {})"), 10, R"("tags": {"red": {"color": [1, 0, 0]}})");
    auto tagged = scene_records::read_light(*json::parse("{" + tagged_fields + R"(, "light_type": "Point"})"));
    ASSERT_TRUE(tagged) << tagged.error().message();
    EXPECT_EQ(tagged->tags.at("red").color, glm::vec3(1, 0, 0));
    tagged_fields.replace(tagged_fields.find(R"({"color": [1, 0, 0]})"), 20, "{}");
    // A tag without a color makes the whole light fail.
    EXPECT_FALSE(scene_records::read_light(*json::parse("{" + tagged_fields + R"(, "light_type": "Point"})")));

    struct Case {
        std::string more;
        const char* error;
    };
    const Case failures[] = {
        {"", "missing field `light_type`"},
        {R"(, "light_type": "sun")", "unknown variant `sun`"},
    };
    for (const Case& c : failures) {
        auto read = light(c.more);
        ASSERT_FALSE(read) << c.more;
        EXPECT_NE(read.error().message().find(c.error), std::string::npos) << read.error().message();
    }
    // The wrong type of `id` is reported even though the other required fields are absent as well.
    auto fractional_id = scene_records::read_light(*json::parse(R"({"id": 1.5})"));
    ASSERT_FALSE(fractional_id);
    EXPECT_NE(fractional_id.error().message().find("invalid type"), std::string::npos);
    auto short_array = scene_records::read_light(*json::parse("[1]"));
    ASSERT_FALSE(short_array);
    EXPECT_NE(short_array.error().message().find("struct Light with 17 elements"), std::string::npos);
}

std::string camera_json(const std::string& more) {
    // Writing a default CameraData supplies the data section, so this helper follows along when
    // its fields change.
    std::string data = *json::to_text(json::to_value(CameraData{}), {.pretty = false});
    return R"({"id": 3, "uuid": "c-1", "name": "cam", "enabled": true, "data": )" + data + R"(, "tags": {})" + more +
           "}";
}

// `node` may be null but must be present, whereas `controller` may be null or left out.
TEST(CameraRecordRead, NodeAndControllerForms) {
    auto linked = scene_records::read_camera(*json::parse(camera_json(R"(, "node": "n-1")")));
    ASSERT_TRUE(linked) << linked.error().message();
    EXPECT_EQ(*linked->camera.node.id_text(), "n-1");
    EXPECT_FALSE(linked->controller);

    auto none = scene_records::read_camera(*json::parse(camera_json(R"(, "node": null, "controller": null)")));
    ASSERT_TRUE(none) << none.error().message();
    EXPECT_FALSE(none->camera.node.id_text());
    EXPECT_FALSE(none->controller);

    auto missing = scene_records::read_camera(*json::parse(camera_json("")));
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message().find("missing field `node`"), std::string::npos);
    auto short_array = scene_records::read_camera(*json::parse("[1, \"u\"]"));
    ASSERT_FALSE(short_array);
    EXPECT_NE(short_array.error().message().find("struct Camera with 8 elements"), std::string::npos);
}

TEST(LightRecordWrite, EveryFieldInItsOrderAndReadBackEqual) {
    Light lamp = Light::new_point("lamp", {1, 2, 3}, {1, 1, 1}, 2.0f, 5.0f);
    // Both values appear in the literal text below, so they are set to fixed ones.
    lamp.id = 7;
    lamp.uuid = "u";
    const std::string text = *json::to_text(json::to_value(lamp), {.pretty = false});
    // The last two arguments of new_point show up as intensity 2.0 and range 5.0. The bias of
    // 0.0001f is written as 9.999999747378752e-05, its exact float value widened to a double.
    EXPECT_EQ(text, R"({"id":7,"uuid":"u","name":"lamp","enabled":true,"tags":{},"pos":[1.0,2.0,3.0],)"
                    R"("dir":[0.0,-1.0,0.0],"color":[1.0,1.0,1.0],"ground_color":[0.0,0.0,0.0],"intensity":2.0,)"
                    R"("range":5.0,"distance_based_intensity":false,"max_angle":0.0,"light_type":"Point",)"
                    R"("cast_shadow":true,"shadow_bias":9.999999747378752e-05,"shadow_strength":0.699999988079071})");
    auto read = scene_records::read_light(*json::parse(text));
    ASSERT_TRUE(read) << read.error().message();
    // Comparing the text again shows that the widened floats return to the same values after
    // reading.
    EXPECT_EQ(*json::to_text(json::to_value(*read), {.pretty = false}), text);
}

}  // namespace
}  // namespace tavik
