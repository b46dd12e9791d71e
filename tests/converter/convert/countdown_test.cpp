/*
 * Runs the countdown conversion on four small models in a scratch game folder and compares the
 * JSON it writes character for character. The second half reuses that folder with one model taken
 * away, so it depends on the files the first half left behind.
 */
#include "convert/countdown.hpp"

#include <gtest/gtest.h>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::countdown {
namespace {

// One quad over four vertices. last_index decides whether its fourth corner exists: 3 is the last
// valid index, 9 points past the end. The colours are ARGB with alpha dropped on output, so
// 0xFF102030 and 0x00102030 both become 16,32,48.
reader::MeshBlock quad_model(std::uint16_t last_index) {
    reader::MeshBlock mesh;
    reader::LegacyPolygon quad;
    quad.flags = reader::polygon_flag_quad;
    quad.indices = {0, 1, 2, last_index};
    quad.colors = {0xFF102030u, 0x00102030u, 0x80FFFFFFu, 0x00000001u};
    mesh.polygons.push_back(quad);
    mesh.vertices = {{glm::vec3(0, 0, 0), {}}, {glm::vec3(1.5f, 0, 0), {}}, {glm::vec3(1.5f, -2, 0), {}}, {glm::vec3(0, -2, 0.25f), {}}};
    return mesh;
}

TEST(Countdown, TheFourModelsAsColouredTriangles) {
    const auto folder = testing::scratch_dir();
    const ConvertSettings settings = ConvertSettings::from_game(folder / "game", folder / "project");
    const auto models = settings.game_dir / "Models";
    // The file names differ in case, yet each must be found and appear in the JSON under its
    // lower-case key.
    for (const char* name : {"GO3.M", "go2.m", "Go1.m"}) testing::model_file(std::vector{quad_model(3)}).write(models / name);
    testing::model_file(std::vector{quad_model(9)}).write(models / "gogo.M");  // its only polygon names no vertex 9

    auto [reporter, receiver] = make_reporter();
    ASSERT_TRUE(convert_countdown(settings, reporter).ok());
    const auto infos = testing::texts_of(testing::drain(receiver), MessageKind::Info);
    EXPECT_NE(std::find(infos.begin(), infos.end(), "  go3: 2 triangles"), infos.end());
    EXPECT_NE(std::find(infos.begin(), infos.end(), "  gogo: 0 triangles"), infos.end());
    // The quad splits into corners 0,1,2 and 0,2,3; positions are written unscaled and with their
    // signs kept.
    const std::string quad = R"([[[0.0,0.0,0.0,16,32,48],[1.5,0.0,0.0,16,32,48],[1.5,-2.0,0.0,255,255,255]],)"
                             R"([[0.0,0.0,0.0,16,32,48],[1.5,-2.0,0.0,255,255,255],[0.0,-2.0,0.25,0,0,1]]])";
    EXPECT_EQ(testing::read_file(settings.assets_dir / "models" / "countdown.json"),
              R"({"go1":)" + quad + R"(,"go2":)" + quad + R"(,"go3":)" + quad + R"(,"gogo":[]})");

    std::filesystem::remove(models / "go2.m");
    // Without this removal the first run's file would still exist, and the last check could not
    // show that the failed run wrote none.
    std::filesystem::remove(settings.assets_dir / "models" / "countdown.json");
    const auto missing = convert_countdown(settings, make_reporter().first);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().to_string(), "models/go2.m missing");
    EXPECT_FALSE(std::filesystem::exists(settings.assets_dir / "models" / "countdown.json"));
}

}  // namespace
}  // namespace dravon_converter::countdown
