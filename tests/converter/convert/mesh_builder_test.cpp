/*
 * Follows legacy polygons through the mesh builder into glTF. add_polygon sorts each polygon into
 * a group by its material key and converts its corners, build_mesh turns the finished groups into
 * one mesh with its materials and textures, and report sums up what the builder counted on the
 * way. The fixture holds the settings, pages and animations a builder is made from, so a test
 * fills them before it calls builder(). Some tests look at the groups directly; others write a
 * complete GLB and parse it again.
 */
#include "convert/mesh_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "converter/glb/glb_test_support.hpp"
#include "converter/glb/gltf_reader.hpp"
#include "core/extras_keys.hpp"
#include "glb/json_text.hpp"
#include "glb/png_codec.hpp"
#include "glb/write_glb.hpp"

namespace dravon_converter::glb {
namespace {

using reader::LegacyPolygon;
using reader::MeshBlock;
using texture::TexturePage;

// The picture is 2 × 2 whatever size is given; the size is only what the page claims, which the UV
// inset works with. Each pixel is (200, 0, 0, 255), so red and alpha can be told apart when a
// variant replaces the alpha.
TexturePage page(std::string name, std::uint32_t size, bool transparent = false) {
    texture::RgbaPicture picture{2, 2, std::vector<std::uint8_t>(16, 0)};
    for (std::size_t i = 0; i < 16; i += 4) {
        picture.pixels[i] = 200;
        picture.pixels[i + 3] = 255;
    }
    return TexturePage{std::move(name), texture::encode_png_rgba(picture).value(), size, size, transparent};
}

// Four vertices at (k, 2k, 3k) with normal (0, -1, 0).
MeshBlock square_mesh() {
    // All four points lie on one line, so faces made of them have no normal of their own. A test
    // that needs a face normal has to bring its own triangle.
    MeshBlock mesh;
    for (int k = 0; k < 4; ++k) {
        const float f = static_cast<float>(k);
        mesh.vertices.push_back({{f, 2 * f, 3 * f}, {0, -1, 0}});
    }
    return mesh;
}

// As the tests below show, flag 0x0001 makes a quad, 0x0002 makes it double-sided, 0x0004 alone
// blends by alpha and together with 0x0100 additively, 0x0080 marks a mirror, 0x0200 turns the
// texture number into an animation number, and 0x2000 hides the polygon.
LegacyPolygon polygon(std::uint16_t flags, std::int16_t texture = -1, std::uint32_t color = 0xFFFFFFFF) {
    LegacyPolygon p;
    p.flags = flags;
    p.texture = texture;
    p.indices = {0, 1, 2, 3};
    p.colors = {color, color, color, color};
    p.uvs = {glm::vec2(0, 0), glm::vec2(0.5f, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
    return p;
}

class MeshBuilderTest : public ::testing::Test {
protected:
    MeshBuilderTest() {
        settings.scale = 0.01f;
        // With the inset off, UVs arrive in the groups exactly as given; the tests for inset and
        // unlit materials switch them on themselves.
        settings.uv_inset = false;
        settings.unlit = false;
    }

    MeshBuilder builder() { return MeshBuilder(pages, animations, settings); }

    // Empties the receiver and keeps only the text lines, so a second call returns just what was
    // reported since the first.
    std::vector<ReportLine> lines() {
        std::vector<ReportLine> out;
        while (auto message = reports.second.try_receive()) {
            if (auto* line = std::get_if<ReportLine>(&*message)) out.push_back(*line);
        }
        return out;
    }

    ConvertSettings settings;
    std::vector<std::optional<TexturePage>> pages;
    std::vector<reader::TextureAnimation> animations;
    std::pair<Reporter, ReportReceiver> reports = make_reporter();
    MeshBlock mesh = square_mesh();
};

TEST_F(MeshBuilderTest, VerticesTurnIntoEngineAxesAndMetresWithReversedWinding) {
    MeshBuilder b = builder();
    MeshGroups groups;
    // The quad comes first and takes vertices 0 to 3; the triangle then starts at 4. Corners are
    // not shared between polygons, hence seven vertices and not four.
    b.add_polygon(groups, mesh, polygon(0x0001), false, 0, -1, nullptr);
    b.add_polygon(groups, mesh, polygon(0x0000), false, 0, -1, nullptr);
    ASSERT_EQ(groups.size(), 1u);
    const MeshGroup& g = groups.begin()->second;
    // Each triangle has its last two corners swapped: 0, 1, 2 becomes 0, 2, 1. Negating y and z is
    // a half turn about x, which does not flip a face, so the winding has to be reversed as a step
    // of its own.
    EXPECT_EQ(g.indices, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2, 4, 6, 5}));
    ASSERT_EQ(g.vertex_count(), 7u);
    // Vertex 1 is (1, 2, 3) in legacy units; scaled by 0.01 with y and z negated it becomes (0.01,
    // -0.02, -0.03).
    EXPECT_EQ(g.positions[3], 0.01f);
    EXPECT_EQ(g.positions[4], -0.02f);
    EXPECT_EQ(g.positions[5], -0.03f);
    EXPECT_EQ(g.normals[4], 1.0f);
    EXPECT_EQ(g.normals[5], -0.0f);
    EXPECT_EQ((std::vector<float>(g.uvs.begin(), g.uvs.begin() + 4)), (std::vector<float>{0, 0, 0.5f, 0}));
}

TEST_F(MeshBuilderTest, BlendModesAndVertexColours) {
    struct Case {
        std::uint16_t flags;
        BlendMode blend;
        float alpha;
    };
    // The colour 0x80FF8000 has alpha 128, red 255, green 128 and blue 0. Its alpha survives only
    // in the alpha blend mode; opaque and additive polygons get 1.
    for (const Case c : {Case{0x0100, BlendMode::Opaque, 1.0f}, Case{0x0004, BlendMode::Alpha, 128.0f / 255.0f},
                         Case{0x0104, BlendMode::Additive, 1.0f}}) {
        SCOPED_TRACE(c.flags);
        MeshBuilder b = builder();
        MeshGroups groups;
        b.add_polygon(groups, mesh, polygon(c.flags, -1, 0x80FF8000), false, 0, -1, nullptr);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups.begin()->first.blend, c.blend);
        const auto& colors = groups.begin()->second.colors;
        EXPECT_EQ(colors[0], 1.0f);
        // Colours are written in linear light: 128 / 255 is about 0.502 in sRGB and 0.21586 in
        // linear terms. Alpha is not converted.
        EXPECT_NEAR(colors[1], 0.21586f, 1e-5f);
        EXPECT_EQ(colors[2], 0.0f);
        EXPECT_EQ(colors[3], c.alpha);
    }
    // 10 / 255 is about 0.039, below the sRGB threshold of 0.04045, so this value takes the
    // straight part of the curve.
    EXPECT_NEAR(srgb_to_linear(10), 10.0f / 255.0f / 12.92f, 1e-9f);
}

TEST_F(MeshBuilderTest, UvInsetPullsCornersHalfATexelInward) {
    settings.uv_inset = true;
    pages.emplace_back(page("p0", 256));
    MeshBuilder b = builder();
    MeshGroups groups;
    LegacyPolygon wide = polygon(0x0000, 0);
    // The fourth UV belongs to no corner of a triangle. If it were read, the polygon's range would
    // reach to 9 and the corner at 1.0 would no longer be its upper edge.
    wide.uvs = {glm::vec2(0.0f, 0.25f), glm::vec2(0.5f, 0.25f), glm::vec2(1.0f, 0.25f), glm::vec2(9, 9)};
    b.add_polygon(groups, mesh, wide, false, 0, -1, nullptr);
    LegacyPolygon narrow = polygon(0x0000, 0);
    // Exactly one texel wide in U: moving both edges inward by half a texel would make them meet.
    narrow.uvs = {glm::vec2(0.5f, 0.5f), glm::vec2(0.5f + 1.0f / 256, 0.5f), glm::vec2(0.5f, 0.5f), glm::vec2()};
    b.add_polygon(groups, mesh, narrow, false, 0, -1, nullptr);
    b.add_polygon(groups, mesh, polygon(0x0000, 5), false, 0, -1, nullptr);  // page not present: not counted
    // The narrow polygon is counted too, although none of its UVs move.
    EXPECT_EQ(b.uv_inset_count(), 2u);

    const auto& uvs = groups.at(MaterialKey{.page = 0}).uvs;
    // Half a texel of a 256 page is 0.5 / 256 = 0.001953125. The low edge moves up by it, the high
    // edge down by it, and the corner in the middle stays at 0.5.
    EXPECT_EQ((std::vector<float>{uvs[0], uvs[2], uvs[4]}), (std::vector<float>{0.001953125f, 0.5f, 0.998046875f}));
    EXPECT_EQ(uvs[1], 0.25f);  // V spans no texel
    EXPECT_EQ(uvs[6], 0.5f);   // one texel wide: unchanged
    EXPECT_EQ(uvs[8], 0.5f + 1.0f / 256);
}

TEST_F(MeshBuilderTest, HiddenAndBrokenPolygonsAreLeftOut) {
    MeshBuilder b = builder();
    MeshGroups groups;
    // A hidden polygon is left out on purpose, so it must not add to the invalid count.
    b.add_polygon(groups, mesh, polygon(0x2001), false, 0, -1, nullptr);
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(b.invalid_count(), 0u);

    LegacyPolygon bad = polygon(0x0001);
    // The mesh has vertices 0 to 3, so 4 is the first index past the end, and a quad does use its
    // fourth index.
    bad.indices[3] = 4;
    b.add_polygon(groups, mesh, bad, false, 0, -1, nullptr);
    LegacyPolygon triangle = polygon(0x0000);
    triangle.indices[3] = 60000;  // a triangle's fourth index is never looked at
    b.add_polygon(groups, mesh, triangle, false, 0, -1, nullptr);
    MeshBlock short_target;
    short_target.vertices.resize(2);
    // The morph target is read with the same indices as the mesh. This one has two vertices, so
    // corner 2 has no counterpart and the whole polygon is dropped.
    b.add_polygon(groups, mesh, polygon(0x0000), false, 0, -1, &short_target);
    EXPECT_EQ(b.invalid_count(), 2u);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.begin()->second.vertex_count(), 3u);

