/*
 * Checks the model reader by building files in memory, reading them back and comparing every
 * field. A model is a run of mesh blocks with no count in front, so reading goes on block by block
 * until the bytes end. Each block holds two 16-bit counts, then 60-byte polygons, then 24-byte
 * vertices. The error tests rely on these sizes to work out the exact byte named in the message.
 */
#include "dravon/model.hpp"

#include <gtest/gtest.h>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::reader {
namespace {

using testing::LegacyFileBuilder;

LegacyPolygon polygon(std::uint16_t flags, std::int16_t texture, std::array<std::uint16_t, 4> indices) {
    LegacyPolygon p;
    p.flags = flags;
    p.texture = texture;
    p.indices = indices;
    // Four different colours and uv pairs, so corners read in the wrong order or from the wrong
    // place show up in the comparison.
    p.colors = {0xFF102030u, 0x80FF8000u, 0x00000001u, 0xDEADBEEFu};
    p.uvs = {glm::vec2(0.0f, 0.25f), glm::vec2(1.0f, 0.5f), glm::vec2(0.75f, 1.0f), glm::vec2(-3.0f, 9.5f)};
    return p;
}

MeshBlock block_of(std::size_t polygons, std::size_t vertices, float tag) {
    MeshBlock block;
    for (std::size_t i = 0; i < polygons; ++i) {
        // Even polygons get flags with bit 0 set and odd ones get flags with it clear, so a block
        // of two or more mixes quads and triangles. The texture number equals the index, which
        // tells the records apart.
        block.polygons.push_back(polygon(static_cast<std::uint16_t>(i % 2 == 0 ? 0x0001 : 0x2806), static_cast<std::int16_t>(i),
                                         {0, 1, 2, static_cast<std::uint16_t>(i)}));
    }
    for (std::size_t i = 0; i < vertices; ++i) {
        // The tag keeps blocks distinct: with tags 0 and 100, the first vertices start at x = 0
        // and x = 100. Whole and half values are exact in a float, so the tests can compare with
        // ==.
        const float f = tag + static_cast<float>(i);
        block.vertices.push_back({glm::vec3(f, -f, f * 0.5f), glm::vec3(0.0f, -1.0f, 0.0f)});
    }
    return block;
}

void expect_same(const MeshBlock& a, const MeshBlock& b) {
    // A failed ASSERT leaves only this helper, not the calling test; it is here so that the loops
    // below never index past the shorter list.
    ASSERT_EQ(a.polygons.size(), b.polygons.size());
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    for (std::size_t i = 0; i < a.polygons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.polygons[i].flags, b.polygons[i].flags);
        EXPECT_EQ(a.polygons[i].texture, b.polygons[i].texture);
        EXPECT_EQ(a.polygons[i].indices, b.polygons[i].indices);
        EXPECT_EQ(a.polygons[i].colors, b.polygons[i].colors);
        EXPECT_EQ(a.polygons[i].uvs, b.polygons[i].uvs);
    }
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        EXPECT_EQ(a.vertices[i].position, b.vertices[i].position);
        EXPECT_EQ(a.vertices[i].normal, b.vertices[i].normal);
    }
}

TEST(MeshBlock, ReadsPolygonsAndVerticesAsWritten) {
    const MeshBlock written = block_of(3, 5, 10.0f);
    LegacyFileBuilder b;
    testing::append_mesh_block(b, written);
    b.u8(0x77);  // whatever follows is the caller's
    // 4 bytes of counts, 180 of polygons, 120 of vertices and the extra byte make 305; the reader
    // has to stop at 304.
    ASSERT_EQ(b.size(), 4u + 3 * 60 + 5 * 24 + 1);

    ByteReader r(b.bytes());
    auto read = read_mesh_block(r);
    ASSERT_TRUE(read.ok()) << read.error().to_string();
    expect_same(*read, written);
    EXPECT_EQ(r.position(), 4u + 3 * 60 + 5 * 24);
    // A triangle (polygon 1) keeps its fourth corner's values.
    EXPECT_FALSE(read->polygons[1].is_quad());
    EXPECT_EQ(read->polygons[1].indices[3], 1);
    EXPECT_EQ(read->polygons[1].uvs[3], glm::vec2(-3.0f, 9.5f));
}

