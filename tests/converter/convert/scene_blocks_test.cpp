/*
 * Checks the builders for single parts of a scene: the physics block, the fly camera, the sun
 * light and project-relative paths. Each is called directly with small input, without a scene
 * file. Some checks look at the JSON values and others at the written text, where the digits show
 * that a number passed through single precision.
 */
#include "convert/scene_blocks.hpp"

#include <gtest/gtest.h>

#include "core/json_out.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::scene {
namespace {

namespace json = tavik::json;
using testing::drain;
using testing::texts;

std::string text_of(const json::Value& value) { return json_out::to_text(value).value(); }

TEST(PhysicsSettings, CreatedOnceThenResetFromTheScale) {
    auto [reporter, receiver] = make_reporter();
    json::Object fresh;
    physics_settings_json(fresh, 0.01f, true, reporter);
    const json::Object& physics = *fresh.find("physics")->as_object();
    EXPECT_EQ(physics.find("ground_plane")->as_bool(), true);
    EXPECT_EQ(*physics.find("max_substeps"), json::Value(8));
    EXPECT_EQ(physics.find("fixed_timestep")->as_f64(), 1.0 / 120.0);

    // The existing ground_plane and the foreign key own must survive, although false is passed
    // this time, while gravity is overwritten.
    json::Object kept{{"physics", json::Object{{"ground_plane", true}, {"gravity", 1}, {"own", "x"}}}};
    physics_settings_json(kept, 0.02f, false, reporter);
    const json::Object& merged = *kept.find("physics")->as_object();
    EXPECT_EQ(merged.find("ground_plane")->as_bool(), true);
    EXPECT_EQ(*merged.find("own"), json::Value("x"));
    // The product -2200 * 0.02, about -44, is formed in float and then widened, so the test must
    // compute it the same way for an exact match.
    EXPECT_EQ(merged.find("gravity")->as_array()->at(1).as_f64(), static_cast<double>(-2200.0f * 0.02f));

    // A null block counts as present and is left null, not filled in.
    json::Object null_physics{{"physics", nullptr}};
    physics_settings_json(null_physics, 0.01f, false, reporter);
    EXPECT_TRUE(null_physics.find("physics")->is_null());

    const auto lines = texts(drain(receiver));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "  physics: gravity 22.0 m/s\u00b2 (2200 units/s\u00b2 of the game), 120 Hz, up to 8 substeps, "
                        "smooth mesh edges, resting bodies sleep (no freezing)");
    // Both calls use the scale 0.01, and 2200 * 0.01 gives the 22.0 of the line; the null block
    // does not silence the report.
    EXPECT_EQ(lines[2], lines[0]);
}

TEST(FlyCamera, PlacedBehindAndAboveTheStartPosition) {
    // Without start values the position is the origin, so the eye shows the bare offset: 1.5 up
    // and 3 back along z.
    const json::Value missing = fly_camera_json("cam", json::Object{});
    const std::string text = text_of(missing);
    const auto& data = *missing.as_object()->find("data")->as_object();
    EXPECT_EQ(*data.find("eye_pos"), (json::Value(json::Array{0.0, 1.5, 3.0})));
    // This is -1.3f widened to double; a value kept in double would be written as -1.3.
    EXPECT_NE(text.find("-1.2999999523162842"), std::string::npos);
    EXPECT_NE(text.find("\"icon\": \"\u2708\""), std::string::npos);
    EXPECT_NE(text.find("\"culling_mask\": 1048575"), std::string::npos);

    // Turned by 90 degrees, the 3 units back lie along x: 5 + 3 = 8, and z returns to 0. The whole
    // number 5 has to be accepted beside the float.
    const json::Value turned = fly_camera_json("cam", json::Object{{"start_pos_x", 5}, {"start_rot_y", 90.0}});
    const auto& eye = *turned.as_object()->find("data")->as_object()->find("eye_pos")->as_array();
    EXPECT_NEAR(*eye[0].as_f64(), 8.0, 1e-5);
    EXPECT_NEAR(*eye[2].as_f64(), 0.0, 1e-5);
    EXPECT_EQ(*turned.as_object()->find("uuid"), json::Value("cam"));
}

TEST(SunLight, SinglePrecisionDirection) {
    const std::string text = text_of(sun_light_json("sun"));
    // The text of 0.35f after widening to double.
    EXPECT_NE(text.find("0.3499999940395355"), std::string::npos);
    EXPECT_NE(text.find("\"light_type\": \"Directional\""), std::string::npos);
    // Keys are written in byte order.
    EXPECT_LT(text.find("\"cast_shadow\""), text.find("\"color\""));
}

TEST(ProjectRelativePath, InsideTheFolderRelativeElseWhole) {
    EXPECT_EQ(project_relative_path("/p/proj", "/p/proj/assets/levels/a/a.glb"), "assets/levels/a/a.glb");
    EXPECT_EQ(project_relative_path("/p/proj/", "/p/proj/x.glb"), "x.glb");
    // /p/proj is a text prefix of /p/project2, so the match has to end at a folder boundary.
    EXPECT_EQ(project_relative_path("/p/proj", "/p/project2/x.glb"), "/p/project2/x.glb");
    // Backslashes become slashes even when the path stays whole.
    EXPECT_EQ(project_relative_path("/p/proj", "/other/a\\b.glb"), "/other/a/b.glb");
}

}  // namespace
}  // namespace dravon_converter::scene