    b.report(reports.first);
    const auto report = lines();
    ASSERT_GE(report.size(), 2u);
    EXPECT_EQ(report[1], (ReportLine{"  2 polygons with invalid vertex indices skipped", MessageKind::Warning}));
    EXPECT_EQ(reports.first.warnings(), 1u);
}

TEST_F(MeshBuilderTest, MaterialNamesListTheKeysProperties) {
    // Only slot 3 gets a page; the others stay empty and name their materials like polygons
    // without a texture.
    pages.resize(4);
    pages[3] = page("tex3", 64);
    MeshBuilder b = builder();
    struct Case {
        MaterialKey key;
        std::string name;
    };
    // The parts follow a fixed order: page, blend mode, double, mirror, plane, env, animation,
    // solid. The plane number is written even without the mirror flag, so the first two keys,
    // which differ only in that flag, still get different names.
    const std::vector<Case> cases = {
        {{.page = 3, .blend = BlendMode::Additive, .double_sided = true, .mirror_plane = 2}, "tex3_add_double2"},
        {{.page = 3, .blend = BlendMode::Additive, .double_sided = true, .mirror = true, .mirror_plane = 2},
         "tex3_add_double_mirror2"},
        {{.page = 1, .blend = BlendMode::Alpha}, "untextured_alpha"},  // empty slot
        {{.page = -1, .env = true, .texanim = 7, .solid = true}, "untextured_env_anim7_solid"},
    };
    for (const auto& c : cases) EXPECT_EQ(b.material_name(c.key), c.name);
}

