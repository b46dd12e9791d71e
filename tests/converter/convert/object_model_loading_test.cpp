/*
 * Checks how object models are read from a game folder, shared between objects and given their
 * texture pages. The first test calls the loader twice with the same cache and level, because the
 * rules about reading and shifting once show only across calls. The others go through the whole
 * object step with front end boxes, whose model is copied per box number when it has a picture
 * polygon. Model files are written to a scratch folder first, so the real reader is part of what
 * is tested.
 */
#include "convert/object_model_loading.hpp"

#include <gtest/gtest.h>

#include "convert/mesh_builder.hpp"
#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::objects {
namespace {

using testing::drain;
using testing::texts;

// Makes one polygon per page, all over the same three vertices, so polygon i carries pages[i] and
// the tests can look pages up by position.
reader::MeshBlock block(std::vector<std::int16_t> pages, std::uint16_t flags = 0) {
    reader::MeshBlock mesh;
    mesh.vertices = {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}};
    for (const std::int16_t page : pages) {
        reader::LegacyPolygon polygon;
        polygon.flags = flags;
        polygon.texture = page;
        polygon.indices = {0, 1, 2, 0};
        mesh.polygons.push_back(polygon);
    }
    return mesh;
}

TEST(ObjectModelLoading, EachModelIsReadOnceAndItsPagesShiftedOnce) {
    const auto root = testing::scratch_dir();
    const std::vector<reader::MeshBlock> two_lods = {block({2, -1, 32767}), block({0})};
    // The file is written with capitals and asked for in lower case, so the lookup must ignore
    // letter case.
    testing::model_file(two_lods).write(root / "Models" / "Barrel.M");
    const std::vector<reader::MeshBlock> animated = {block({4}, 0x0200)};
    testing::model_file(animated).write(root / "Models" / "flag.m");
    // Cut to ten bytes, the file is found but can't be read, which is a different failure from a
    // missing one.
    testing::model_file(two_lods).truncate(10).write(root / "Models" / "broken.m");

    LevelObjects level;
    ModelCache cache;
    auto [reporter, receiver] = make_reporter();
    const std::vector<std::string> paths = {"models/barrel.m", "models/gone.m", "models/barrel.m", "models/broken.m"};
    const auto answers = load_object_models(paths, 27, cache, root, level, reporter);
    // The answers run parallel to the paths and are indices into the level's models. A repeated
    // path gets the same index, and a failed one gets an empty answer while the rest still load.
    EXPECT_EQ(answers, (std::vector<std::optional<std::size_t>>{0, std::nullopt, 0, std::nullopt}));
    ASSERT_EQ(level.models.size(), 1u);
    EXPECT_EQ(level.models[0].name, "barrel");
    EXPECT_EQ(level.model_paths[0], "models/barrel.m");
    // Untextured pages stay; a page at the field's end stays there.
    EXPECT_EQ(level.models[0].mesh.polygons[0].texture, 29);
    EXPECT_EQ(level.models[0].mesh.polygons[1].texture, -1);
    EXPECT_EQ(level.models[0].mesh.polygons[2].texture, 32767);

    // A second family's offset does not shift a model already loaded; animated pages never move.
    const std::vector<std::string> more = {"models/barrel.m", "models/gone.m", "models/flag.m"};
    // The same cache and level go in again, so the barrel keeps index 0 and page 29 instead of
    // becoming 60. The new model is appended as index 1.
    const auto again = load_object_models(more, 31, cache, root, level, reporter);
    EXPECT_EQ(again, (std::vector<std::optional<std::size_t>>{0, std::nullopt, 1}));
    EXPECT_EQ(level.models[0].mesh.polygons[0].texture, 29);
    EXPECT_EQ(level.models[1].mesh.polygons[0].texture, 4);

    std::vector<std::string> lines;
    for (const std::string& line : texts(drain(receiver))) {
        if (!line.starts_with("  read ")) lines.push_back(line);
    }
    // Five lines for seven requested paths: repeats add none, and the missing model is reported
    // once although both calls ask for it.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "  models/barrel.m: 2 levels of detail - the first one is used");
    EXPECT_EQ(lines[1], "  models/barrel.m: texture pages + 27 (like the game)");
    EXPECT_EQ(lines[2], "  models/gone.m not found");
    EXPECT_TRUE(lines[3].starts_with("  models/broken.m: ")) << lines[3];
    EXPECT_TRUE(lines[3].ends_with(" - the objects get no model")) << lines[3];
    // The shift is announced even though this model's one page is animated and stays at 4.
    EXPECT_EQ(lines[4], "  models/flag.m: texture pages + 31 (like the game)");
    EXPECT_EQ(reporter.warnings(), 2u);
}

