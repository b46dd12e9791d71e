/*
 * Builds small converted scenes in a scratch project folder, runs Converter::physics_test on them
 * and reads back the physics_test.scene it writes. The fixture writes the input scenes before each
 * test, so a test states its case through the level list it passes or by deleting an input.
 * Several input objects are there to be left out, and the checks on list sizes and positions would
 * notice them. The outcome is checked both in the reported lines and in the JSON on disk.
 */
#include "convert/converter.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "converter/test_support.hpp"
#include "core/extras_keys.hpp"
#include "core/legacy_content.hpp"
#include "helper/json/file.hpp"

namespace dravon_converter {
namespace {

namespace json = tavik::json;
using testing::drain;
using testing::scratch_dir;
using testing::texts;
using testing::texts_of;

// The type is a json::Value and not an int, so that a test can also store a type the grid has to
// pass over, such as the float 58.0.
json::Value typed_object(const std::string& name, json::Value type) {
    return json::Object{{"name", name}, {"extras", json::Object{{dravon_extras::object_type, std::move(type)}}}};
}

// The members sit one level down, in a group named objects beside a childless level entry. The
// grid takes its objects from inside that group.
json::Value level_scene(json::Array members) {
    return json::Object{{"objects", json::Array{json::Object{{"name", "level"}},
                                                json::Object{{"name", "objects"}, {"objects", std::move(members)}}}}};
}

struct PlaygroundFixture : ::testing::Test {
    std::filesystem::path dir = scratch_dir();
    // Built from dir, so dir has to stay declared above it: members are initialised in the order
    // of their declaration.
    ConvertSettings settings = ConvertSettings::from_game(dir / "game", dir / "project");
    std::string test_level = std::string(legacy_content::powerup_test_level);

    // Returns void because ASSERT_TRUE needs that. A failed assertion ends only this function; the
    // caller runs on.
    void put(const std::string& name, const json::Value& document) {
        std::filesystem::create_directories(settings.project_dir);
        ASSERT_TRUE(json::write_file(settings.project_dir / (name + ".scene"), document).ok());
    }

    void SetUp() override {
        // This object has type 57 too and would start row 0 if the test level's objects were
        // collected. The grid has to start with barrel instead.
        json::Value test = level_scene(json::Array{typed_object("ignored", 57)});
        auto& objects = *test.as_object()->find("objects")->as_array();
        objects.push_back(
            json::Object{{"name", "car"}, {"tags", json::Array{dravon_extras::start_car}}, {"rotation", 1}});
        objects.push_back(json::Object{{"name", "sky"}, {"tags", json::Array{dravon_extras::skybox}}});
        objects.push_back(json::Object{{"name", "level model"}});
        test.as_object()->set("cameras", json::Array{json::Object{{"uuid", "cam"}}});
        put("powerup_test", test);
        // No other input scene has a physics block, so the one in the output must come from here.
        // Of the two objects only the floor is expected there.
        put("cars", json::Object{{"physics", json::Object{{"ground_plane", true}}},
                                 {"objects", json::Array{json::Object{{"uuid", "dravon-cars-floor"}},
                                                         json::Object{{"uuid", "dravon-car-x"}}}}});
        put(test_level, level_scene(json::Array{typed_object("skipped", 57)}));
        // Three objects have the whole number 57. With b4 and b5 of the next scene that makes
        // five, one more than the four that row 0 shows, so b5 drops out.
        put("a", level_scene(json::Array{typed_object("barrel", 57), typed_object("float", 58.0), typed_object("b2", 57),
                                          typed_object("b3", 57)}));
        put("b", level_scene(json::Array{typed_object("b4", 57), typed_object("b5", 57), typed_object("ball", 36)}));
    }
};

TEST_F(PlaygroundFixture, GridOfObjectsFromTheLevelsInJobOrder) {
    auto [reporter, receiver] = make_reporter();
    // The name A has to find a.scene, and a level without a scene does not stop the run.
    Converter::physics_test(settings, {"A", test_level, "b", "missing"}, reporter);
    const auto lines = texts(drain(receiver));
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "  physics_test.scene: the showroom floor, the start car and 5 physics objects of the levels");