TEST_F(MeshBuilderTest, MeshesOfOneFileShareMaterialsAndTexturesAndAreReadable) {
    pages.emplace_back(page("wall", 64));
    pages.emplace_back(page("fence", 64, true));
    settings.unlit = true;
    MeshBuilder b = builder();
    GlbBuilder glb;

    // One quad and two triangles on three materials: 4 + 3 + 3 = 10 vertices and 2 + 1 + 1 = 4
    // triangles.
    MeshGroups first;
    b.add_polygon(first, mesh, polygon(0x0001, 0), false, 0, -1, nullptr);
    b.add_polygon(first, mesh, polygon(0x0000, -1), false, 0, -1, nullptr);
    b.add_polygon(first, mesh, polygon(0x0000, 1), false, 0, -1, nullptr);
    const auto one = build_mesh(b, glb, "one", std::move(first));
    MeshGroups second;
    b.add_polygon(second, mesh, polygon(0x0000, 0), false, 0, -1, nullptr);
    // The setting stays on the builder and applies to polygons added afterwards, so the wall
    // triangle above it keeps the ordinary wall material and only the fence becomes solid.
    b.set_solid(true);
    b.add_polygon(second, mesh, polygon(0x0000, 1), false, 0, -1, nullptr);
    const auto two = build_mesh(b, glb, "two", std::move(second));
    // Without groups there is nothing to write, and no empty mesh is added to the file.
    EXPECT_FALSE(build_mesh(b, glb, "none", {}).has_value());

    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->primitives, 3u);
    EXPECT_EQ(one->vertices, 10u);
    EXPECT_EQ(one->triangles, 4u);
    EXPECT_EQ(glb.materials().size(), 4u);  // untextured, wall, fence, fence_solid
    EXPECT_EQ(glb.meshes().size(), 2u);

    const std::uint32_t roots[] = {glb.add_node(json::Object{{"mesh", one->mesh}}), glb.add_node(json::Object{{"mesh", two->mesh}})};
    auto bytes = glb_file_bytes(glb, roots, "test.glb", make_reporter().first);
    ASSERT_TRUE(bytes.ok());
    const std::string text = testing::json_chunk(*bytes);
    const auto parsed = testing::parse_glb(*bytes);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const auto& model = parsed.model;
    // The solid fence is a fourth material but uses the same picture as the plain one, so there
    // are still only two textures.
    EXPECT_EQ(model.textures.size(), 2u);
    EXPECT_EQ(model.images.at(0).name, "wall.png");
    // Groups in key order: untextured first.
    EXPECT_EQ(model.materials.at(model.meshes[0].primitives[0].material).name, "untextured");
    EXPECT_EQ(model.materials.at(model.meshes[0].primitives[1].material).name, "wall");
    // The second mesh points at the wall material the first one created.
    EXPECT_EQ(model.meshes[1].primitives[0].material, model.meshes[0].primitives[1].material);
    const auto& fence = model.materials.at(model.meshes[0].primitives[2].material);
    // A page marked transparent is cut out at half alpha when the polygon itself does not blend;
    // solid turns that off.
    EXPECT_EQ(fence.alphaMode, "MASK");
    EXPECT_EQ(fence.alphaCutoff, 0.5);
    EXPECT_EQ(model.materials.at(model.meshes[1].primitives[1].material).alphaMode, "OPAQUE");  // solid
    EXPECT_EQ(model.materials.at(1).pbrMetallicRoughness.baseColorTexture.index, 0);
    // OPAQUE is the glTF default and is left out of the text, which is why the parsed model above
    // can still report it.
    EXPECT_EQ(text.find("\"alphaMode\":\"OPAQUE\""), std::string::npos);
    EXPECT_NE(text.find(R"("extensions":{"KHR_materials_unlit":{}})"), std::string::npos);
    EXPECT_EQ(model.extensionsUsed, std::vector<std::string>{"KHR_materials_unlit"});
    const auto& attributes = model.meshes[0].primitives[1].attributes;
    for (const char* name : {"POSITION", "NORMAL", "TEXCOORD_0", "COLOR_0"}) EXPECT_TRUE(attributes.contains(name)) << name;
    // The second colour set is written only for groups that carry environment colours.
    EXPECT_FALSE(attributes.contains("COLOR_1"));
    EXPECT_EQ(testing::accessor_indices(model, model.meshes[0].primitives[1].indices),
              (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
    // glTF requires minimum and maximum values for positions; for normals they are left out.
    EXPECT_FALSE(model.accessors.at(attributes.at("POSITION")).minValues.empty());
    EXPECT_TRUE(model.accessors.at(attributes.at("NORMAL")).minValues.empty());

    b.report(reports.first);
    const auto report = lines();
    std::vector<std::string> texts;
    for (const auto& line : report) texts.push_back(line.text);
    // Triangles are summed per material over both meshes: wall has 2 from the first and 1 from the
    // second. The last column is blank here because none of the materials is double-sided, but its
    // separating spaces remain.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "  UV inset: off",
                         "  untextured                       Opaque         1 triangles  ",
                         "  wall                             Opaque         3 triangles  ",
                         "  fence                            Opaque         1 triangles  ",
                         "  fence_solid                      Opaque         1 triangles  ",
                     }));
}

