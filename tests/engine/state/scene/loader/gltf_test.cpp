/*
 * Writes small glTF files into a scratch folder, loads them through loader::load_model_file and
 * compares the nodes, meshes, materials, animations, joints, extras and lights that come out.
 * GltfBuilder supplies the buffer and accessors, and the tests add the rest as JSON text, often
 * with fmt, where doubled braces stand for single ones. Indexes in that JSON depend on the order
 * in which accessors and list entries were added. Damaged input ends in one of two ways: the load
 * fails with an error, or the faulty part is left out and the model still loads.
 */
#include "state/scene/loader/gltf.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <limits>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "engine/state/resources/picture_bytes.hpp"
#include "engine/state/scene/loader/gltf_builder.hpp"
#include "helper/console_log.hpp"
#include "helper/hash.hpp"
#include "helper/math.hpp"
#include "state/resources/utilities/resource_utils.hpp"
#include "resources/resources.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/joint.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/loader/gltf_uri.hpp"

namespace tavik {
namespace {

using testing_support::base64;
using testing_support::GltfBuilder;
using testing_support::png_bytes;

// A 2 by 2 picture whose fill value comes back as the first byte of the decoded picture, so a test
// can tell two pictures apart.
std::string png_uri(std::uint8_t fill) { return "data:image/png;base64," + base64(png_bytes(2, 2, 3, fill)); }

// Gives a test a scratch folder, registered with resources before the first load. The names passed
// to load_text and load_glb matter beyond the file itself: the root node takes its name from them,
// and errors quote them.
class GltfTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testing_support::scratch_folder();
        resources::add_folder(folder_.string());
    }

    // Writes text under name, replacing a file of that name, and loads it. r is a copy whose path
    // and extension are overwritten; its other settings reach the loader. The extension is what
    // follows the last dot, so "car.big.glb" loads as glb.
    Result<LoadedModel> load_text(const std::string& name, const std::string& text, ModelLoadRequest r = {}) {
        testing_support::write_file(folder_ / name, text);
        r.path = (folder_ / name).string();
        r.extension = name.substr(name.rfind('.') + 1);
        return loader::load_model_file(r);
    }
    Result<LoadedModel> load_glb(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The string is built from a range, so zero bytes inside the container are kept.
        return load_text(name, std::string(bytes.begin(), bytes.end()));
    }

    // at() throws on a missing child, which fails the test instead of reading past the list.
    static NodeItem child(const NodeItem& node, std::size_t i) { return node.read()->children.at(i); }
    // Looks at the node's own components, not at those of its children; an empty result is how
    // tests show that a component was not added.
    template <typename T>
    static std::vector<ComponentItem> all(const NodeItem& node) {
        return component::find_all<T>(node.read()->components);
    }

    std::filesystem::path folder_;
};

TEST_F(GltfTest, MaterialsFindTheirPictureThroughTheTexturesSource) {
    GltfBuilder b;
    auto [pos, idx] = b.triangle();
    const std::string rest = fmt::format(
        R"("images":[{{"uri":"{}"}},{{"uri":"{}"}}],"textures":[{{"source":1}},{{"source":0}}],)"
        R"("materials":[{{"name":"body","pbrMetallicRoughness":{{"baseColorTexture":{{"index":0}}}}}}],)"
        R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{}}},"indices":{},"material":0}}]}}],)"
        R"("nodes":[{{"mesh":0}}],"scenes":[{{"nodes":[0]}}])",
        png_uri(10), png_uri(250), pos, idx);
    ModelLoadRequest r;
    // Image 0 (fill 10) is reached only through texture 1, which no material uses; without this
    // setting it would be gone and model->textures would hold one entry.
    r.drop_unused_textures = false;
    auto model = load_text("box.gltf", b.gltf(rest), r);
    ASSERT_TRUE(model) << model.error().to_string();
    ASSERT_EQ(model->textures.size(), 2u);
    const auto* material = component::as<Material>(*model->materials.at(0).read());
    ASSERT_TRUE(material->data.texture_base);
    // texture 0 -> image 1: the second picture, not the first.
    EXPECT_TRUE(material->data.texture_base->item.unwrap().same(model->textures[1]));
    EXPECT_EQ(model->textures[1].read()->name, "body Base");  // unnamed image adopted by its material
    EXPECT_EQ(model->textures[1].read()->picture.bytes[0], 250);

    // By default the picture no material shows is dropped.
    auto dropped = load_text("box.gltf", b.gltf(rest));
    ASSERT_TRUE(dropped);
    ASSERT_EQ(dropped->textures.size(), 1u);
    EXPECT_EQ(dropped->textures[0].read()->picture.bytes[0], 250);
}

// Colour pictures and data such as normals are interpreted differently, so the one image shared by
// materials a and b must come out as two textures with different linear flags.
TEST_F(GltfTest, APictureUsedAsColourAndAsDataGetsATexturePerColourSpace) {
    GltfBuilder b;
    auto [pos, idx] = b.triangle();
    const std::string rest = fmt::format(
        R"("images":[{{"uri":"{}"}}],"textures":[{{"source":0,"sampler":0}}],"samplers":[{{"minFilter":9729,"wrapS":33071}}],)"
        R"("materials":[{{"name":"a","pbrMetallicRoughness":{{"baseColorTexture":{{"index":0}}}}}},)"
        R"({{"name":"b","normalTexture":{{"index":0,"extensions":{{"KHR_texture_transform":{{"offset":[0.5,0.25],"rotation":1.5}}}}}}}}],)"
        R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{}}},"indices":{},"material":0}},)"
        R"({{"attributes":{{"POSITION":{}}},"indices":{},"material":1}}]}}],)"
        R"("nodes":[{{"mesh":0}}],"scenes":[{{"nodes":[0]}}])",
        png_uri(10), pos, idx, pos, idx);
    auto model = load_text("paint.gltf", b.gltf(rest));
    ASSERT_TRUE(model) << model.error().to_string();
    const auto* a = component::as<Material>(*model->materials.at(0).read());
    const auto* m = component::as<Material>(*model->materials.at(1).read());
    TextureItem colour = a->data.texture_base->item.unwrap();
    TextureItem data = m->data.texture_normal->item.unwrap();
    EXPECT_FALSE(colour.same(data));
    EXPECT_FALSE(colour.read()->linear);
    EXPECT_TRUE(data.read()->linear);
    EXPECT_EQ(model->textures.size(), 2u);
    EXPECT_EQ(m->data.texture_normal->transform.offset, glm::vec2(0.5f, 0.25f));
    EXPECT_EQ(m->data.texture_normal->transform.rotation, 1.5f);
    // minFilter LINEAR switches mipmapping off.
    EXPECT_TRUE(a->data.texture_base->sampler.no_mipmaps);
    EXPECT_EQ(a->data.texture_base->sampler.address_mode_u, TextureAddressMode::ClampToEdge);
}

