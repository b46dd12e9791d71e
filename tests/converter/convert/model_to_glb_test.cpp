// A legacy model file all the way to a glb on disk, read back by an independent glTF reader.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/glb/gltf_reader.hpp"
#include "converter/test_support.hpp"
#include "dravon/model.hpp"
#include "convert/mesh_builder.hpp"
#include "glb/write_glb.hpp"

namespace dravon_converter::glb {
namespace {

TEST(ModelToGlb, ALegacyModelBecomesAReadableGlbWithBrokenValuesRepaired) {
    const auto folder = testing::scratch_dir();
    reader::MeshBlock block;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    block.vertices = {{{0, 0, 0}, {0, -1, 0}}, {{100, 0, 0}, {0, -1, 0}}, {{100, 0, 100}, {0, -1, 0}},
                      {{0, 0, 100}, {0, -1, 0}}, {{nan, 5, 5}, {0, -1, 0}}};
    reader::LegacyPolygon quad;
    quad.flags = 0x0001;
    quad.texture = -1;
    quad.indices = {0, 1, 2, 3};
    quad.colors = {0xFFFFFFFF, 0xFF000000, 0xFF808080, 0xFF0000FF};
    reader::LegacyPolygon broken = quad;
    // Without bit 0x0001 this is a triangle, so the fourth index is padding. Bit 0x0004 puts it in
    // the blended primitive read back below.
    broken.flags = 0x0004;
    broken.indices = {0, 1, 4, 0};  // a NaN corner
    reader::LegacyPolygon outside = quad;
    outside.indices = {0, 1, 9, 3};  // no vertex 9
    block.polygons = {quad, broken, outside};
    // The empty second level checks that geometry comes from the first while both are still
    // counted.
    const std::vector<reader::MeshBlock> lods = {block, reader::MeshBlock{}};
    const auto model_path = testing::model_file(lods).write(folder / "BOX.M");

    auto model = reader::read_model_first_lod(model_path);
    ASSERT_TRUE(model.ok()) << model.error().to_string();
    EXPECT_EQ(model->lod_count, 2u);

    ConvertSettings settings;
    settings.uv_inset = false;
    MeshBuilder builder({}, {}, settings);
    GlbBuilder glb;
    MeshGroups groups;
    for (const auto& polygon : model->mesh.polygons) builder.add_polygon(groups, model->mesh, polygon, false, 0, -1, nullptr);
    const auto built = build_mesh(builder, glb, "box", std::move(groups));
    ASSERT_TRUE(built);
    // The polygon naming vertex 9 is counted as invalid. The one with the NaN corner is not: it is
    // kept and repaired, as its primitive shows further down.
    EXPECT_EQ(builder.invalid_count(), 1u);
    const std::uint32_t roots[] = {glb.add_node(json::Object{{"name", "box"}, {"mesh", built->mesh}})};
    const auto glb_path = folder / "out" / "box.glb";
    ASSERT_TRUE(write_glb(glb, glb_path, roots, make_reporter().first).ok());

    std::ifstream in(glb_path, std::ios::binary);
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto parsed = testing::parse_glb(bytes);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const auto& m = parsed.model;
    ASSERT_EQ(m.meshes.size(), 1u);
    ASSERT_EQ(m.meshes[0].primitives.size(), 2u);  // opaque and alpha keys
    const auto& opaque = m.meshes[0].primitives[0];
    const auto positions = testing::accessor_floats(m, opaque.attributes.at("POSITION"));
    // Lengths are scaled by 0.01, and y and z change sign: (100, 0, 100) becomes (1, 0, -1). The
    // -0.0f entries compare equal to 0, so the sign of a zero plays no part.
    EXPECT_EQ(positions, (std::vector<float>{0, -0.0f, -0.0f, 1, -0.0f, -0.0f, 1, -0.0f, -1, 0, -0.0f, -1}));
    const auto& bounds = m.accessors.at(opaque.attributes.at("POSITION"));
    EXPECT_EQ(bounds.minValues, (std::vector<double>{0, 0, -1}));
    EXPECT_EQ(bounds.maxValues, (std::vector<double>{1, 0, 0}));
    const auto colors = testing::accessor_floats(m, opaque.attributes.at("COLOR_0"));
    // Colours take four floats per vertex, so 4 is the red of vertex 1, and 14 = 3 × 4 + 2 is the
    // blue of vertex 3.
    EXPECT_EQ(colors[4], 0.0f);  // black corner
    EXPECT_EQ(colors[14], 1.0f);  // blue corner
    // The winding is reversed: the quad's triangles 0, 1, 2 and 0, 2, 3 come out as 0, 2, 1 and 0,
    // 3, 2.
    EXPECT_EQ(testing::accessor_indices(m, opaque.indices), (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));

    // The NaN coordinate is stored as 0, and the bounds agree with what is stored.
    const auto& alpha = m.meshes[0].primitives[1];
    const auto alpha_positions = testing::accessor_floats(m, alpha.attributes.at("POSITION"));
    // Element 6 is the x of the third corner, the one that held the NaN.
    EXPECT_EQ(alpha_positions[6], 0.0f);
    EXPECT_EQ(m.accessors.at(alpha.attributes.at("POSITION")).minValues[0], 0.0);
    EXPECT_EQ(m.materials.at(alpha.material).alphaMode, "BLEND");
}

}  // namespace
}  // namespace dravon_converter::glb
