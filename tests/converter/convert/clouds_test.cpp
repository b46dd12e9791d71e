/*
 * Feeds hand-made object lists to convert_clouds and checks the sky it leaves on disk, its report
 * lines and its returned entry. The helper convert() collects the entry and messages of one run,
 * and read_sky() then loads skybox.glb back from the level folder, so a conversion with the same
 * settings and level name must come first. The expected numbers all follow from the centre (10, 5,
 * -20) and the half size 200 that convert() passes. The last test skips the files and calls
 * add_dome_sprite on a bare mesh, where each corner can be checked by hand.
 */
#include "convert/clouds.hpp"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/glb/gltf_reader.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::clouds {
namespace {

namespace fs = std::filesystem;
namespace json = tavik::json;

reader::ObjectRecord object_of_type(std::int32_t type) {
    reader::ObjectRecord object;
    object.object_type = type;
    return object;
}

// The mixed-case path is deliberate input: the error text names gfx/clouds.bmp, so on a
// case-sensitive file system the outdoor test passes only if the lookup ignores letter case.
void write_cloud_picture(const fs::path& game) {
    std::vector<std::array<std::uint8_t, 3>> pixels(256 * 256, {0, 0, 0});
    // Every third pixel is bright and the rest stay black. As 256 is not a multiple of 3 the
    // pattern shifts from row to row: row 0 starts at column 0, row 1 at column 2.
    for (std::size_t i = 0; i < pixels.size(); i += 3) pixels[i] = {240, 240, 250};
    testing::bmp_file(256, 256, pixels).write(game / "GFX" / "Clouds.BMP");
}

struct Converted {
    tavik::Result<json::Value> entry;
    std::vector<ReportMessage> messages;
};

Converted convert(std::span<const reader::ObjectRecord> objects, std::string_view name, const json::Object& extras,
                  const ConvertSettings& settings) {
    auto [reporter, receiver] = make_reporter();
    // The 200 is the distance from the centre to each face, which the report gives as a box of 400
    // m and from which the dome radius of 190 m (0.95 × 200) follows.
    auto entry = convert_clouds(objects, name, glm::vec3(10, 5, -20), 200.0f, extras, settings, reporter);
    return {std::move(entry), testing::drain(receiver)};
}

struct Sky {
    testing::gltf::Model model;
    std::vector<float> sprite_positions;
};

// Reads whatever the latest conversion of this level wrote. A parse failure is recorded with
// EXPECT, because gtest's ASSERT macros need a function that returns void.
Sky read_sky(const ConvertSettings& settings, std::string_view name) {
    const std::string bytes = testing::read_file(settings.level_dir(name) / "skybox.glb");
    auto parsed = testing::parse_glb(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(parsed.ok) << parsed.error;
    Sky sky{std::move(parsed.model), {}};
    const auto& primitives = sky.model.meshes.at(0).primitives;
    // Primitive 0 is the box and primitive 1 the sprites; without a Clouds object there is no
    // second primitive and the positions stay empty.
    if (primitives.size() > 1) sky.sprite_positions = testing::accessor_floats(sky.model, primitives[1].attributes.at("POSITION"));
    return sky;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(CloudSky, AnIndoorLevelGetsOnlyTheFogColouredBox) {
    const auto folder = testing::scratch_dir();
    const ConvertSettings settings = ConvertSettings::from_game(folder / "game", folder / "project");
    // Without fog keys, or with one that is no number, the channel is mid grey.
    const json::Object extras{{"fog_color_r", 0.25}, {"fog_color_g", "dark"}};
    const std::vector<reader::ObjectRecord> objects = {object_of_type(1), object_of_type(55)};
    const Converted result = convert(objects, "Cave", extras, settings);
    ASSERT_TRUE(result.entry.ok()) << result.entry.error().to_string();
    const auto infos = testing::texts_of(result.messages, MessageKind::Info);
    EXPECT_TRUE(contains(infos, "  background (0.250, 0.500, 0.500) linear = FOGCOLOR · box 400 m"));
    EXPECT_TRUE(contains(infos, "  no Clouds object - indoor level, only the background color"));
    EXPECT_EQ(*result.entry->as_object()->find("uuid")->as_string(), "dravon-cave-skybox");

    const Sky sky = read_sky(settings, "Cave");
    ASSERT_EQ(sky.model.nodes.size(), 1u);
    EXPECT_EQ(sky.model.nodes[0].name, "skybox");
    EXPECT_EQ(sky.model.meshes.at(0).name, "sky");
    ASSERT_EQ(sky.model.meshes[0].primitives.size(), 1u);
    ASSERT_EQ(sky.model.materials.size(), 1u);
    EXPECT_TRUE(sky.model.textures.empty());
    // Exact comparison works here because 0.25 and 0.5 have exact binary forms, so going through
    // float loses nothing.
    EXPECT_EQ(sky.model.materials[0].pbrMetallicRoughness.baseColorFactor, (std::vector<double>{0.25, 0.5, 0.5, 1.0}));

    // Every face lies d from the centre with its normal pointing back at it, each
    // triangle winding counter-clockwise as seen from the centre.
    const auto& box = sky.model.meshes[0].primitives[0];
    const auto positions = testing::accessor_floats(sky.model, box.attributes.at("POSITION"));
    const auto normals = testing::accessor_floats(sky.model, box.attributes.at("NORMAL"));
    const auto indices = testing::accessor_indices(sky.model, box.indices);
    // Six faces of four corners with three floats each make 72. Corners are not shared between
    // faces, since each face needs its own normal.
    ASSERT_EQ(positions.size(), 72u);
    ASSERT_EQ(indices.size(), 36u);
    const glm::vec3 centre(10, 5, -20);
    auto vertex = [&](std::uint32_t i) { return glm::vec3(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]); };
    for (std::size_t tri = 0; tri < indices.size(); tri += 3) {
        const glm::vec3 a = vertex(indices[tri]), b = vertex(indices[tri + 1]), c = vertex(indices[tri + 2]);
        const glm::vec3 n(normals[3 * indices[tri]], normals[3 * indices[tri] + 1], normals[3 * indices[tri] + 2]);
        // The normal points inwards, so its negative points out to the face. For a face at x = 210
        // with normal (-1, 0, 0) the dot product is 210 - 10 = 200.
        EXPECT_FLOAT_EQ(glm::dot(a - centre, -n), 200.0f);
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f) << "triangle " << tri / 3;
    }
}

TEST(CloudSky, AnOutdoorLevelGetsTheSunAndThirtyCloudsOnItsOwnDome) {
    const auto folder = testing::scratch_dir();
    const ConvertSettings settings = ConvertSettings::from_game(folder / "game", folder / "project");
    write_cloud_picture(settings.game_dir);
    const std::vector<reader::ObjectRecord> one = {object_of_type(3), object_of_type(38)};
    const Converted result = convert(one, "Hills", {}, settings);
    ASSERT_TRUE(result.entry.ok()) << result.entry.error().to_string();
    const auto infos = testing::texts_of(result.messages, MessageKind::Info);
    EXPECT_TRUE(contains(infos, "  background (0.500, 0.500, 0.500) linear = FOGCOLOR · box 400 m"));
    EXPECT_TRUE(contains(infos, "  30 clouds and the sun on a dome of 190 m, clouds 5-50 degrees high, sun where the light "
                                "comes from (by eye)"));

    const Sky sky = read_sky(settings, "Hills");
    ASSERT_EQ(sky.model.materials.size(), 2u);
    EXPECT_EQ(sky.model.materials[1].name, "clouds");
    EXPECT_EQ(sky.model.materials[1].alphaMode, "BLEND");
    EXPECT_TRUE(sky.model.materials[1].doubleSided);
    ASSERT_EQ(sky.model.textures.size(), 1u);
    EXPECT_EQ(sky.model.images.at(0).name, "clouds.png");
    const auto& sprites = sky.model.meshes[0].primitives.at(1);
    EXPECT_EQ(sprites.material, 1);
    // One sun and 30 clouds make 31 sprites, each with 6 indices (186) and 4 corners (124). The
    // position count is asserted because the loop below indexes by it.
    EXPECT_EQ(testing::accessor_indices(sky.model, sprites.indices).size(), 186u);
    ASSERT_EQ(sky.sprite_positions.size(), 124u * 3);

    // The sun (first) stands at 0.99 R, square, 127 · R · 0.00055 across each half;
    // every cloud at 0.95 R between 5 and 50 degrees above the horizon.
    const glm::vec3 centre(10, 5, -20);
    for (std::size_t sprite = 0; sprite < 31; ++sprite) {
        // The mean of the four corners is the middle of the sprite, the point that lies on the
        // dome. With R = 190 that is 188.1 m out for the sun and 180.5 m for a cloud.
        glm::vec3 mid(0.0f);
        for (std::size_t corner = 0; corner < 4; ++corner) {
            const std::size_t at = (sprite * 4 + corner) * 3;
            mid += glm::vec3(sky.sprite_positions[at], sky.sprite_positions[at + 1], sky.sprite_positions[at + 2]) / 4.0f;
        }
        const glm::vec3 offset = mid - centre;
        const float elevation = glm::degrees(std::asin(offset.y / glm::length(offset)));
        if (sprite == 0) {
            EXPECT_NEAR(glm::length(offset), 188.1f, 0.01f);
            const glm::vec3 top_left(sky.sprite_positions[0], sky.sprite_positions[1], sky.sprite_positions[2]);
            // From the middle to a corner is half the diagonal: 127 · 190 · 0.00055 = 13.2715 for
            // each half side, times √2, about 18.77.
            EXPECT_NEAR(glm::length(top_left - mid), 13.2715f * std::sqrt(2.0f), 0.01f);
        } else {
            EXPECT_NEAR(glm::length(offset), 180.5f, 0.01f) << "cloud " << sprite;
            // The lower bound has a small tolerance because a cloud may sit at exactly 5 degrees
            // and rounding can take it just below.
            EXPECT_GE(elevation, 5.0f - 1e-3f) << "cloud " << sprite;
            EXPECT_LT(elevation, 50.0f) << "cloud " << sprite;
        }
    }

    // The layout is the level name's: the same again, and with a second Clouds
    // object; another name gives another.
    const std::vector<reader::ObjectRecord> two = {object_of_type(38), object_of_type(38)};
    // This overwrites the Hills skybox, so the comparison is between the new file and the
    // positions kept in `sky`. Exact equality shows that neither a second Clouds object nor
    // another run changes the layout.
    ASSERT_TRUE(convert(two, "Hills", {}, settings).entry.ok());
    EXPECT_EQ(read_sky(settings, "Hills").sprite_positions, sky.sprite_positions);
    ASSERT_TRUE(convert(one, "Dales", {}, settings).entry.ok());
    EXPECT_NE(read_sky(settings, "Dales").sprite_positions, sky.sprite_positions);
}

TEST(CloudSky, ACloudsObjectWithoutThePictureFailsAndWritesNothing) {
    const auto folder = testing::scratch_dir();
    const ConvertSettings settings = ConvertSettings::from_game(folder / "game", folder / "project");
    fs::create_directories(settings.game_dir / "gfx");
    const std::vector<reader::ObjectRecord> objects = {object_of_type(38)};
    const Converted missing = convert(objects, "Hills", {}, settings);
    ASSERT_FALSE(missing.entry.ok());
    EXPECT_EQ(missing.entry.error().to_string(), "gfx/clouds.bmp missing");
    // The text starts with the BMP signature but has no valid header behind it, so this run fails
    // in decoding, not in finding the file. The check below then covers both failures.
    testing::write_file(settings.game_dir / "gfx" / "clouds.bmp", "BM not a picture");
    EXPECT_FALSE(convert(objects, "Hills", {}, settings).entry.ok());
    EXPECT_FALSE(fs::exists(settings.level_dir("Hills") / "skybox.glb"));
}

TEST(CloudSky, ASpriteFacesTheCentreWithItsPictureCutOut) {
    CloudMesh mesh;
    mesh.centre = glm::vec3(1, 2, 3);
    mesh.picture_size = glm::vec2(4, 2);
    // The two sizes are half extents and the rectangle's last two numbers are inclusive. Columns 1
    // to 1 of 4 give u from 0.25 to 0.5, rows 0 to 1 of 2 give v from 0 to 1. The top left corner
    // is the middle (1, 2, -7) minus 2 across, which is (-1, 0, 0) here, plus 1 up: (3, 3, -7).
    add_dome_sprite(mesh, glm::vec3(0, 0, -1), 10.0f, 2.0f, 1.0f, PixelRect{1, 0, 1, 1});
    add_dome_sprite(mesh, glm::vec3(1, 0, 0), 10.0f, 2.0f, 1.0f, PixelRect{0, 0, 3, 0});
    // Across is up × direction, level; the corners run top left, top right, bottom right, bottom left.
    EXPECT_EQ(mesh.positions, (std::vector<float>{3, 3, -7, -1, 3, -7, -1, 1, -7, 3, 1, -7,  //
                                                  11, 3, 5, 11, 3, 1, 11, 1, 1, 11, 1, 5}));
    EXPECT_EQ(mesh.normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0}));
    EXPECT_EQ(mesh.uvs, (std::vector<float>{0.25f, 0, 0.5f, 0, 0.5f, 1, 0.25f, 1, 0, 0, 1, 0, 1, 0.5f, 0, 0.5f}));
    // The second sprite's indices are the first's plus 4, so each call must offset by the vertices
    // already in the mesh.
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 3, 2, 0, 2, 1, 4, 7, 6, 4, 6, 5}));
}

}  // namespace
}  // namespace dravon_converter::clouds