TEST_F(GltfTest, TwoPrimitivesBecomeSiblingNodesAndAnimationsFollowBoth) {
    GltfBuilder b;
    auto [pos, idx] = b.triangle();
    // The two samplers end at 2 and 3.5 seconds, so the animation's duration has to be the larger
    // of the two and not that of the first channel.
    const int times = b.floats({0, 2}, "SCALAR", 1);
    const int rotations = b.floats({0, 0, 0, 1, 0, 0.7071f, 0, 0.7071f}, "VEC4", 4);
    const int scale_times = b.floats({0, 3.5f}, "SCALAR", 1);
    const int scales = b.floats({1, 1, 1, 2, 2, 2}, "VEC3", 3);
    const std::string rest = fmt::format(
        R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{0}}},"indices":{1}}},{{"attributes":{{"POSITION":{0}}},"indices":{1}}}]}}],)"
        R"("nodes":[{{"name":"car","mesh":0,"children":[1]}},{{"name":"wheel"}}],"scenes":[{{"nodes":[0]}}],)"
        R"("animations":[{{"channels":[{{"sampler":0,"target":{{"node":0,"path":"rotation"}}}},)"
        R"({{"sampler":1,"target":{{"node":1,"path":"scale"}}}},{{"sampler":0,"target":{{"node":7,"path":"rotation"}}}}],)"
        R"("samplers":[{{"input":{2},"output":{3},"interpolation":"STEP"}},{{"input":{4},"output":{5}}}]}},{{"channels":[],"samplers":[]}}])",
        pos, idx, times, rotations, scale_times, scales);
    // The root is named after the file without its last extension, hence "car.big".
    auto model = load_glb("car.big.glb", b.glb(rest));
    ASSERT_TRUE(model) << model.error().to_string();
    const NodeItem root = model->roots.at(0);
    EXPECT_EQ(root.read()->name, "car.big");
    ASSERT_EQ(root.read()->children.size(), 3u);  // both primitives and the child go under the root
    EXPECT_EQ(child(root, 0).read()->name, "car primitive_0");
    EXPECT_EQ(child(root, 1).read()->name, "car primitive_1");
    EXPECT_EQ(child(root, 2).read()->name, "wheel");
    EXPECT_EQ(model->meshes.size(), 2u);
    // The root, two nodes for the car's primitives and the wheel: the glTF node car has no engine
    // node of its own.
    EXPECT_EQ(model->nodes.size(), 4u);

    const auto animations = all<Animation>(root);
    ASSERT_EQ(animations.size(), 2u);
    const auto* first = component::as<Animation>(*animations[0].read());
    EXPECT_EQ(first->name(), "Animation");
    ASSERT_EQ(first->channels.size(), 3u);  // two for the car's nodes, one for the wheel; node 7 dropped
    EXPECT_TRUE(first->channels[0].target.unwrap().same(child(root, 1)));  // first engine node comes last
    EXPECT_TRUE(first->channels[1].target.unwrap().same(child(root, 0)));
    // The one rotation channel is repeated for both primitives' nodes with the same keys, since
    // either node is a part of the car.
    EXPECT_EQ(first->channels[0].rotations, first->channels[1].rotations);
    EXPECT_EQ(first->channels[0].interpolation, Interpolation::Step);
    EXPECT_FLOAT_EQ(first->duration, 3.5f);
    EXPECT_FLOAT_EQ(first->to, 3.5f);
    // An animation without channels is kept, with nothing to play.
    EXPECT_EQ(component::as<Animation>(*animations[1].read())->duration, 0.0f);
    // Targets gained a Transformation; the root's animations are not from the file.
    EXPECT_EQ(all<Transformation>(child(root, 2)).size(), 1u);
    EXPECT_FALSE(animations[0].read()->base().from_file);
    // Starts at 1 because nodes[0] is the root, whose components the loader made itself.
    for (std::size_t i = 1; i < model->nodes.size(); ++i)
        for (const auto& c : model->nodes[i].read()->components) EXPECT_TRUE(c.read()->base().from_file);
}

TEST_F(GltfTest, CubicSplineSamplersKeepTheirTangents) {
    GltfBuilder b;
    const int times = b.floats({0, 1, 2, 3}, "SCALAR", 1);
    // Cubic splines store an in-tangent, a value and an out-tangent per key: 4 keys times 3
    // entries times 3 floats. All 12 vectors have to arrive, not the 4 values alone.
    std::vector<float> values(4 * 3 * 3, 1.0f);
    const int out = b.floats(values, "VEC3", 3);
    const std::string rest = fmt::format(
        R"("nodes":[{{"name":"n"}}],"scenes":[{{"nodes":[0]}}],"animations":[{{"name":"hop","channels":[{{"sampler":0,"target":{{"node":0,"path":"translation"}}}}],)"
        R"("samplers":[{{"input":{},"output":{},"interpolation":"CUBICSPLINE"}}]}}])",
        times, out);
    auto model = load_text("hop.gltf", b.gltf(rest));
    ASSERT_TRUE(model) << model.error().to_string();
    const auto* animation = component::as<Animation>(*all<Animation>(model->roots[0])[0].read());
    ASSERT_EQ(animation->channels.size(), 1u);
    EXPECT_EQ(animation->channels[0].translations.size(), 12u);
    EXPECT_EQ(animation->channels[0].interpolation, Interpolation::CubicSpline);
    EXPECT_EQ(animation->name(), "hop");
}