TEST(MeshBlock, FieldsComeFromTheirFileBytes) {
    LegacyFileBuilder b;
    // One polygon and no vertices.
    b.u16(1).u16(0);
    b.u16(0x0001).u16(0xFFFF);  // texture 0xFFFF: no texture
    // Read as signed, 0xFFFF becomes -1 for the texture, while as an index it stays 65535. The
    // block has no vertices, so this also shows that the reader accepts indices without checking
    // them against the vertex count.
    b.u16(0xFFFF).u16(1).u16(2).u16(3);
    b.u8(10).u8(20).u8(30).u8(40);  // colour bytes in file order
    // The other three colours and the four uv pairs, which complete the 60-byte record.
    b.fill(12).fill(32);
    ByteReader r(b.bytes());
    auto read = read_mesh_block(r);
    ASSERT_TRUE(read.ok());
    const LegacyPolygon& p = read->polygons[0];
    EXPECT_EQ(p.texture, -1);
    EXPECT_EQ(p.indices[0], 65535);
    EXPECT_EQ(p.colors[0] & 0xFF, 10u);           // blue
    EXPECT_EQ((p.colors[0] >> 8) & 0xFF, 20u);    // green
    EXPECT_EQ((p.colors[0] >> 16) & 0xFF, 30u);   // red
    EXPECT_EQ(p.colors[0] >> 24, 40u);
}

TEST(MeshBlock, EmptyBlockIsFourBytes) {
    ByteReader r({0, 0, 0, 0});
    auto read = read_mesh_block(r);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read->polygons.empty());
    EXPECT_TRUE(read->vertices.empty());
    EXPECT_TRUE(r.at_end());
}

TEST(ModelFile, ReadsEveryLevelOfDetailAndTheFirstOnRequest) {
    const auto folder = testing::scratch_dir();
    const std::vector<MeshBlock> lods = {block_of(1, 3, 0.0f), block_of(1, 3, 100.0f)};
    const auto path = testing::model_file(lods).write(folder / "two.m");
    // Two blocks of 136 bytes and nothing else: the file stores no number of levels.
    ASSERT_EQ(std::filesystem::file_size(path), 2u * (4 + 60 + 3 * 24));

    auto model = read_model_file(path);
    ASSERT_TRUE(model.ok()) << model.error().to_string();
    ASSERT_EQ(model->lods.size(), 2u);
    expect_same(model->lods[0], lods[0]);
    expect_same(model->lods[1], lods[1]);

    auto first = read_model_first_lod(path);
    ASSERT_TRUE(first.ok());
    // The count covers the whole file although only the first mesh is returned.
    EXPECT_EQ(first->lod_count, 2u);
    expect_same(first->mesh, lods[0]);
}

// A file of zeros reads as empty blocks: past the levels of detail a model can
// have it is refused, at the most a model may hold and at once.
TEST(ModelFile, PaddingPastTheLevelsOfDetailAModelHoldsIsRefused) {
    const auto folder = testing::scratch_dir();
    const auto at_most = folder / "sixteen.m";
    // An empty block is four zero bytes, so 64 zeros make exactly 16 levels, which is still
    // accepted.
    testing::write_file(at_most, std::string(4 * model_lods_max, '\0'));
    auto full = read_model_file(at_most);
    ASSERT_TRUE(full.ok()) << full.error().to_string();
    EXPECT_EQ(full->lods.size(), model_lods_max);

    const auto padded = folder / "padded.m";
    // Read to the end, this would give 1,048,576 empty blocks. The message names byte 64, where a
    // seventeenth block would start.
    testing::write_file(padded, std::string(4 * 1024 * 1024, '\0'));
    auto model = read_model_first_lod(padded);
    ASSERT_FALSE(model.ok());
    EXPECT_EQ(model.error().to_string(), "more than 16 levels of detail at byte 64 - not a model");
}

TEST(ModelFile, DamagedFilesFailWithTheByteWhereReadingStopped) {
    const auto folder = testing::scratch_dir();
    const std::vector<MeshBlock> lods = {block_of(2, 2, 0.0f)};
    const std::size_t whole = testing::model_file(lods).size();
    struct Case {
        std::string name;
        LegacyFileBuilder file;
        std::string message;
    };
    std::vector<Case> cases;
    // No bytes at all is an error, not a model with zero levels.
    cases.push_back({"empty", LegacyFileBuilder(), "unexpected end of file at byte 0"});
    // Second polygon cut inside its UVs: two floats and two bytes of the third present.
    cases.push_back({"cut in a uv", testing::model_file(lods).truncate(4 + 60 + 28 + 10), "unexpected end of file at byte 100"});
    cases.push_back({"last vertex normal missing", testing::model_file(lods).truncate(whole - 12), "unexpected end of file at byte " + std::to_string(whole - 12)});
    // A complete first block followed by a cut second one drops the whole model.
    LegacyFileBuilder two = testing::model_file(lods);
    // The polygon count of a second block, whose vertex count is then missing two bytes further
    // on.
    two.u16(5);
    cases.push_back({"second block cut", two, "unexpected end of file at byte " + std::to_string(whole + 2)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = read_model_file(c.file.write(folder / (c.name + ".m")));
        ASSERT_FALSE(model.ok());
        EXPECT_EQ(model.error().to_string(), c.message);
    }
}

}  // namespace
}  // namespace dravon_converter::reader
