// The level conversion's objects step: a level's `.fob` objects, with their
// models from the game's models folder, in the level's scene.
#include <algorithm>

#include <gtest/gtest.h>

#include "convert/converter.hpp"
#include "converter/convert/level_fixture.hpp"
#include "converter/dravon/fixture_builder.hpp"
#include "converter/glb/gltf_reader.hpp"
#include "converter/test_support.hpp"
#include "core/extras_keys.hpp"
#include "state/project/scene_file.hpp"

namespace dravon_converter {
namespace {

namespace fs = std::filesystem;

// The smallest model that converts: legs of 100 legacy units, or 1 m, with the normal along -y
// because legacy y points down. The polygon has four slots for indices and colours even for a
// triangle, so the last index is only a filler.
reader::MeshBlock triangle() {
    reader::MeshBlock mesh;
    mesh.vertices = {{{0, 0, 0}, {0, -1, 0}}, {{100, 0, 0}, {0, -1, 0}}, {{0, 0, 100}, {0, -1, 0}}};
    reader::LegacyPolygon polygon;
    polygon.indices = {0, 1, 2, 0};
    polygon.colors = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    mesh.polygons = {polygon};
    return mesh;
}

// The objects differ in type and position alone; the orientation is the same for each of them.
reader::ObjectRecord object(std::int32_t type, glm::vec3 position) {
    reader::ObjectRecord record;
    record.object_type = type;
    record.position = position;
    record.orientation = {glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
    return record;
}

TEST(LevelObjects, TheLevelsObjectsJoinItsSceneInBothVariants) {
    const fs::path folder = testing::scratch_dir();
    ConvertSettings settings = ConvertSettings::from_game(folder / "game", folder / "project");
    settings.add_to_project = false;
    testing::write_mini_level(settings.game_dir);
    const std::vector<reader::MeshBlock> model = {triangle()};
    testing::model_file(model).write(settings.game_dir / "Models" / "BeachBall.m");
    testing::model_file(model).write(settings.game_dir / "Models" / "barrel.m");
    // Type 1 is the beach ball and type 0 the spinning barrel. Only these two get a model file,
    // yet the sound and the laser must reach the scene as well.
    const std::vector<reader::ObjectRecord> objects = {object(1, {100, -50, 0}), object(0, {-300, 0, 0}),
                                                       object(49, {0, 0, 0}), object(33, {0, -100, 0})};
    testing::object_file(objects).write(settings.game_dir / "Levels" / "MuSe" / "muse.fob");

    for (const std::string entry : {"MuSe", "MuSe/mirrored"}) {
        SCOPED_TRACE(entry);
        // The temporary pair from make_reporter lives until the end of this whole expression, so
        // the receiver still exists while the level converts. Its messages are dropped unread.
        ASSERT_TRUE(Converter::convert_level(settings, entry, make_reporter().first, {}).ok());
        // Scene files take the lower-case level name, and the variant's slash becomes an
        // underscore.
        const std::string scene_name = entry == "MuSe" ? "muse" : "muse_mirrored";
        auto scene = tavik::SceneFile::from_json(testing::read_file(settings.project_dir / (scene_name + ".scene")));
        ASSERT_TRUE(scene.ok()) << scene.error().message();
        // The scene groups the level's game objects under "objects".
        std::vector<std::string> names;
        // Stays empty when the scene has no "objects" group, and then the search for the wanted
        // names fails.
        std::vector<tavik::SceneObject> grouped;
        for (const auto& group : scene->objects) {
            if (group.name == "objects") grouped = group.objects;
        }
        for (const auto& o : grouped) {
            names.push_back(o.name);
            // The number in a name counts objects of the same name, not places in the file. Legacy
            // x = 100 becomes 1 m, and the source is the shared beachball.glb without a number.
            if (o.name == "beachball_000") {
                // Mirrored left to right in the mirrored variant.
                EXPECT_FLOAT_EQ(o.position[0], entry == "MuSe" ? 1.0f : -1.0f);
                EXPECT_TRUE(o.source && o.source->ends_with("/objects/beachball.glb")) << o.source.value_or("");
            }
            if (o.name == "laser_000") {
                // Its beam's length in metres, to the level's collision or 100 m without a hit.
                const auto length = o.extras.find(dravon_extras::laser_length);
                ASSERT_NE(length, o.extras.end());
                EXPECT_GT(*length->second.as_f64(), 0.0);
            }
        }
        // The checks above run only for names that turn up, so this loop is what notices an object
        // that got lost.
        for (const char* wanted : {"beachball_000", "spinning_barrel_000", "3d_sound_000", "laser_000"}) {
            EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
        }
    }
}

// MODELRGBPER tints the models of the physics objects only, each model once
// however many objects use it.
TEST(LevelObjects, ModelRgbPerTintsThePhysicsObjectsModelsOnce) {
    const fs::path folder = testing::scratch_dir();
    ConvertSettings settings = ConvertSettings::from_game(folder / "game", folder / "project");
    settings.add_to_project = false;
    testing::write_mini_level(settings.game_dir);
    // Replaces the fixture's .inf. Its text ends in a line break, so MODELRGBPER starts a line of
    // its own.
    tavik::testing_support::write_file(settings.game_dir / "Levels" / "MuSe" / "Muse.inf",
                                       std::string(testing::mini_level_inf) + "MODELRGBPER 50\n");
    std::vector<reader::MeshBlock> model = {triangle()};
    // Red, green and blue are all above zero, so halving lowers each of them; a zero channel could
    // not pass the comparison at the end.
    model[0].polygons[0].colors.fill(0xFF804020u);
    testing::model_file(model).write(settings.game_dir / "Models" / "BeachBall.m");
    testing::model_file(model).write(settings.game_dir / "Models" / "barrel.m");
    // Two balls (a physics object) share one model; the spinning barrel is no physics object.
    const std::vector<reader::ObjectRecord> objects = {object(1, {100, -50, 0}), object(1, {300, -50, 0}),
                                                       object(0, {-300, 0, 0})};
    testing::object_file(objects).write(settings.game_dir / "Levels" / "MuSe" / "muse.fob");

    auto [reporter, receiver] = make_reporter();
    ASSERT_TRUE(Converter::convert_level(settings, "MuSe", reporter, {}).ok());
    std::vector<std::string> infos;
    // The receiver also carries messages that are not report lines, so each one is tested for its
    // type first.
    for (auto& message : testing::drain(receiver)) {
        if (auto* line = std::get_if<ReportLine>(&message); line && line->kind == MessageKind::Info) infos.push_back(line->text);
    }
    // The count is 1 although two balls are placed, because it counts models. Tinting once per
    // object would take the shared colours to a quarter.
    EXPECT_NE(std::find(infos.begin(), infos.end(),
                        "  physics object colors × 50 % (MODELRGBPER), 1 models - the cars get it in the game"),
              infos.end());

    // The first colour of each object glb: the ball's red, green and blue halved, the barrel's kept.
    const auto first_colour = [&](const std::string& name) {
        const std::string bytes = testing::read_file(settings.project_dir / "assets" / "levels" / "muse" / "objects" / (name + ".glb"));
        const auto parsed = testing::parse_glb(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        // A lambda that returns a value cannot use the ASSERT macros, which return nothing. A glb
        // without COLOR_0 therefore gives an empty vector, and the size checks below stop the test
        // before anything is indexed.
        EXPECT_TRUE(parsed.ok) << name << ": " << parsed.error;
        for (const auto& mesh : parsed.model.meshes) {
            for (const auto& primitive : mesh.primitives) {
                if (const auto colour = primitive.attributes.find("COLOR_0"); colour != primitive.attributes.end()) {
                    const auto values = testing::accessor_floats(parsed.model, colour->second);
                    return std::vector<float>(values.begin(), values.begin() + 3);
                }
            }
        }
        return std::vector<float>{};
    };
    const std::vector<float> ball = first_colour("beachball");
    const std::vector<float> barrel = first_colour("spinning_barrel_000");
    ASSERT_EQ(ball.size(), 3u);
    ASSERT_EQ(barrel.size(), 3u);
    // Both models start from the same colour, so the barrel serves as the untinted reference. The
    // comparison needs no knowledge of how the glb encodes colours, but it shows only that the
    // ball is darker, not that it is exactly half.
    for (int c = 0; c < 3; ++c) EXPECT_LT(ball[c], barrel[c]) << c;
}

}  // namespace
}  // namespace dravon_converter