// A morph weight sampler holds one run of weights per output entry; a value
// list that does not divide into its keys is logged and left out.
TEST_F(GltfTest, MorphWeightSamplersAreCheckedAgainstTheirKeys) {
    struct Case {
        const char* interpolation;
        std::vector<float> values;
        std::size_t runs;  // 0: the channel is left out
    };
    // There are two keys. Four linear values give 2 runs of 2, while three cannot be split evenly.
    // A cubic spline needs 3 entries per key, so 6 runs: 12 values make 6 runs of 2, and 4 values
    // do not divide by 6.
    const Case cases[] = {
        {"LINEAR", {0, 1, 1, 0}, 2},
        {"LINEAR", {0, 1, 1}, 0},
        {"CUBICSPLINE", std::vector<float>(12, 0.5f), 6},
        {"CUBICSPLINE", std::vector<float>(4, 0.5f), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.values.size()) + c.interpolation);
        GltfBuilder b;
        const int times = b.floats({0, 1}, "SCALAR", 1);
        const int out = b.floats(c.values, "SCALAR", 1);
        const std::string rest = fmt::format(
            R"("nodes":[{{"name":"n"}}],"scenes":[{{"nodes":[0]}}],"animations":[{{"channels":[{{"sampler":0,"target":{{"node":0,"path":"weights"}}}}],)"
            R"("samplers":[{{"input":{},"output":{},"interpolation":"{}"}}]}}])",
            times, out, c.interpolation);
        testing_support::LogWatch log;
        auto model = load_text("morph.gltf", b.gltf(rest));
        ASSERT_TRUE(model) << model.error().to_string();
        const auto animations = all<Animation>(model->roots[0]);
        const auto* animation = animations.empty() ? nullptr : component::as<Animation>(*animations[0].read());
        if (c.runs == 0) {
            // Either outcome will do: no animation at all, or one without the channel.
            EXPECT_TRUE(!animation || animation->channels.empty());
            EXPECT_TRUE(log.saw(LogLevel::Warning, "morph weight sampler holds"));
            continue;
        }
        ASSERT_TRUE(animation);
        ASSERT_EQ(animation->channels.size(), 1u);
        EXPECT_EQ(animation->channels[0].weights.size(), c.runs);
        for (const auto& run : animation->channels[0].weights) EXPECT_EQ(run.size(), c.values.size() / c.runs);
    }
}

// Index lists of every integer type, packed or spread out by a stride, read
// as the same triangles; negative signed values count as 0.
TEST_F(GltfTest, IndicesOfEveryIntegerTypeGiveTheSameTriangles) {
    struct Case {
        const char* what;
        int component_type;
        std::vector<std::uint8_t> bytes;
        int stride;  // 0: packed
        std::vector<Triangle> triangles;
    };
    // Writes each value as four little-endian bytes and fills up to `every` bytes with 0xEE. With
    // every at 8, a reader that ignored the stride would take the filler for an index; with 4
    // there is no filler. every must be at least 4.
    const auto u32s = [](std::vector<std::uint32_t> values, std::size_t every) {
        std::vector<std::uint8_t> out;
        for (std::uint32_t v : values) {
            for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
            out.resize(out.size() + every - 4, 0xEE);
        }
        return out;
    };
    const std::vector<Triangle> expected = {{0, 1, 2}, {2, 1, 0}};
    // The signed row begins with 0xFF 0xFF, which is -1 and counts as 0, so its triangles equal
    // those of the other rows.
    const Case cases[] = {
        {"unsigned bytes", 5121, {0, 1, 2, 2, 1, 0}, 0, expected},
        {"unsigned shorts", 5123, {0, 0, 1, 0, 2, 0, 2, 0, 1, 0, 0, 0}, 0, expected},
        {"unsigned ints", 5125, u32s({0, 1, 2, 2, 1, 0}, 4), 0, expected},
        {"unsigned ints with a stride", 5125, u32s({0, 1, 2, 2, 1, 0}, 8), 8, expected},
        {"signed shorts", 5122, {0xFF, 0xFF, 1, 0, 2, 0, 2, 0, 1, 0, 0, 0}, 0, {{0, 1, 2}, {2, 1, 0}}},
    };
    for (const auto& c : cases) {
        GltfBuilder b;
        const int pos = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
        const int view = b.view(c.bytes.data(), c.bytes.size());
        // Position 1 is just behind the opening brace, so the view begins
        // {"byteStride":8,"buffer":0 and remains valid JSON.
        if (c.stride != 0) b.views[std::size_t(view)].insert(1, fmt::format(R"("byteStride":{},)", c.stride));
        b.accessors.push_back(fmt::format(R"({{"bufferView":{},"componentType":{},"count":6,"type":"SCALAR"}})", view,
                                          c.component_type));
        const int idx = int(b.accessors.size()) - 1;
        const std::string rest = fmt::format(
            R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{}}},"indices":{}}}]}}],)"
            R"("nodes":[{{"mesh":0}}],"scenes":[{{"nodes":[0]}}])",
            pos, idx);
        auto model = load_glb("indices.glb", b.glb(rest));
        ASSERT_TRUE(model) << c.what << ": " << model.error().to_string();
        ASSERT_EQ(model->meshes.size(), 1u) << c.what;
        EXPECT_EQ(model->meshes[0].read()->indices, c.triangles) << c.what;
    }
}

