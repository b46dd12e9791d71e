// The per-node records the renderer builds: the render node list, vertex and
// morph records of mesh resources, the morph weights, skeleton and instance
// records, and the running hash.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/helper/log_watch.hpp"
#include "rendering/fnv1a.hpp"
#include "rendering/mesh_records.hpp"
#include "rendering/render_nodes.hpp"

namespace tavik {
namespace {

std::vector<std::string> names(const std::vector<NodeItem>& nodes) {
    std::vector<std::string> out;
    for (const NodeItem& n : nodes) out.push_back(n.read()->name);
    return out;
}

TEST(RenderNodes, DepthFirstWithChildrenFirstNodesAfterTheirSubtreeAndHiddenSubtreesLeftOutOnRequest) {
    // a (children first) -> b -> c ; a -> d (hidden) -> e ; f
    NodeItem a = Node::create("a"), b = Node::create("b"), c = Node::create("c"), d = Node::create("d"),
             e = Node::create("e"), f = Node::create("f");
    ASSERT_TRUE(Node::add_child(a, b));
    ASSERT_TRUE(Node::add_child(b, c));
    ASSERT_TRUE(Node::add_child(a, d));
    ASSERT_TRUE(Node::add_child(d, e));
    a.write()->settings.render_children_first = true;
    d.write()->settings.visible = false;
    EXPECT_EQ(names(collect_render_nodes({a, f}, false)), (std::vector<std::string>{"b", "c", "d", "e", "a", "f"}));
    EXPECT_EQ(names(collect_render_nodes({a, f}, true)), (std::vector<std::string>{"b", "c", "a", "f"}));
    EXPECT_TRUE(collect_render_nodes({}, false).empty());
}

TEST(Fnv1a64, MatchesThePublishedVectors) {
    const std::vector<std::pair<std::string, std::uint64_t>> vectors{
        {"", 0xcbf29ce484222325ull}, {"a", 0xaf63dc4c8601ec8cull}, {"foobar", 0x85944171f73967e8ull}};
    for (const auto& [text, expected] : vectors) {
        Fnv1a64 h;
        h.add(text);
        EXPECT_EQ(h.value(), expected) << text;
    }
    // A u32 folds in as its four bytes, lowest first.
    Fnv1a64 word, bytes;
    word.add_u32(0x64636261);  // "abcd"
    bytes.add("abcd");
    EXPECT_EQ(word.value(), bytes.value());
}

MeshResource triangle_mesh() {
    MeshResource mesh = MeshResource::from_geometry("tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}},
                                                    {{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}, {}, {});
    mesh.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    mesh.joints = {{{1, 2, 3, 4}}, {{0, 0, 0, 0}}, {{0, 0, 0, 0}}};
    mesh.weights = {{0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    return mesh;
}

TEST(VertexRecords, EachCornerTakesItsAttributesAndATangentAlongU) {
    const MeshResource mesh = triangle_mesh();
    const std::vector<VertexRecord> records = build_vertex_records(mesh).vertices;
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].position[0], 1.0f);
    EXPECT_EQ(records[2].uv0[1], 1.0f);
    EXPECT_EQ(records[1].color[1], 1.0f);
    EXPECT_EQ(records[0].joints[3], 4u);
    EXPECT_EQ(records[0].weights[1], 0.5f);
    EXPECT_NEAR(records[0].normal[2], 1.0f, 1e-6f);  // flat normal of a counter-clockwise triangle
    EXPECT_NEAR(records[0].tangent[0], 1.0f, 1e-6f);
    EXPECT_EQ(records[0].tangent[3], 1.0f);
}

TEST(VertexRecords, IndicesPastTheirListsNeverReadOutside) {
    MeshResource mesh = triangle_mesh();
    mesh.indices.push_back({0, 1, 7});      // a position past the list: the triangle is left out
    mesh.uv_indices = {{0, 1, 9}};          // one uv index too far: that corner keeps uv 0
    mesh.normals = {{0, 0, 1}};
    mesh.normals_indices = {{0, 5, 0}};
    mesh.colors.resize(1);
    const VertexRecords built = build_vertex_records(mesh);
    const std::vector<VertexRecord>& records = built.vertices;
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(built.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(records[2].uv0[0], 0.0f);
    EXPECT_EQ(records[2].uv0[1], 0.0f);
    EXPECT_EQ(records[1].normal[1], 1.0f);  // the default normal
    EXPECT_EQ(records[2].color[0], 1.0f);   // the default colour, white
    EXPECT_EQ(records[2].color[1], 1.0f);
    EXPECT_EQ(built.positions, (std::vector<std::uint32_t>{0, 1, 2}));
}

// A mesh whose lists share the position's index (as glTF gives them) has one
// vertex per position; separate uv or normal indices split a position only
// where its corners differ.
TEST(VertexRecords, SharedCornersBecomeOneVertexAndTheTrianglesIndexThem) {
    // Two triangles over a square, sharing the diagonal 0-2.
    const std::vector<glm::vec3> positions{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<Triangle> triangles{{0, 1, 2}, {0, 2, 3}};
    const std::vector<glm::vec2> uvs{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<glm::vec3> normals(4, glm::vec3(0, 0, 1));
    const MeshResource shared =
        MeshResource::from_geometry("square", positions, triangles, uvs, triangles, normals, triangles);
    const VertexRecords one = build_vertex_records(shared);
    EXPECT_EQ(one.vertices.size(), 4u);
    EXPECT_EQ(one.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(one.positions, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(one.vertices[3].position[1], 1.0f);
    // The shared corners' tangent is the two triangles' common one.
    for (const VertexRecord& v : one.vertices) EXPECT_NEAR(v.tangent[0], 1.0f, 1e-6f);

    // A seam: position 2 takes another uv in the second triangle, so it is two vertices.
    MeshResource seam = shared;
    seam.uvs_0.push_back({0.5f, 0.5f});
    seam.uv_indices = {{0, 1, 2}, {0, 4, 3}};
    const VertexRecords split = build_vertex_records(seam);
    EXPECT_EQ(split.vertices.size(), 5u);
    EXPECT_EQ(split.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 3, 4}));
    EXPECT_EQ(split.positions, (std::vector<std::uint32_t>{0, 1, 2, 2, 3}));
    EXPECT_EQ(split.vertices[3].uv0[0], 0.5f);
    EXPECT_EQ(split.vertices[2].uv0[0], 1.0f);
}

TEST(MorphTexture, ShapeFollowsTheTexelCountAndTheLayersTheDeviceHas) {
    struct Case {
        std::size_t records, targets;
        std::uint32_t max_2d, max_layers;
        std::optional<MorphTextureShape> shape;
    };
    const std::vector<Case> cases{
        {3, 2, 2048, 256, MorphTextureShape{12, 1, 2}},
        {1000, 1, 2048, 256, MorphTextureShape{2048, 2, 1}},  // 4000 texels: two rows
        {3, 300, 2048, 2048, MorphTextureShape{12, 1, 256}},  // the weights record holds 256
        {3, 40, 2048, 16, MorphTextureShape{12, 1, 16}},       // the array-layer limit, not the 2D size
        {5000, 1, 64, 256, std::nullopt},                      // 20000 texels do not fit 64x64
        {0, 3, 2048, 256, std::nullopt},
        {3, 0, 2048, 256, std::nullopt},
    };
    for (const Case& c : cases) {
        testing_support::LogWatch log;
        const auto shape = morph_texture_shape(c.records, c.targets, c.max_2d, c.max_layers);
        ASSERT_EQ(shape.has_value(), c.shape.has_value()) << c.records << " " << c.targets;
        if (!shape) continue;
        EXPECT_EQ(shape->width, c.shape->width);
        EXPECT_EQ(shape->height, c.shape->height);
        EXPECT_EQ(shape->layers, c.shape->layers);
        EXPECT_EQ(log.saw(LogLevel::Warning, "can not use more then"), c.targets > shape->layers);
    }
}

TEST(MorphTexture, TexelsHoldEachCornersOffsetsByItsPosition) {
    MeshResource mesh = triangle_mesh();
    mesh.morph_target_positions = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, -1}}};
    mesh.morph_target_normals = {{{0, 0, 1}}};  // shorter than the positions: the rest stay zero
    ASSERT_EQ(morph_target_count(mesh), 2u);
    const MorphTextureShape shape{12, 1, 2};
    const std::vector<float> texels = morph_texels(mesh, build_vertex_records(mesh).positions, shape);
    ASSERT_EQ(texels.size(), 12u * 4 * 2);
    EXPECT_EQ(texels[(1 * 4 + 0) * 4 + 1], 5.0f);  // record 1, position offset, y
    EXPECT_EQ(texels[(0 * 4 + 1) * 4 + 2], 1.0f);  // record 0, normal offset, z
    EXPECT_EQ(texels[(1 * 4 + 1) * 4 + 2], 0.0f);
    EXPECT_EQ(texels[12 * 4 + (2 * 4 + 0) * 4 + 2], -1.0f);  // layer 1, record 2
    // Position offsets only: the normal, tangent and bitangent texels stay zero.
    for (std::size_t f = (1 * 4 + 1) * 4; f < (1 * 4 + 4) * 4; ++f) EXPECT_EQ(texels[f], 0.0f) << f;
}

// The fourth texel is the unit cross product of the normal and tangent offsets,
// written only where the target has both; parallel offsets leave it at zero.
TEST(MorphTexture, TheFourthTexelIsTheUnitCrossProductOfTheNormalAndTangentOffsets) {
    MeshResource mesh = triangle_mesh();
    mesh.morph_target_normals = {{{2, 0, 0}, {0, 0, 3}, {0, 0, 1}}};
    mesh.morph_target_tangents = {{{0, 5, 0}, {0, 0, 6}}};  // vertex 1 parallel, vertex 2 has none
    const MorphTextureShape shape{12, 1, 1};
    const std::vector<float> texels = morph_texels(mesh, build_vertex_records(mesh).positions, shape);
    const auto texel = [&](std::size_t vertex, std::size_t part) {
        const float* t = &texels[(vertex * 4 + part) * 4];
        return glm::vec4(t[0], t[1], t[2], t[3]);
    };
    EXPECT_EQ(texel(0, 1), glm::vec4(2, 0, 0, 0));
    EXPECT_EQ(texel(0, 2), glm::vec4(0, 5, 0, 0));
    EXPECT_EQ(texel(0, 3), glm::vec4(0, 0, 1, 0));  // x cross y, normalised
    EXPECT_EQ(texel(1, 3), glm::vec4(0));
    EXPECT_EQ(texel(2, 3), glm::vec4(0));
}

template <typename Record>
std::uint32_t word(const Record& record, std::size_t offset) {
    std::uint32_t w = 0;
    std::memcpy(&w, reinterpret_cast<const std::byte*>(&record) + offset, sizeof w);
    return w;
}

template <typename Record>
float real(const Record& record, std::size_t offset) {
    float f = 0.0f;
    std::memcpy(&f, reinterpret_cast<const std::byte*>(&record) + offset, sizeof f);
    return f;
}

TEST(MorphWeights, TheCountIsLimitedByTheWeightsTheTargetsAndTheLayers) {
    const std::vector<float> five{0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    const MorphWeightsUniform three = make_morph_weights(five, 3);
    EXPECT_EQ(word(three, 4096), 3u);
    EXPECT_EQ(real(three, 16), 0.2f);
    EXPECT_EQ(word(three, 20), 0u);
    EXPECT_EQ(real(three, 48), 0.0f);  // slot 3 past the count stays 0
    for (std::size_t at = 4100; at < 4112; at += 4) EXPECT_EQ(word(three, at), 0u);
    EXPECT_EQ(word(make_morph_weights(five, 256), 4096), 5u);
    const std::vector<float> many(300, 1.0f);
    EXPECT_EQ(word(make_morph_weights(many, 1000), 4096), 256u);
}

TEST(Skeleton, TheFirst256JointsAreUsedAndMoreAreAnError) {
    std::vector<glm::mat4> joints(300, glm::mat4(2.0f));
    joints[1][3][0] = 7.0f;  // column 3, row 0 of joint 1
    testing_support::LogWatch log;
    const SkeletonUniform u = make_skeleton_uniform(joints);
    EXPECT_TRUE(log.saw(LogLevel::Error, "MAX_JOINTS reached - try to increase MAX_JOINTS or reduce joints in skeleton"));
    EXPECT_EQ(word(u, 16384), 256u);
    EXPECT_EQ(real(u, 64 + 12 * 4), 7.0f);
    EXPECT_EQ(real(u, 0), 2.0f);
    const std::vector<glm::mat4> two(2, glm::mat4(1.0f));
    testing_support::LogWatch quiet;
    const SkeletonUniform small = make_skeleton_uniform(two);
    EXPECT_FALSE(quiet.saw(LogLevel::Error, "MAX_JOINTS"));
    EXPECT_EQ(word(small, 16384), 2u);
    EXPECT_EQ(real(small, 2 * 64), 0.0f);  // slots past the count are 0
}

TEST(InstanceRecords, PlaceColourAndMarksSitAtTheirOffsets) {
    NodeItem owner = Node::create("owner");
    Instance instance = Instance::create_empty("i", owner);
    instance.world_transform = glm::mat4(1.0f);
    instance.world_transform[3] = glm::vec4(5, 6, 7, 1);
    instance.color = {0.25f, 0.5f, 0.75f, 1.0f};
    instance.world_alpha = 0.5f;
    instance.highlight = true;
    instance.locked_in_hierarchy = true;
    const InstanceRecord r = make_instance_record(instance);
    EXPECT_EQ(real(r, 48), 5.0f);
    EXPECT_EQ(real(r, 56), 7.0f);
    EXPECT_EQ(real(r, 60), 1.0f);
    EXPECT_EQ(real(r, 64), 0.25f);
    EXPECT_EQ(real(r, 72), 0.75f);
    EXPECT_EQ(real(r, 76), 0.5f);
    EXPECT_EQ(real(r, 80), 1.0f);
    EXPECT_EQ(real(r, 84), 1.0f);
}

}  // namespace
}  // namespace tavik
