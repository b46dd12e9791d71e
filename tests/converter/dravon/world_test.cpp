/*
 * Builds small world files in memory, feeds them to the world reader and checks both the values
 * that come back and the exact text of the errors. sample_world and mesh_with supply the data,
 * testing::world_file turns a WorldFile into bytes and parse hands those bytes to parse_world,
 * while read_world takes a path on disk. Failures are compared as text through error_of. The byte
 * offsets expected here follow from the layout: mesh count and meshes, cube count and cubes,
 * animation count and animations, then env colours that carry no count of their own.
 */
#include "dravon/world.hpp"

#include <gtest/gtest.h>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::reader {
namespace {

using testing::LegacyFileBuilder;

// The four corners get different colours and uvs, so a reader that swaps or repeats corners shows
// up in a comparison. The fourth index is only a filler 0, but the fourth colour and uv must
// survive the round trip too.
LegacyPolygon polygon(std::uint16_t flags, std::int16_t texture) {
    LegacyPolygon p;
    p.flags = flags;
    p.texture = texture;
    p.indices = {0, 1, 2, 0};
    p.colors = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
    p.uvs = {glm::vec2(0.0f, 0.0f), glm::vec2(1.0f, 0.0f), glm::vec2(1.0f, 1.0f), glm::vec2(0.0f, 1.0f)};
    return p;
}

// One polygon is made per flags value, and its texture is its position in that list, so three
// flags give textures 0, 1 and 2. The tag makes the meshes differ: tag 2 gives centre (2, -2, 4),
// radius 12 and vertices at x = 2, 3 and 4.
WorldMesh mesh_with(std::vector<std::uint16_t> flags, float tag) {
    WorldMesh mesh;
    mesh.center = glm::vec3(tag, -tag, 2.0f * tag);
    mesh.radius = 10.0f + tag;
    for (std::size_t i = 0; i < flags.size(); ++i) mesh.mesh.polygons.push_back(polygon(flags[i], static_cast<std::int16_t>(i)));
    for (int i = 0; i < 3; ++i) {
        mesh.mesh.vertices.push_back({glm::vec3(tag + i, 0.5f * i, -1.0f * i), glm::vec3(0.0f, -1.0f, 0.0f)});
    }
    return mesh;
}

// Two meshes with three env polygons between them, two cubes (one naming a
// mesh that does not exist), an animation of two frames and an empty one.
WorldFile sample_world() {
    WorldFile world;
    // The bit 0x0800 marks an env polygon: two here and 0x0A00 (0x0800 plus 0x0200) in the next
    // mesh make three. env_colors must hold exactly three entries, because the reader takes their
    // number from the flags.
    world.meshes.push_back(mesh_with({0x0800, 0x0000, 0x0801}, 1.0f));
    world.meshes.push_back(mesh_with({0x0A00}, 2.0f));
    world.big_cubes.push_back({glm::vec3(1.0f, 2.0f, 3.0f), 50.0f, {0, 1}});
    world.big_cubes.push_back({glm::vec3(-4.0f, 0.0f, 9.0f), 25.0f, {7}});
    TextureAnimation animation;
    animation.frames.push_back({{glm::vec2(0.1f, 0.2f), glm::vec2(0.3f, 0.4f), glm::vec2(0.5f, 0.6f), glm::vec2(0.7f, 0.8f)}, 3, 0.25f});
    animation.frames.push_back({{glm::vec2(1.1f, 1.2f), glm::vec2(1.3f, 1.4f), glm::vec2(1.5f, 1.6f), glm::vec2(1.7f, 1.8f)}, -2, 0.5f});
    world.tex_anims.push_back(animation);
    // An animation without frames is just a frame count of 0 in the file, and it must still come
    // back as an entry of the list.
    world.tex_anims.push_back({});
    world.env_colors = {0x11223344u, 0x55667788u, 0x99AABBCCu};
    return world;
}

tavik::Result<WorldFile> parse(const LegacyFileBuilder& file) { return parse_world(file.bytes()); }

// A success becomes the text "no error", so good and bad files can share one EXPECT_EQ, and a file
// that reads when it should fail prints a clear difference.
std::string error_of(const LegacyFileBuilder& file) {
    auto world = parse(file);
    return world.ok() ? std::string("no error") : world.error().to_string();
}

TEST(WorldFile, ReadsEverySectionAsWritten) {
    const WorldFile written = sample_world();
    const auto path = testing::world_file(written).write(testing::scratch_dir() / "Level.W");
    auto world = read_world(path);
    ASSERT_TRUE(world.ok()) << world.error().to_string();

    // The counts are asserted rather than expected, since the loops and subscripts after them
    // would run past the end of a shorter list.
    ASSERT_EQ(world->meshes.size(), 2u);
    for (std::size_t m = 0; m < 2; ++m) {
        SCOPED_TRACE(m);
        const WorldMesh& a = world->meshes[m];
        const WorldMesh& b = written.meshes[m];
        EXPECT_EQ(a.center, b.center);
        EXPECT_EQ(a.radius, b.radius);
        ASSERT_EQ(a.mesh.polygons.size(), b.mesh.polygons.size());
        for (std::size_t i = 0; i < a.mesh.polygons.size(); ++i) {
            EXPECT_EQ(a.mesh.polygons[i].flags, b.mesh.polygons[i].flags);
            EXPECT_EQ(a.mesh.polygons[i].texture, b.mesh.polygons[i].texture);
            EXPECT_EQ(a.mesh.polygons[i].colors, b.mesh.polygons[i].colors);
            EXPECT_EQ(a.mesh.polygons[i].uvs, b.mesh.polygons[i].uvs);
        }
        ASSERT_EQ(a.mesh.vertices.size(), 3u);
        EXPECT_EQ(a.mesh.vertices[2].position, b.mesh.vertices[2].position);
    }
    ASSERT_EQ(world->big_cubes.size(), 2u);
    EXPECT_EQ(world->big_cubes[0].center, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(world->big_cubes[0].radius, 50.0f);
    EXPECT_EQ(world->big_cubes[0].mesh_indices, (std::vector<std::size_t>{0, 1}));
    // Indices are not compared with the mesh count.
    EXPECT_EQ(world->big_cubes[1].mesh_indices, (std::vector<std::size_t>{7}));
    ASSERT_EQ(world->tex_anims.size(), 2u);
    ASSERT_EQ(world->tex_anims[0].frames.size(), 2u);
    EXPECT_EQ(world->tex_anims[0].frames[1].texture, -2);
    EXPECT_EQ(world->tex_anims[0].frames[1].delay, 0.5f);
    EXPECT_EQ(world->tex_anims[0].frames[1].uvs[3], glm::vec2(1.7f, 1.8f));
    EXPECT_TRUE(world->tex_anims[1].frames.empty());
    EXPECT_EQ(world->env_colors, written.env_colors);
}

TEST(WorldFile, SmallFilesAndTheEnvColourCountAtTheirExactBytes) {
    WorldFile one_mesh;
    one_mesh.meshes.push_back(mesh_with({0x0800, 0x0000, 0x0801}, 0.0f));
    one_mesh.env_colors = {1, 2};
    WorldFile one_colour_more = one_mesh;
    one_colour_more.env_colors.push_back(3);
    WorldFile one_colour_short = one_mesh;
    one_colour_short.env_colors.pop_back();
    // Two env colours of four bytes each close the file, so they begin 8 bytes before its end. The
    // short file keeps the first of them, and the reader fails where the second would start, at
    // colours_start + 4.
    const std::size_t colours_start = testing::world_file(one_mesh).size() - 8;

    struct Case {
        const char* name;
        LegacyFileBuilder file;
        std::string error;  // "" when the file reads
    };
    // An error names the start of the value that could not be used. In the cube index case the two
    // counts take 8 bytes, centre and radius 16 and the index count 4, which puts index 0 at byte
    // 28 and -5 at byte 32. The cut mesh has 20 whole bytes and then 9 of its box values, so the
    // third of these, at byte 28, has a single byte left.
    const Case cases[] = {
        {"twelve zero bytes", LegacyFileBuilder().fill(12), ""},
        {"sixteen zero bytes", LegacyFileBuilder().fill(16), "4 bytes left after parsing - format not fully understood"},
        {"empty file", LegacyFileBuilder(), "unexpected end of file at byte 0"},
        {"mesh count -1", LegacyFileBuilder().i32(-1).fill(8), "negative count -1 at byte 0"},
        {"big cube count -3", LegacyFileBuilder().i32(0).i32(-3).i32(0), "negative count -3 at byte 4"},
        {"animation count -1", LegacyFileBuilder().i32(0).i32(0).i32(-1), "negative count -1 at byte 8"},
        {"frame count -2", LegacyFileBuilder().i32(0).i32(0).i32(1).i32(-2), "negative count -2 at byte 12"},
        {"big cube index -5", LegacyFileBuilder().i32(0).i32(1).vec3(glm::vec3(0.0f)).f32(1.0f).i32(2).i32(0).i32(-5).i32(0),
         "negative count -5 at byte 32"},
        {"mesh cut in its box values", LegacyFileBuilder().i32(1).vec3(glm::vec3(1.0f)).f32(2.0f).fill(9),
         "unexpected end of file at byte 28"},
        {"two env colours for two env polygons", testing::world_file(one_mesh), ""},
        {"one env colour more", testing::world_file(one_colour_more), "4 bytes left after parsing - format not fully understood"},
        {"one env colour short", testing::world_file(one_colour_short),
         "unexpected end of file at byte " + std::to_string(colours_start + 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error_of(c.file), c.error.empty() ? "no error" : c.error);
    }

    // The table shows only that twelve zero bytes read without error. This adds that the three
    // zero counts give empty lists and, with no env polygons, no colours.
    auto empty = parse(LegacyFileBuilder().fill(12));
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->meshes.empty() && empty->big_cubes.empty() && empty->tex_anims.empty() && empty->env_colors.empty());
}

TEST(WorldFile, EveryTruncationFailsAtTheFirstValueItCuts) {
    const LegacyFileBuilder whole = testing::world_file(sample_world());
    // The full length is left out, as that file reads without error. whole stays uncut and
    // supplies the expected byte, because the cut value can start before the cut: a file of 6
    // bytes ends inside the value at byte 4.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        LegacyFileBuilder cut = whole;
        cut.truncate(length);
        EXPECT_EQ(error_of(cut), "unexpected end of file at byte " + std::to_string(whole.cut_failure_byte(length)));
    }
}

TEST(WorldFile, HugeCountsInATinyFileFailAtTheFirstMissingRecord) {
    // 0x7FFFFFFF is positive and passes the check for negative counts, so the failure must come
    // from the missing data and not from an attempt to make room for two billion records. For the
    // second animation, three section counts and a frame count of 0 fill 16 bytes, and its own
    // count ends at byte 20.
    const struct {
        const char* name;
        LegacyFileBuilder file;
        std::size_t failure_byte;
    } cases[] = {
        {"meshes", LegacyFileBuilder().i32(0x7FFFFFFF), 4},
        {"big cube indices", LegacyFileBuilder().i32(0).i32(1).vec3(glm::vec3(0.0f)).f32(1.0f).i32(0x7FFFFFFF), 28},
        {"frames", LegacyFileBuilder().i32(0).i32(0).i32(0x7FFFFFFF), 12},
        {"frames of the second animation", LegacyFileBuilder().i32(0).i32(0).i32(2).i32(0).i32(0x7FFFFFFF), 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error_of(c.file), "unexpected end of file at byte " + std::to_string(c.failure_byte));
    }
}

TEST(WorldFile, AMissingFileNamesItsPath) {
    auto world = read_world(testing::scratch_dir() / "absent.w");
    ASSERT_FALSE(world.ok());
    EXPECT_NE(world.error().to_string().find("absent.w"), std::string::npos);
}

}  // namespace
}  // namespace dravon_converter::reader