// The JSON is parsed once, by the glTF library; broken JSON still fails with
// the place where it breaks, whether or not it names extras.
TEST_F(GltfTest, BrokenJsonNamesWhereItBreaks) {
    // Both texts break at the comma before the closing bracket of nodes. Their columns differ, so
    // the check stops at the word column.
    for (const std::string text : {R"({"asset":{"version":"2.0"},"nodes":[{"name":"n"},]})",
                                   R"({"asset":{"version":"2.0"},"extras":{},"nodes":[{"name":"n"},]})"}) {
        auto model = load_text("broken.gltf", text);
        ASSERT_FALSE(model) << text;
        EXPECT_NE(model.error().to_string().find("at line 1 column"), std::string::npos) << model.error().to_string();
    }
}

TEST_F(GltfTest, SkinsGiveJointsTheirBindDataAndMeshesTheirJointList) {
    GltfBuilder b;
    auto [pos, idx] = b.triangle();
    // Each vertex follows one joint, 0, 1 or 2, with the full weight of 1; the other three slots
    // have weight 0.
    const int joints = b.joints({0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0});
    const int weights = b.floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4", 4);
    std::vector<float> binds;
    // Column-major identity matrices: elements 0, 5, 10 and 15 are 1, and element 12, the x of the
    // translation, is the joint's number. inverse_bind[3][0] then tells which matrix a joint
    // received.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 16; ++i) binds.push_back(i % 5 == 0 ? 1.0f : (i == 12 ? float(j) : 0.0f));
    const int ibm = b.floats(binds, "MAT4", 16);
    // The second skin lists one joint but points at an accessor of three matrices. It must be
    // ignored whole, or hip would get a second Joint.
    const std::string rest = fmt::format(
        R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{},"JOINTS_0":{},"WEIGHTS_0":{}}},"indices":{}}}]}}],)"
        R"("skins":[{{"joints":[1,2,3],"inverseBindMatrices":{}}},{{"name":"bad","joints":[1],"inverseBindMatrices":{}}}],)"
        R"("nodes":[{{"name":"body","mesh":0,"skin":0}},{{"name":"hip","children":[2],"translation":[0,1,0]}},{{"name":"spine","children":[3]}},{{"name":"head"}},)"
        R"({{"name":"group","children":[1]}}],"scenes":[{{"nodes":[0,4]}}])",
        pos, joints, weights, idx, ibm, ibm);
    auto model = load_glb("rig.glb", b.glb(rest));
    ASSERT_TRUE(model) << model.error().to_string();
    const NodeItem root = model->roots[0];
    const NodeItem body = child(root, 0);
    const NodeItem hip = child(child(root, 1), 0);
    const NodeItem spine = child(hip, 0);
    const NodeItem head = child(spine, 0);
    // at(0) throws when the node has no Joint, so a missing one fails the test right here.
    const auto joint_of = [&](const NodeItem& n) { return component::as<Joint>(*all<Joint>(n).at(0).read()); };
    EXPECT_EQ(joint_of(hip)->inverse_bind[3][0], 0.0f);
    EXPECT_EQ(joint_of(spine)->inverse_bind[3][0], 1.0f);
    EXPECT_EQ(joint_of(head)->inverse_bind[3][0], 2.0f);
    EXPECT_TRUE(joint_of(hip)->root);  // its parent is an ordinary node
    EXPECT_FALSE(joint_of(spine)->root);
    EXPECT_FALSE(joint_of(head)->root);
    ASSERT_TRUE(joint_of(hip)->pose);
    // The hip's own translation of [0,1,0] lands in column 3, row 1.
    EXPECT_EQ(joint_of(hip)->local[3][1], 1.0f);
    // The list follows the skin's joints [1,2,3], that is hip, spine, head, because the vertices'
    // joint numbers index into it.
    ASSERT_EQ(body.read()->skin_joints.size(), 3u);
    EXPECT_TRUE(body.read()->skin_joints[0].unwrap().same(hip));
    EXPECT_TRUE(body.read()->skin_joints[2].unwrap().same(head));
    EXPECT_EQ(all<Joint>(hip).size(), 1u);  // the mismatched second skin added nothing
    EXPECT_EQ(model->meshes[0].read()->joints.size(), 3u);
    EXPECT_TRUE(component::as<Mesh>(*all<Mesh>(body)[0].read())->skin_bounds);
}

TEST_F(GltfTest, IntegerExtrasStayExactAndEngineKeysApply) {
    GltfBuilder b;
    auto [pos, idx] = b.triangle();
    // big is the largest signed 64-bit value and bigger is one more, 2^63, which needs an unsigned
    // type; reading big through a double would round it up to bigger. The list is not a kind of
    // value the extras keep, so it is left out.
    const std::string rest = fmt::format(
        R"("materials":[{{"extras":{{"tavik_friction":0.2,"tavik_visible":true}}}}],)"
        R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{}}},"indices":{},"material":0}}]}}],)"
        R"("nodes":[{{"mesh":0,"extras":{{"big":9223372036854775807,"bigger":9223372036854775808,"low":-3,)"
        R"("tavik_friction":1,"tavik_visible":false,"tavik_shape":"mesh","tavik_body_type":"dynamic","list":[1],"dravon_x":"keep"}}}}],)"
        R"("scenes":[{{"nodes":[0]}}])",
        pos, idx);
    auto model = load_text("extras.gltf", b.gltf(rest));
    ASSERT_TRUE(model) << model.error().to_string();
    const NodeItem node = child(model->roots[0], 0);
    auto n = node.read();
    ASSERT_NE(n->extras.get<std::int64_t>("big"), nullptr);
    EXPECT_EQ(*n->extras.get<std::int64_t>("big"), std::numeric_limits<std::int64_t>::max());
    ASSERT_NE(n->extras.get<std::uint64_t>("bigger"), nullptr);
    EXPECT_EQ(*n->extras.get<std::uint64_t>("bigger"), std::uint64_t(1) << 63);
    EXPECT_EQ(*n->extras.get<std::int64_t>("low"), -3);
    EXPECT_EQ(n->extras.find("big")->origin, Origin::Asset);
    EXPECT_EQ(n->extras.find("list"), nullptr);
    // A key with another prefix is kept as it stands.
    EXPECT_EQ(*n->extras.get<std::string>("dravon_x"), "keep");
    EXPECT_EQ(n->extras.get<USize>("__internal_json_index")->value, 0u);
    // The node's extras are merged after its material's.
    EXPECT_FLOAT_EQ(n->settings.physics.friction, 1.0f);
    EXPECT_FALSE(n->settings.visible);
    EXPECT_EQ(n->settings.physics.body_type, BodyType::Dynamic);
    EXPECT_EQ(n->settings.physics.shape, ColliderShape::Auto);
    bool warned = false;
    // The log may hold other messages too, so the scan looks for this one anywhere in it.
    for (const auto& r : console_log::snapshot()) warned |= r.message == "extras: unknown tavik_shape 'mesh'";
    EXPECT_TRUE(warned);
}