TEST_F(MeshBuilderTest, AdditivePagesGetABrightnessAsAlphaVariant) {
    pages.emplace_back(page("flame.png.v", 64));
    // Three bytes that are no picture, so the attempt to make a variant of this page has to fail.
    pages.emplace_back(TexturePage{"broken", {1, 2, 3}, 16, 16, false});
    MeshBuilder b = builder();
    GlbBuilder glb;
    MeshGroups groups;
    b.add_polygon(groups, mesh, polygon(0x0104 | 0x0002, 0), false, 0, -1, nullptr);
    b.add_polygon(groups, mesh, polygon(0x0000, 0), false, 0, -1, nullptr);
    b.add_polygon(groups, mesh, polygon(0x0104, 1), false, 0, -1, nullptr);
    ASSERT_TRUE(build_mesh(b, glb, "fire", std::move(groups)));

    const json::Value document = glb.document({});
    const json::Array& images = *document.as_object()->find("images")->as_array();
    std::vector<std::string> names;
    for (const auto& image : images) names.push_back(*image.as_object()->find("name")->as_string());
    // Each ".png" in the image name becomes "_additive.png", so a page whose own name contains it
    // gets the suffix in two places.
    EXPECT_EQ(names, (std::vector<std::string>{"flame.png.v.png", "flame_additive.png.v_additive.png", "broken_additive.png"}));
    // The variant differs from the page; a page that cannot be decoded keeps its own bytes.
    const auto view_bytes = [&](std::size_t image) {
        // An image names a buffer view, and the view gives the range of the shared buffer that
        // holds its bytes.
        const json::Object& img = *images.at(image).as_object();
        const json::Object& view = *document.as_object()->find("bufferViews")->as_array()->at(*img.find("bufferView")->as_i64()).as_object();
        const auto offset = static_cast<std::size_t>(*view.find("byteOffset")->as_i64());
        const auto length = static_cast<std::size_t>(*view.find("byteLength")->as_i64());
        return std::vector<std::uint8_t>(glb.buffer().begin() + offset, glb.buffer().begin() + offset + length);
    };
    // A pixel of (200, 0, 0) gets alpha 200; an average over the three channels would give about
    // 67.
    EXPECT_EQ(texture::decode_picture_rgba(view_bytes(1)).value().pixels[3], 200);
    EXPECT_EQ(view_bytes(2), (std::vector<std::uint8_t>{1, 2, 3}));

    const json::Object& additive = *glb.materials().at(1).as_object();  // after the opaque key of page 0
    EXPECT_EQ(*additive.find("alphaMode")->as_string(), "BLEND");
    // glTF has no additive blend mode, so the material is written as BLEND and the extras carry
    // the real one.
    EXPECT_EQ(*additive.find("extras")->as_object()->find(dravon_extras::blend)->as_string(), "additive");

    b.report(reports.first);
    const auto report = lines();
    ASSERT_GE(report.size(), 4u);
    EXPECT_EQ(report[1].text,
              "  additive: 2 triangles get a page variant with brightness as alpha (the engine has no additive blending yet)");
    EXPECT_EQ(report[3].text, "  flame.png.v_add_double           Additive       1 triangles  double-sided");
}

