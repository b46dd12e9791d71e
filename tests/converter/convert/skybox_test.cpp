/*
 * Checks which folder a sky is taken from, how its bitmaps become a textured box in a GLB file,
 * and how the level extent is measured. The lookup tests add folders and faces step by step to one
 * scratch game, so the order of writes and checks matters. The box test converts the same sky
 * plain and mirrored, then parses the written file to compare positions, normals and triangle
 * order.
 */
#include "convert/skybox.hpp"

#include <gtest/gtest.h>

#include "convert/world_cells.hpp"
#include "converter/dravon/fixture_builder.hpp"
#include "converter/glb/gltf_reader.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::skybox {
namespace {

namespace fs = std::filesystem;

void write_face(const fs::path& path) {
    const std::vector<std::array<std::uint8_t, 3>> pixels(4, {10, 20, 30});
    testing::bmp_file(2, 2, pixels).write(path);
}

// Builds the object that lets a level borrow a sky: type 55, with the choice of sky in its first
// flag.
reader::ObjectRecord sky_object(std::int32_t choice) {
    reader::ObjectRecord object;
    object.object_type = 55;
    object.flags[0] = choice;
    return object;
}

TEST(SkyBox, TheLevelsOwnSkyOrTheOneItsSkyBoxObjectBorrows) {
    const auto game = testing::scratch_dir();
    const fs::path level = game / "Levels" / "muse";
    fs::create_directories(level);
    write_face(game / "Levels" / "WildWest1" / "SKY_FT.BMP");
    // The default record is passed over and the first sky object decides: choice 2 leads to
    // WildWest1, and the later choice 0 has no say.
    const std::vector<reader::ObjectRecord> borrowing = {reader::ObjectRecord{}, sky_object(2), sky_object(0)};
    EXPECT_EQ(find_sky_bitmaps(game, level, borrowing), game / "Levels" / "WildWest1");
    // An invalid first choice ends the search. The valid choice 2 behind it is not tried, although
    // its folder has a sky.
    const std::vector<reader::ObjectRecord> out_of_range = {sky_object(4), sky_object(2)};
    EXPECT_EQ(find_sky_bitmaps(game, level, out_of_range), std::nullopt);
    const std::vector<reader::ObjectRecord> negative = {sky_object(-1)};
    EXPECT_EQ(find_sky_bitmaps(game, level, negative), std::nullopt);
    // Choice 1 is in range, but its folder does not exist in this scratch game, so the result is
    // again empty.
    const std::vector<reader::ObjectRecord> missing_folder = {sky_object(1)};
    EXPECT_EQ(find_sky_bitmaps(game, level, missing_folder), std::nullopt);
    write_face(level / "Sky_Ft.bmp");
    // The level's own sky wins before any object is looked at, so even the out-of-range choice no
    // longer matters.
    EXPECT_EQ(find_sky_bitmaps(game, level, out_of_range), level);
}

// The showroom's sky: a borrowed sky first, else the first level folder in name order that has one.
TEST(SkyBox, ASceneWithoutALevelTakesTheFirstSkyTheGameHolds) {
    const auto game = testing::scratch_dir();
    EXPECT_EQ(find_any_sky_bitmaps(game), std::nullopt) << "no levels folder";
    // This folder sorts first but holds no sky face, so it must be skipped once others have one.
    fs::create_directories(game / "Levels" / "aaa");
    EXPECT_EQ(find_any_sky_bitmaps(game), std::nullopt) << "no level with a sky";
    write_face(game / "Levels" / "garden" / "sky_ft.bmp");
    write_face(game / "Levels" / "toys" / "SKY_FT.BMP");
    EXPECT_EQ(find_any_sky_bitmaps(game), game / "Levels" / "garden");
    write_face(game / "Levels" / "NHood1" / "Sky_Ft.bmp");
    // NHood1 is one of the skies a level can borrow, so it goes ahead of garden despite coming
    // later in the alphabet.
    EXPECT_EQ(find_any_sky_bitmaps(game), game / "Levels" / "NHood1");
}

TEST(SkyBox, FacesAroundTheCentreMirroredWhenTheLevelIs) {
    const auto folder = testing::scratch_dir();
    ConvertSettings settings = ConvertSettings::from_game(folder / "game", folder / "project");
    const fs::path sky = folder / "sky";
    // The bottom face is left out on purpose: it must give one warning and a box of five faces,
    // not a failure.
    for (const char* face : {"SKY_FT", "sky_bk", "sky_lt", "sky_rt", "sky_tp"}) write_face(sky / (std::string(face) + ".bmp"));

    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        // Both passes write to the same path, so the second replaces the file of the first.
        settings.mirrored = mirrored;
        auto [reporter, receiver] = make_reporter();
        const auto entry = convert_skybox(sky, settings.level_dir("MuSe") / "skybox.glb", "MuSe", glm::vec3(10, 0, 0), 100.0f, settings, reporter);
        ASSERT_TRUE(entry.ok()) << entry.error().to_string();
        const auto messages = testing::drain(receiver);
        EXPECT_EQ(testing::texts_of(messages, MessageKind::Warning),
                  (std::vector<std::string>{"  sky_bt.bmp missing in " + sky.string()}));
        const auto infos = testing::texts_of(messages, MessageKind::Info);
        // The size argument is half an edge: 100 gives a box of 200 m.
        EXPECT_NE(std::find(infos.begin(), infos.end(), "  sky set sky · box 200 m around the level center (10.0, 0.0, 0.0)"),
                  infos.end());
        EXPECT_NE(std::find(infos.begin(), infos.end(), "  sky_ft  2×2  seen along (0, 0, -1)"), infos.end());
        // The identifier uses the level name in lower case, although MuSe was passed in.
        EXPECT_EQ(*entry->as_object()->find("uuid")->as_string(), "dravon-muse-skybox");

        const std::string bytes = testing::read_file(settings.level_dir("MuSe") / "skybox.glb");
        const auto parsed = testing::parse_glb(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_TRUE(parsed.ok) << parsed.error;
        const auto& primitives = parsed.model.meshes.at(0).primitives;
        ASSERT_EQ(primitives.size(), 5u);
        // The left face (third) lies at x = 10 - 100, or at 10 + 100 once mirrored, its normal pointing back at the centre.
        const auto positions = testing::accessor_floats(parsed.model, primitives[2].attributes.at("POSITION"));
        const auto normals = testing::accessor_floats(parsed.model, primitives[2].attributes.at("NORMAL"));
        EXPECT_FLOAT_EQ(positions[0], mirrored ? 110.0f : -90.0f);
        EXPECT_FLOAT_EQ(normals[0], mirrored ? -1.0f : 1.0f);
        // Mirroring x reverses the winding of a triangle, so the index order is swapped to keep
        // the face visible from inside the box.
        EXPECT_EQ(testing::accessor_indices(parsed.model, primitives[2].indices),
                  mirrored ? (std::vector<std::uint32_t>{0, 2, 3, 0, 1, 2}) : (std::vector<std::uint32_t>{0, 3, 2, 0, 2, 1}));
    }
}

TEST(SkyBox, TheLevelExtentAndItsFallbackForAnEmptyWorld) {
    reader::WorldFile world;
    // Without vertices there is nothing to measure, so the origin and a half size of 100 stand in
    // and the empty flag is set.
    const level::LevelExtent empty = level::level_extent(world, 0.01f);
    EXPECT_TRUE(empty.empty);
    EXPECT_EQ(empty.centre, glm::vec3(0.0f));
    EXPECT_EQ(empty.half_size, 100.0f);

    world.meshes.resize(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN vertex must be left out of the bounds, or it could spoil the centre and size.
    world.meshes[0].mesh.vertices = {{glm::vec3(0, 0, 0), {}}, {glm::vec3(60000, -2000, 1000), {}}, {glm::vec3(nan, 0, 0), {}}};
    const level::LevelExtent wide = level::level_extent(world, 0.01f);
    EXPECT_FALSE(wide.empty);
    // The midpoint of the raw bounds is 30000, -1000, 500. Scaling by 0.01 gives 300, -10, 5, and
    // y and z then change sign.
    EXPECT_EQ(wide.centre, glm::vec3(300, 10, -5));
    EXPECT_EQ(wide.half_size, 450.0f);  // 0.75 × 600 m, capped
    world.meshes[0].mesh.vertices.resize(2);
    world.meshes[0].mesh.vertices[1].position = glm::vec3(16000, 0, 0);
    // The bounds now span 16000 units, or 160 m, and 0.75 * 160 = 120.
    EXPECT_EQ(level::level_extent(world, 0.01f).half_size, 120.0f);
}

}  // namespace
}  // namespace dravon_converter::skybox