// Extras come from the glTF library's own reading of the file, which keeps
// whole numbers in 32 bits and drops nulls and empty lists; what it would
// lose is read again from its text, so every value stays as written.
TEST_F(GltfTest, ExtrasKeepEveryValueTheGlTFLibraryWouldLose) {
    struct Case {
        const char* extras;
        ExtraValue value;  // of the key "n"
    };
    // 4294967296 is 2^32 and -2147483649 is one below the smallest 32-bit value, so both need the
    // second reading. The string that contains null, [] and digits makes sure that text inside
    // quotes is not taken for such values, and the last row puts null and empty entries beside one
    // that must stay.
    const Case cases[] = {
        {R"({"n":4294967296})", std::int64_t(4294967296)},
        {R"({"n":-2147483649})", std::int64_t(-2147483649)},
        {R"({"n":123456789,"m":[1,2]})", std::int64_t(123456789)},
        {R"({"n":-7})", std::int64_t(-7)},
        {R"({"n":0.1})", 0.1},
        {R"({"n":12345678901.5})", 12345678901.5},
        {R"({"n":1e300})", 1e300},
        {R"({"n":"null, [] and 12345678901"})", std::string("null, [] and 12345678901")},
        {R"({"n":"tab\t\"quoted\" \u00e9"})", std::string("tab\t\"quoted\" \xc3\xa9")},
        {R"({"n":true,"gone":null,"empty":{},"none":[]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extras);
        GltfBuilder b;
        // The triangle gives the document a buffer to hold; no mesh refers to it.
        b.triangle();
        auto model = load_text("exact.gltf", b.gltf(fmt::format(R"("nodes":[{{"extras":{}}}],"scenes":[{{"nodes":[0]}}])", c.extras)));
        ASSERT_TRUE(model) << model.error().to_string();
        const ExtraEntry* entry = child(model->roots[0], 0).read()->extras.find("n");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->value, c.value);
    }
}

// Our reader refuses nesting deeper than it allows before the glTF library,
// which walks extras recursively, sees the file: a hostile depth is an error,
// never a crash.
TEST_F(GltfTest, OverDeepNestingIsRefusedBeforeTheLibraryWalksIt) {
    // 200 is moderately past the limit, and 300000 is deep enough that a recursive walk would be
    // likely to exhaust the stack. 100 below must pass, so the limit lies between.
    for (const std::size_t depth : {std::size_t{200}, std::size_t{300000}}) {
        SCOPED_TRACE(depth);
        GltfBuilder b;
        b.triangle();
        const std::string nested = std::string(depth, '[') + std::string(depth, ']');
        // Joined with + instead of fmt, so the braces here are single.
        auto model = load_text("deep.gltf", b.gltf(R"("nodes":[{"extras":{"n":)" + nested + R"(}}],"scenes":[{"nodes":[0]}])"));
        ASSERT_FALSE(model);
        EXPECT_NE(model.error().to_string().find("recursion limit exceeded"), std::string::npos) << model.error().to_string();
    }
    GltfBuilder b;
    b.triangle();
    const std::string allowed = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(load_text("deep.gltf", b.gltf(R"("nodes":[{"extras":{"n":)" + allowed + R"(}}],"scenes":[{"nodes":[0]}])")));
}

TEST_F(GltfTest, NodeExtrasHonourOnlyTheirOwnKinds) {
    struct Case {
        const char* key;
        ExtraValue value;
        std::function<bool(const NodeSettings&)> holds;
    };
    // A value of the wrong kind leaves the default in place: visible stays true for the integer 0,
    // friction stays 0.7 for the string "1", and density stays 1 for 2^63. Enum names are matched
    // exactly, so "Dynamic" with a capital leaves the body static. A proper number is narrowed
    // from double to float, as with 0.35.
    const Case cases[] = {
        {"tavik_visible", std::int64_t(0), [](const NodeSettings& s) { return s.visible; }},
        {"tavik_friction", std::string("1"), [](const NodeSettings& s) { return s.physics.friction == 0.7f; }},
        {"tavik_friction", 0.35, [](const NodeSettings& s) { return s.physics.friction == 0.35f; }},
        {"tavik_density", std::uint64_t(1) << 63, [](const NodeSettings& s) { return s.physics.density == 1.0f; }},
        {"tavik_body_type", std::string("Dynamic"),
         [](const NodeSettings& s) { return s.physics.body_type == BodyType::Static; }},
        {"tavik_shape", std::string("convex_decomposition"),
         [](const NodeSettings& s) { return s.physics.shape == ColliderShape::ConvexDecomposition; }},
        {"tavik_combine_children", false, [](const NodeSettings& s) { return !s.physics.combine_children; }},
        {"tavik_react_on_first_hit", true, [](const NodeSettings& s) { return s.physics.react_on_first_hit; }},
        {"tavik_camera_collision", false, [](const NodeSettings& s) { return !s.camera_collision; }},
    };
    for (const auto& c : cases) {
        Node node;
        node.extras.insert(c.key, ExtraEntry{c.value, Origin::Asset});
        // Called on a bare node, without a file, so each row starts from the default settings.
        gltf::apply_node_extras(node);
        EXPECT_TRUE(c.holds(node.settings)) << c.key;
    }
}