TEST_F(MeshBuilderTest, TextureAnimationsSwapPageAndUvsAndDescribeTheirFrames) {
    pages.resize(8);
    pages[6] = page("water", 32);
    reader::TextureAnimation animation;
    // A frame lists four UVs, the page number and the delay. These UVs differ from the polygon's
    // own, so the checks below can tell which set was used.
    animation.frames.push_back({{glm::vec2(0.25f, 0), glm::vec2(0.5f, 0), glm::vec2(0.5f, 1), glm::vec2(0.25f, 1)}, 6, 0.1f});
    animation.frames.push_back({{glm::vec2(0.5f, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0.5f, 1)}, 0x10006, 0.2f});
    // Animation 0 exists but has no frames, which is a different case from number 9, which does
    // not exist at all.
    animations = {reader::TextureAnimation{}, animation};
    MeshBuilder b = builder();
    GlbBuilder glb;
    MeshGroups groups;
    b.add_polygon(groups, mesh, polygon(0x0200, 1), false, 0, -1, nullptr);  // animation 1: page 6
    b.add_polygon(groups, mesh, polygon(0x0200, 0), false, 0, -1, nullptr);  // no frames: own UVs, page 0
    b.add_polygon(groups, mesh, polygon(0x0280, 9), false, 0, 3, nullptr);   // out of range
    ASSERT_EQ(groups.size(), 3u);

    const MaterialKey animated{.page = 6, .texanim = 1};
    ASSERT_TRUE(groups.contains(animated));
    // The polygon's own first U is 0; 0.25 comes from the first frame, as does page 6 in the key.
    EXPECT_EQ(groups.at(animated).uvs[0], 0.25f);
    const MaterialKey empty{.page = 0, .texanim = 0};
    ASSERT_TRUE(groups.contains(empty));
    EXPECT_EQ(groups.at(empty).uvs[2], 0.5f);
    ASSERT_TRUE(build_mesh(b, glb, "water", std::move(groups)));

    // No nodes are needed as roots, since only the materials in the JSON are looked at.
    auto bytes = glb_file_bytes(glb, {}, "t.glb", make_reporter().first);
    ASSERT_TRUE(bytes.ok());
    const std::string text = testing::json_chunk(*bytes);
    // The duration of an animation without frames is written as -0.0, and this search compares
    // text, so the sign counts.
    EXPECT_NE(text.find(R"("extras":{"dravon_texanim":0,"dravon_texanim_data":"[]","dravon_texanim_duration":-0.0,"dravon_texanim_frames":0})"),
              std::string::npos)
        << text;
    // The frames are stored as a JSON text inside a JSON string, hence the escaped quotes. 0x10006
    // is written as the number it was read as, 65542, and the delays show the exact value of the
    // float widened to double.
    EXPECT_NE(text.find(R"("dravon_texanim":1,"dravon_texanim_data":"[{\"delay\":0.10000000149011612,\"texture\":6,)"
                        R"(\"uvs\":[[0.25,0.0],[0.5,0.0],[0.5,1.0],[0.25,1.0]]},{\"delay\":0.20000000298023224,\"texture\":65542,)"),
              std::string::npos)
        << text;
    // The delays are added as doubles: 0.10000000149011612 + 0.20000000298023224.
    EXPECT_NE(text.find(R"("dravon_texanim_duration":0.30000000447034836,"dravon_texanim_frames":2)"), std::string::npos);
    // Number 9 stays in the material's name, but with no animation behind it the extras hold only
    // the mirror entries.
    EXPECT_NE(text.find(R"("extras":{"dravon_mirror":true,"dravon_mirror_plane":3},"name":"untextured_mirror3_anim9")"),
              std::string::npos);
}

TEST_F(MeshBuilderTest, MorphTargetsAndEnvironmentColoursBecomeExtraAttributes) {
    MeshBlock target = square_mesh();
    // The shift of (100, 0, -100) becomes (1, -0, 1) as a delta: it goes through the same scale
    // and sign changes as a position.
    for (auto& v : target.vertices) v.position += glm::vec3(100, 0, -100);
    MeshBuilder b = builder();
    GlbBuilder glb;
    MeshGroups groups;
    b.add_polygon(groups, mesh, polygon(0x0800), true, 0x80FF0000, -1, &target);
    // A polygon of the same key without an environment colour or target still gets
    // one of each per vertex, so the attributes keep the vertex count.
    b.add_polygon(groups, mesh, polygon(0x0800), false, 0, -1, nullptr);
    const MeshGroup& g = groups.begin()->second;
    ASSERT_EQ(g.vertex_count(), 6u);
    // Six vertices with four colour values and three delta values each, although only the first
    // three vertices were given any.
    EXPECT_EQ(g.env_colors.size(), 24u);
    EXPECT_EQ(g.target_deltas.size(), 18u);
    EXPECT_EQ((std::vector<float>(g.target_deltas.begin(), g.target_deltas.begin() + 3)), (std::vector<float>{1.0f, -0.0f, 1.0f}));
    EXPECT_EQ(g.env_colors[0], 1.0f);
    EXPECT_EQ(g.env_colors[3], 128.0f / 255.0f);
    // The last vertex belongs to the polygon without an environment colour. Its alpha is 1, so the
    // 0 passed as its colour, which would give alpha 0, is not used.
    EXPECT_EQ(g.env_colors[23], 1.0f);

    const auto built = build_mesh(b, glb, "morph", std::move(groups));
    ASSERT_TRUE(built);
    const std::uint32_t roots[] = {glb.add_node(json::Object{{"mesh", built->mesh}})};
    auto bytes = glb_file_bytes(glb, roots, "m.glb", make_reporter().first);
    ASSERT_TRUE(bytes.ok());
    const auto parsed = testing::parse_glb(*bytes);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const auto& primitive = parsed.model.meshes.at(0).primitives.at(0);
    EXPECT_TRUE(primitive.attributes.contains("COLOR_1"));
    ASSERT_EQ(primitive.targets.size(), 1u);
    EXPECT_FALSE(parsed.model.accessors.at(primitive.targets[0].at("POSITION")).minValues.empty());
    // The single target starts with weight 0, so the mesh is first shown in its base shape.
    EXPECT_EQ(parsed.model.meshes[0].weights, std::vector<double>{0.0});
    for (const auto& [name, accessor] : primitive.attributes) {
        // glTF wants all attributes of a primitive to have the same count, which is what the
        // filler values are for.
        EXPECT_EQ(parsed.model.accessors.at(accessor).count, 6u) << name;
    }
}

// glTF takes only unit normals: off-length ones are scaled, zero or broken ones
// take the normal of the face as written (legacy winding reversed).
TEST_F(MeshBuilderTest, NormalsAreMadeUnitAndZeroOnesTakeTheFaceNormal) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        glm::vec3 legacy;
        glm::vec3 written;
        // Both counts go by corner, so one triangle with three equal normals gives 3.
        std::uint64_t rescaled;
        std::uint64_t replaced;
    };
    // A triangle in the legacy plane x = 0, whose written face looks along -x.
    const Case cases[] = {
        {{0, -1, 0}, {0, 1, -0.0f}, 0, 0},
        {{0, -0.99995f, 0}, {0, 0.99995f, -0.0f}, 0, 0},  // unit within float noise: kept as read
        {{0, -2, 0}, {0, 1, -0.0f}, 3, 0},
        {{3, 0, 4}, {0.6f, -0.0f, -0.8f}, 3, 0},
        {{0, 0, 0}, {-1, 0, 0}, 0, 3},
        {{nan, 0, 0}, {-1, 0, 0}, 0, 3},
        {{0, std::numeric_limits<float>::infinity(), 0}, {-1, 0, 0}, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.legacy.x << " " << c.legacy.y << " " << c.legacy.z);
        MeshBlock triangle;
        triangle.vertices = {{{0, 0, 0}, c.legacy}, {{0, 1, 0}, c.legacy}, {{0, 0, 1}, c.legacy}};
        MeshBuilder b = builder();
        MeshGroups groups;
        b.add_polygon(groups, triangle, polygon(0x0000), false, 0, -1, nullptr);
        const auto& normals = groups.begin()->second.normals;
        ASSERT_EQ(normals.size(), 9u);
        for (std::size_t k = 0; k < 9; k += 3) {
            EXPECT_NEAR(normals[k], c.written.x, 1e-6f);
            EXPECT_NEAR(normals[k + 1], c.written.y, 1e-6f);
            EXPECT_NEAR(normals[k + 2], c.written.z, 1e-6f);
        }
        EXPECT_EQ(b.rescaled_normal_count(), c.rescaled);
        EXPECT_EQ(b.replaced_normal_count(), c.replaced);
    }
}