// Type 46 is a front end box; its first flag is the box number that picks the picture.
reader::ObjectRecord car_box(std::int32_t box_number) {
    reader::ObjectRecord object;
    object.object_type = 46;
    object.flags = {box_number, 0, 0, 0};
    return object;
}

// The front end's box model, its picture polygon marked or not, under a game folder.
std::filesystem::path game_with_car_box(bool with_picture) {
    const auto root = testing::scratch_dir();
    reader::MeshBlock box = testing::box_model(glm::vec3(-10), glm::vec3(10), 0);
    // Polygon 1 is the one the tests look at later, so the mark has to stay on that index.
    if (with_picture) box.polygons[1].flags |= glb::polygon_flags::environment;
    const std::vector<reader::MeshBlock> lods = {box};
    testing::model_file(lods).write(root / "levels" / "frontend" / "carbox.m");
    return root;
}

TEST(ObjectModelLoading, FrontEndBoxesOfOneNumberShareOneModelShowingTheirCar) {
    const auto root = game_with_car_box(true);
    auto [reporter, receiver] = make_reporter();
    const std::vector<reader::ObjectRecord> boxes = {car_box(3), car_box(12), car_box(3), car_box(-1)};
    // The level name is given in mixed case here and in lower case in the next test; both must be
    // taken as the front end.
    const LevelObjects level = object_models(boxes, "FrontEnd", root, reporter);

    // The plain model first, then one copy per box number in the order the boxes come.
    ASSERT_EQ(level.models.size(), 4u);
    EXPECT_EQ(level.models[0].name, "carbox");
    EXPECT_EQ(level.models[1].name, "carbox_03");
    EXPECT_EQ(level.models[2].name, "carbox_12");
    EXPECT_EQ(level.models[3].name, "carbox_plain");
    // Indices into the models: the second box 3 reuses copy 1, and nothing points at the unchanged
    // model 0. The number -1 still gets a copy of its own, named plain.
    EXPECT_EQ(level.object_models, (std::vector<std::optional<std::size_t>>{1, 2, 1, 3}));
    for (const std::string& path : level.model_paths) EXPECT_EQ(path, "levels/frontend/carbox.m");
    // The page does not follow from the box number by a fixed offset: 3 gives 27, but 12 gives 28.
    // Model 0 keeps page 0, which shows that the copies are changed and not the shared original.
    EXPECT_EQ(level.models[1].mesh.polygons[1].texture, 27);
    EXPECT_EQ(level.models[2].mesh.polygons[1].texture, 28);
    EXPECT_EQ(level.models[3].mesh.polygons[1].texture, 6);
    EXPECT_EQ(level.models[0].mesh.polygons[1].texture, 0);
    EXPECT_EQ(reporter.warnings(), 0u);
}

TEST(ObjectModelLoading, BoxesWithoutAPicturePolygonAllUseThePlainModelAfterOneWarningPerNumber) {
    const auto root = game_with_car_box(false);
    auto [reporter, receiver] = make_reporter();
    const std::vector<reader::ObjectRecord> boxes = {car_box(3), car_box(3), car_box(5)};
    const LevelObjects level = object_models(boxes, "frontend", root, reporter);
    ASSERT_EQ(level.models.size(), 1u);
    EXPECT_EQ(level.object_models, (std::vector<std::optional<std::size_t>>{0, 0, 0}));
    const auto warnings = testing::texts_of(drain(receiver), MessageKind::Warning);
    // Three boxes but two different numbers, 3 and 5, hence two warnings. The text does not name
    // the number, so they are identical.
    EXPECT_EQ(warnings, std::vector<std::string>(2, "  carbox.m: no picture polygon (flag 0x800) - all boxes look the same"));
}

TEST(ObjectModelLoading, BoxesOutsideTheFrontEndKeepThePlainModel) {
    const auto root = game_with_car_box(true);
    auto [reporter, receiver] = make_reporter();
    const std::vector<reader::ObjectRecord> boxes = {car_box(3), car_box(4)};
    // The second name begins like the front end's, so the whole name must match and not just its
    // start.
    for (const char* level_name : {"garden1", "frontend2"}) {
        const LevelObjects level = object_models(boxes, level_name, root, reporter);
        ASSERT_EQ(level.models.size(), 1u) << level_name;
        EXPECT_EQ(level.object_models, (std::vector<std::optional<std::size_t>>{0, 0})) << level_name;
    }
}

}  // namespace
}  // namespace dravon_converter::objects