TEST_F(GltfTest, BuffersArePaddedAndIndexListsFollowTheAttributes) {
    // A 5-byte external buffer: its last three bytes of padding read as zero.
    const std::string bytes = std::string("\x01\x02\x03\x04\x05", 5);
    // The URI writes the space as %20, so the buffer is found only if the name is decoded first.
    testing_support::write_file(folder_ / "my data.bin", bytes);
    const std::string text = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":5,"uri":"my%20data.bin"},)"
                             R"({"byteLength":3,"uri":"data:application/octet-stream;base64,AAAA"}],)"
                             R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":8}],"scenes":[]})";
    // The view asks for 8 bytes of a 5-byte buffer. That is accepted because the buffer is padded
    // to a multiple of 4, here 8.
    auto model = load_text("pad.gltf", text);
    ASSERT_TRUE(model) << model.error().to_string();

    GltfBuilder b;
    auto [pos, idx] = b.triangle();
    const int normal = b.floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3", 3);
    const std::string rest = fmt::format(
        R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{},"NORMAL":{}}},"indices":{}}},{{"attributes":{{"POSITION":{}}}}}]}}],)"
        R"("nodes":[{{"mesh":0,"scale":[1.0000001,1,1]}}],"scenes":[{{"nodes":[0]}}])",
        pos, normal, idx, pos);
    auto meshes = load_text("normals.gltf", b.gltf(rest));
    ASSERT_TRUE(meshes) << meshes.error().to_string();
    ASSERT_EQ(meshes->meshes.size(), 1u);  // the primitive without indices is skipped
    auto m = meshes->meshes[0].read();
    // glTF uses one index list for all attributes of a primitive, so the normals take the
    // positions' triangles.
    EXPECT_EQ(m->normals_indices, m->indices);
    EXPECT_TRUE(m->uv_indices.empty());  // no TEXCOORD_0
    EXPECT_TRUE(all<Transformation>(child(meshes->roots[0], 0)).empty());  // 1.0000001 counts as 1
    EXPECT_EQ(m->file->sub_name, "#Primitive0");
}

TEST_F(GltfTest, BrokenFilesFailWithoutTakingTheLoaderDown) {
    EXPECT_FALSE(load_text("junk.glb", "glTF\x02\x00\x00\x00garbage"));
    EXPECT_FALSE(load_text("junk.gltf", "{not json"));
    EXPECT_FALSE(load_text("bad64.gltf", R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":3,"uri":"data:application/octet-stream;base64,AAB="}]})"));
    EXPECT_FALSE(load_text("escape.gltf", R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":3,"uri":"../x.bin"}]})"));
    ModelLoadRequest r;
    // This file was not written; a missing file must come back as an error result too.
    r.path = (folder_ / "missing.glb").string();
    r.extension = "glb";
    EXPECT_FALSE(loader::load_model_file(r));
    // An accessor past its buffer: the primitive is skipped, the model loads.
    const std::string text = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":4,"uri":"data:application/octet-stream;base64,AAAAAA=="}],)"
                             R"("bufferViews":[{"buffer":0,"byteLength":4}],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
                             R"({"bufferView":0,"componentType":5123,"count":2,"type":"SCALAR"}],)"
                             R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],"nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}]})";
    auto model = load_text("short.gltf", text);
    ASSERT_TRUE(model) << model.error().to_string();
    // Three VEC3 of floats need 36 bytes, and the view holds 4.
    EXPECT_TRUE(model->meshes.empty());
}

// Accessor sizes come from the file: counts that wrap size_t arithmetic, that
// ask for more than their view holds, or that have no view at all and ask for
// gigabytes. Each primitive is dropped with a logged error, the model loads.
// A chain of `length` nodes, each the only child of the one before, the last with the mesh.
std::string node_chain(std::size_t length) {
    std::string nodes = "[";
    // For length 3 this writes node 0 with child 1 and node 1 with child 2, then the mesh node.
    // Comparing i + 1 with length avoids length - 1, which would wrap for 0.
    for (std::size_t i = 0; i + 1 < length; ++i) nodes += fmt::format(R"({{"children":[{}]}},)", i + 1);
    return nodes + R"({"mesh":0}])";
}