    const auto document = json::read_file(settings.project_dir / "physics_test.scene");
    ASSERT_TRUE(document.ok());
    const auto& top = *document->as_object();
    EXPECT_EQ(*top.find("name"), json::Value("physics_test"));
    EXPECT_EQ(*top.find("physics"), (json::Value(json::Object{{"ground_plane", true}})));
    EXPECT_NE(top.find("cameras"), nullptr);
    const auto& objects = *top.find("objects")->as_array();
    // The start car, the floor, the test level's sky (not its model) and the grid.
    ASSERT_EQ(objects.size(), 4u);
    // 0.05f is widened to double for the comparison, which gives a slightly different value from
    // the double 0.05.
    EXPECT_EQ(*objects[0].as_object()->find("position"), (json::Value(json::Array{0.0, 0.05f, 0.0})));
    EXPECT_NE(objects[0].as_object()->find("rotation"), nullptr);
    EXPECT_EQ(*objects[1].as_object()->find("uuid"), json::Value("dravon-cars-floor"));
    EXPECT_EQ(*objects[2].as_object()->find("name"), json::Value("sky"));
    EXPECT_EQ(*objects[2].as_object()->find("scale"), (json::Value(json::Array{2.0, 2.0, 2.0})));
    const auto& group = *objects[3].as_object();
    EXPECT_EQ(*group.find("uuid"), json::Value("dravon-physics_test-objects"));
    const auto& grid = *group.find("objects")->as_array();
    ASSERT_EQ(grid.size(), 5u);
    // Row 0 (type 57): four objects, from level a first, then b; row 10 (type 36): the ball.
    EXPECT_EQ(*grid[0].as_object()->find("name"), json::Value("barrel_0_0"));
    EXPECT_EQ(*grid[3].as_object()->find("name"), json::Value("b4_0_3"));
    // The name ends in row and column, 0 and 3, while the uuid carries the type and the column, 57
    // and 3.
    EXPECT_EQ(*grid[3].as_object()->find("uuid"), json::Value("dravon-physics_test-57-3"));
    // Columns are 3 apart from x = -4.5, so column 3 lies at -4.5 + 3 * 3 = 4.5. Rows are 3 apart
    // from z = -8, so row 10 lies at -8 - 3 * 10 = -38; the empty rows between are not closed up.
    EXPECT_EQ(*grid[3].as_object()->find("position"), (json::Value(json::Array{4.5, 1.0, -8.0})));
    EXPECT_EQ(*grid[4].as_object()->find("name"), json::Value("ball_10_0"));
    EXPECT_EQ(*grid[4].as_object()->find("position"), (json::Value(json::Array{-4.5, 1.0, -38.0})));
}

TEST_F(PlaygroundFixture, MissingScenesAreOneErrorLine) {
    std::filesystem::remove(settings.project_dir / "cars.scene");
    auto [reporter, receiver] = make_reporter();
    Converter::physics_test(settings, {"a"}, reporter);
    EXPECT_EQ(texts_of(drain(receiver), MessageKind::Error),
              std::vector<std::string>{"physics_test.scene: cars.scene missing - convert the cars"});
    EXPECT_EQ(reporter.errors(), 1u);
    EXPECT_FALSE(std::filesystem::exists(settings.project_dir / "physics_test.scene"));

    // cars.scene is still gone, yet the one error names powerup_test.scene, so that scene is
    // checked first and the run ends there. The single entry also relies on the drain above having
    // taken the earlier error.
    std::filesystem::remove(settings.project_dir / "powerup_test.scene");
    Converter::physics_test(settings, {"a"}, reporter);
    EXPECT_EQ(texts_of(drain(receiver), MessageKind::Error),
              std::vector<std::string>{"physics_test.scene: powerup_test.scene missing - convert " + test_level});
}

}  // namespace
}  // namespace dravon_converter