TEST_F(MeshBuilderTest, ZeroNormalsOfADegenerateFacePointUpAndAreReported) {
    // Zero normals would normally take the face normal, but a line of points has none, so straight
    // up is used instead.
    for (auto& v : mesh.vertices) v.normal = glm::vec3(0.0f);  // the square's corners lie on one line
    mesh.vertices[1].normal = glm::vec3(0, -5, 0);
    MeshBuilder b = builder();
    MeshGroups groups;
    b.add_polygon(groups, mesh, polygon(0x0001), false, 0, -1, nullptr);
    const auto& normals = groups.begin()->second.normals;
    // Corner 0 has the fallback (0, 1, 0). Corner 1 had a usable direction, so its (0, -5, 0) is
    // only scaled and turned, which leaves the negated zero in z.
    EXPECT_EQ((std::vector<float>(normals.begin(), normals.begin() + 6)), (std::vector<float>{0, 1, 0, 0, 1, -0.0f}));
    EXPECT_EQ(b.replaced_normal_count(), 3u);
    EXPECT_EQ(b.rescaled_normal_count(), 1u);

    b.report(reports.first);
    const auto report = lines();
    const ReportLine expected{"  normals: 1 scaled to unit length, 3 zero or broken ones replaced by the face normal",
                              MessageKind::Info};
    EXPECT_NE(std::find(report.begin(), report.end(), expected), report.end());
    // Repaired normals are reported as information and do not raise the warning count.
    EXPECT_EQ(reports.first.warnings(), 0u);
}

TEST_F(MeshBuilderTest, UnitNormalsLeaveNoRepairLine) {
    MeshBuilder b = builder();
    MeshGroups groups;
    b.add_polygon(groups, mesh, polygon(0x0001), false, 0, -1, nullptr);
    b.report(reports.first);
    // When nothing was scaled or replaced, the line is left out altogether and not written with
    // zeros.
    for (const ReportLine& line : lines()) EXPECT_FALSE(line.text.starts_with("  normals:")) << line.text;
}

}  // namespace
}  // namespace dravon_converter::glb