TEST_F(GltfTest, AHierarchyThatIsNotATreeIsReadOnceAndLogged) {
    struct Case {
        const char* name;
        std::string nodes;
        const char* scene_nodes;
        std::size_t mesh_nodes;  // nodes of the model that carry the mesh
        const char* logged;      // the error logged, or the load's own error when it is refused
        bool refused;
    };
    // A node reached again is not built again: the self-parenting node counts once, the cycle
    // gives its two nodes once each, and the node with two parents hangs in one place. The last
    // three rows probe the depth limit: a chain of exactly max_node_depth loads, and one more
    // level refuses the whole file.
    const Case cases[] = {
        {"own_child", R"([{"mesh":0,"children":[0]}])", "[0]", 1, "the node hierarchy is not a tree", false},
        {"cycle", R"([{"mesh":0,"children":[1]},{"mesh":0,"children":[0]}])", "[0]", 2,
         "the node hierarchy is not a tree", false},
        {"two_parents", R"([{"children":[1,2]},{"children":[2]},{"mesh":0}])", "[0]", 1,
         "the node hierarchy is not a tree", false},
        {"listed_twice_in_the_scene", R"([{"mesh":0}])", "[0,0]", 1, "the node hierarchy is not a tree", false},
        {"as_deep_as_allowed", node_chain(gltf::max_node_depth), "[0]", 1, "", false},
        {"one_too_deep", node_chain(gltf::max_node_depth + 1), "[0]", 0, "more than 128 levels deep", true},
        {"deep_chain", node_chain(10000), "[0]", 0, "more than 128 levels deep", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GltfBuilder b;
        // Positions first, indices second: the JSON below names them as accessors 0 and 1.
        b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
        b.indices({0, 1, 2});
        const std::string rest = std::string(R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],"nodes":)") +
                                 c.nodes + R"(,"scenes":[{"nodes":)" + c.scene_nodes + "}]";
        testing_support::LogWatch log;
        const std::string file = std::string(c.name) + ".glb";
        auto model = load_glb(file, b.glb(rest));
        if (c.refused) {
            ASSERT_FALSE(model);
            // The error has to name the file as well as the reason.
            EXPECT_NE(model.error().to_string().find(file), std::string::npos) << model.error().to_string();
            EXPECT_NE(model.error().to_string().find(c.logged), std::string::npos) << model.error().to_string();
            // Refused before any node is built: no step line per level.
            EXPECT_FALSE(log.saw(LogLevel::Info, "(no mesh)"));
            continue;
        }
        ASSERT_TRUE(model) << model.error().to_string();
        std::size_t with_mesh = 0;
        // Unnamed nodes with a mesh get a name containing "mesh", and that is what is counted. The
        // root is named after the file, so no case name may contain the word.
        for (const auto& node : model->nodes)
            if (node.read()->name.find("mesh") != std::string::npos) ++with_mesh;
        EXPECT_EQ(with_mesh, c.mesh_nodes);
        // An empty string marks the one case where no error is expected.
        if (*c.logged != '\0') {
            EXPECT_TRUE(log.saw(LogLevel::Error, c.logged));
        }
    }
}

TEST_F(GltfTest, HostileAccessorCountsAreRefusedBeforeAnythingIsAllocated) {
    struct Case {
        const char* name;
        std::string position;  // the POSITION accessor's JSON
    };
    // How each size goes wrong, for a 36-byte view: 2^62 elements of 16 bytes make 2^66, which
    // wraps to 0 in 64 bits; 1537228672809129302 times 12 is 2^64 + 8 and wraps to 8, which would
    // seem to fit; 100000000 times 12 is 1.2 GB; offset 40 starts past the end; and 7500000000
    // matrices of 64 bytes have no view to bound them.
    const Case cases[] = {
        {"wraps", R"({"bufferView":0,"componentType":5126,"count":4611686018427387904,"type":"VEC4"})"},
        {"wraps_end", R"({"bufferView":0,"componentType":5126,"count":1537228672809129302,"type":"VEC3"})"},
        {"too_many", R"({"bufferView":0,"componentType":5126,"count":100000000,"type":"VEC3"})"},
        {"offset_past_view", R"({"bufferView":0,"byteOffset":40,"componentType":5126,"count":1,"type":"VEC3"})"},
        {"no_view", R"({"componentType":5126,"count":7500000000,"type":"MAT4"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GltfBuilder b;
        b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
        b.indices({0, 1, 2});
        // Replaces the description written by floats and leaves the buffer as it is, so the index
        // accessor stays good and POSITION alone is at fault.
        b.accessors[0] = c.position;
        const std::string rest =
            R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],"nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}])";
        testing_support::LogWatch log;
        auto model = load_glb(std::string(c.name) + ".glb", b.glb(rest));
        ASSERT_TRUE(model) << model.error().to_string();
        EXPECT_TRUE(model->meshes.empty());
        EXPECT_TRUE(log.saw(LogLevel::Error, "POSITION"));
    }
}

TEST_F(GltfTest, KnownTexturesAreReusedByContentAndSettings) {
    GltfBuilder b;
    b.triangle();
    const auto picture = png_bytes(2, 2, 3, 77);
    const std::string rest = fmt::format(R"("images":[{{"name":"wood","uri":"data:image/png;base64,{}"}}],"scenes":[])",
                                         base64(picture));
    TextureItem known = TextureItem::make(Texture::create("known"));
    ModelLoadRequest r;
    // No material uses the picture, so it would otherwise be dropped and there would be nothing to
    // compare.
    r.drop_unused_textures = false;
    r.known_textures.emplace();
    // The key is built from the hash of the encoded PNG bytes, not of decoded pixels, and from two
    // settings. The loader has to reach the same key for the same picture, or it makes a new
    // texture and same() fails.
    r.known_textures->emplace(
        resource_utils::texture_cache_key(hash::xxh3_128_hex(std::span<const std::uint8_t>(picture)), 0, false), known);
    auto model = load_text("reuse.gltf", b.gltf(rest), r);
    ASSERT_TRUE(model) << model.error().to_string();
    ASSERT_EQ(model->textures.size(), 1u);
    EXPECT_TRUE(model->textures[0].same(known));
}

TEST_F(GltfTest, PunctualLightsArePlacedByTheirNodesWorldAndKeepTheFilesValues) {
    GltfBuilder b;
    auto [pos, idx] = b.triangle();
    // Node 0 is moved and turned a quarter about Y; its light children take
    // their place and direction from it. Node 4 names a light the file lacks.
    const std::string rest = fmt::format(
        R"("extensionsUsed":["KHR_lights_punctual"],)"
        R"("extensions":{{"KHR_lights_punctual":{{"lights":[)"
        R"({{"type":"directional","name":"sun","color":[1,0.5,0.25],"intensity":3}},)"
        R"({{"type":"point","intensity":20,"range":8}},)"
        R"({{"type":"spot","spot":{{"innerConeAngle":0.1,"outerConeAngle":0.6}}}}]}}}},)"
        R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{}}},"indices":{}}}]}}],)"
        R"("nodes":[{{"translation":[1,2,3],"rotation":[0,0.70710678,0,0.70710678],"children":[1,2,3,4]}},)"
        R"({{"extensions":{{"KHR_lights_punctual":{{"light":0}}}}}},)"
        R"({{"translation":[0,0,-1],"extensions":{{"KHR_lights_punctual":{{"light":1}}}},"children":[5]}},)"
        R"({{"extensions":{{"KHR_lights_punctual":{{"light":2}}}}}},)"
        R"({{"extensions":{{"KHR_lights_punctual":{{"light":9}}}}}},)"
        R"({{"mesh":0,"name":"under the lamp"}}],)"
        R"("scenes":[{{"nodes":[0]}}])",
        pos, idx);
    testing_support::LogWatch watch;
    ModelLoadRequest request;
    // Lights are left out by default, as the second load at the end shows.
    request.skip_lights_and_cameras = false;
    auto model = load_text("lights.gltf", b.gltf(rest), request);
    ASSERT_TRUE(model) << model.error().to_string();
    // Four nodes refer to lights, but the one naming light 9 adds none.
    ASSERT_EQ(model->lights.size(), 3u);
    const Light& sun = model->lights[0];
    EXPECT_EQ(sun.name, "sun");
    EXPECT_EQ(sun.light_type, LightType::Directional);
    // The sun's node has no transform of its own, so it sits where its parent does.
    EXPECT_NEAR(glm::distance(sun.pos, glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(sun.dir, glm::vec3(-1, 0, 0)), 0.0f, 1e-5f);  // -Z turned a quarter about Y
    EXPECT_EQ(sun.color, glm::vec3(1, 0.5f, 0.25f));
    EXPECT_FLOAT_EQ(sun.intensity, 3.0f);  // no unit conversion
    const Light& point = model->lights[1];
    EXPECT_EQ(point.name, "Point");
    EXPECT_EQ(point.light_type, LightType::Point);
    // The node's offset (0,0,-1) is turned to (-1,0,0) by its parent before the parent's (1,2,3)
    // is added, giving (0,2,3).
    EXPECT_NEAR(glm::distance(point.pos, glm::vec3(0, 2, 3)), 0.0f, 1e-5f);
    // Nothing in the file sets this colour; white is the default.
    EXPECT_EQ(point.color, glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(point.range, 8.0f);
    const Light& spot = model->lights[2];
    EXPECT_EQ(spot.name, "Point");  // a spot light takes the point light's default name
    EXPECT_EQ(spot.light_type, LightType::Spot);
    EXPECT_FLOAT_EQ(spot.max_angle, 0.6f);
    // The file gives no range for the spot, and 0 stands for that.
    EXPECT_FLOAT_EQ(spot.range, 0.0f);
    EXPECT_NE(sun.id, point.id);
    EXPECT_TRUE(watch.saw(LogLevel::Error, "node 4: its KHR_lights_punctual light names no light of the file"));
    // Light nodes make no engine node: the mesh below the point light hangs
    // from the moved node, the model root holds only that one.
    const NodeItem moved = child(model->roots[0], 0);
    ASSERT_EQ(moved.read()->children.size(), 1u);
    EXPECT_EQ(child(moved, 0).read()->name, "under the lamp");

    // Callers that leave lights out get none.
    auto skipped = load_text("lights_skipped.gltf", b.gltf(rest));
    ASSERT_TRUE(skipped) << skipped.error().to_string();
    EXPECT_TRUE(skipped->lights.empty());
}

TEST(GltfUriTest, Base64IsStrictAndDataUrisSplitAsWritten) {
    EXPECT_EQ(*gltf::decode_base64("AAAA"), (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(*gltf::decode_base64("aGk="), (std::vector<std::uint8_t>{'h', 'i'}));
    EXPECT_EQ(*gltf::decode_base64(""), (std::vector<std::uint8_t>{}));
    // "AAB=" and "aG==" carry leftover bits that are not zero: G is 000110, of which the one
    // output byte uses the first two bits and 0110 remains. "aGk" is not a multiple of four long,
    // "a=Gk" has its padding in the middle, and '!' is no base64 letter.
    for (const char* bad : {"AAB=", "aGk", "a=Gk", "aG!k", "aG=="}) EXPECT_FALSE(gltf::decode_base64(bad)) << bad;
    EXPECT_EQ(gltf::data_uri_mime_type("data:image/jpeg;base64,AAAA"), "image/jpeg");
    EXPECT_EQ(*gltf::format_hint("image/jpeg"), "jpeg");
    EXPECT_FALSE(gltf::format_hint(""));
    // The backslash counts as a slash, and the URI replaces the model's file name, keeping its
    // folder.
    EXPECT_EQ(*gltf::resolve_uri("textures\\wood.png", "C:/models/box.gltf"), "C:/models/textures/wood.png");
}

TEST(GltfTransformTest, EulerAnglesAndTheIdentityTest) {
    const glm::vec3 angles{0.3f, -0.2f, 1.1f};
    // Turns the angles into a matrix and a quaternion and back, so both directions must agree on
    // the order of the axes.
    const glm::quat q = glm::quat_cast(glm::mat3(math::matrix_from_euler_angles(angles)));
    const glm::vec3 back = gltf::euler_angles(q);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], angles[i], 1e-5);
    // At a quarter turn the sine is at its peak, where a tiny rounding error moves the angle much
    // more, hence the wider tolerance.
    EXPECT_NEAR(gltf::euler_angles(glm::angleAxis(1.5707964f, glm::vec3(0, 1, 0))).y, 1.5707964f, 1e-3);

    gltf::LocalTransform t;
    EXPECT_TRUE(t.is_identity());
    // The allowance lies between the two offsets tried here: about 1e-7 still counts as 1, while
    // 1e-5 does not.
    t.scale.x = 1.0000001f;
    EXPECT_TRUE(t.is_identity());
    t.scale.x = 1.00001f;
    EXPECT_FALSE(t.is_identity());
    // Resets the scale, so that the translation alone decides.
    t = {};
    t.translation.z = 2e-6f;
    EXPECT_FALSE(t.is_identity());
}

}  // namespace
}  // namespace tavik
