/*
 * Checks the model loader from its lowest layer up. Accessor and morph target decoding runs on
 * small glTF models built in memory, while reader choice and parse caching run on files written to
 * a scratch folder. Nothing returned by a load tells whether a file was parsed or served from the
 * cache, so the tests read that from the console log. That log is shared by the whole process,
 * which is why parse counts are differences from a count taken before the first load.
 */
#include <cstring>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "state/scene/loader/loader.hpp"

#include "engine/helper/scratch_folder.hpp"
#include "engine/state/scene/loader/gltf_builder.hpp"
#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/scene/components/material.hpp"

namespace tavik {
namespace {

using ::testing::ElementsAre;

// One buffer holding the floats, one view over all of it, and a float VEC3
// accessor of `count` elements at `offset` with the given stride.
struct GltfFixture {
    tinygltf::Model model;

    // Sizes the view from the buffer just stored, so the two always agree: six floats give 24
    // bytes, room for two packed VEC3 elements.
    explicit GltfFixture(const std::vector<float>& floats) {
        tinygltf::Buffer buffer;
        buffer.data.resize(floats.size() * sizeof(float));
        std::memcpy(buffer.data.data(), floats.data(), buffer.data.size());
        model.buffers.push_back(buffer);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteLength = model.buffers[0].data.size();
        model.bufferViews.push_back(view);
    }
    // Appends without checking that the elements fit, which lets the tests build broken accessors
    // too. A nonzero stride is written to the one shared view and so applies to every accessor of
    // this fixture; zero leaves the view's stride as it is. The returned index stays valid when
    // more accessors are appended.
    int accessor(std::size_t count, std::size_t offset = 0, int stride = 0) {
        if (stride) model.bufferViews[0].byteStride = stride;
        tinygltf::Accessor a;
        a.bufferView = 0;
        a.byteOffset = offset;
        a.count = count;
        a.type = TINYGLTF_TYPE_VEC3;
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        model.accessors.push_back(a);
        return static_cast<int>(model.accessors.size()) - 1;
    }
};

TEST(GltfAccessors, ReadsPlainStridedAndSparseVec3Data) {
    GltfFixture plain({1, 2, 3, 4, 5, 6});
    EXPECT_THAT(*gltf::read_vec3_accessor(plain.model, plain.accessor(2)),
                ElementsAre(glm::vec3(1, 2, 3), glm::vec3(4, 5, 6)));

    // With a stride of 16 bytes the second element starts at byte 16, the float 4. The zeros are
    // padding that must not show up in the result.
    GltfFixture strided({1, 2, 3, 0, 4, 5, 6, 0});
    EXPECT_THAT(*gltf::read_vec3_accessor(strided.model, strided.accessor(2, 0, 16)),
                ElementsAre(glm::vec3(1, 2, 3), glm::vec3(4, 5, 6)));

    // Sparse without a base view: zeros, then value (7, 8, 9) at index 2.
    GltfFixture sparse({7, 8, 9});
    tinygltf::Buffer index_buffer;
    // An unsigned short with the low byte first, so {2, 0} reads as index 2.
    index_buffer.data = {2, 0};
    sparse.model.buffers.push_back(index_buffer);
    tinygltf::BufferView index_view;
    index_view.buffer = 1;
    index_view.byteLength = 2;
    sparse.model.bufferViews.push_back(index_view);
    // Appended before the reference below is taken, because a later push_back could move the
    // accessors and leave the reference dangling.
    int a = sparse.accessor(3);
    auto& acc = sparse.model.accessors[a];
    // A view of -1 means there is no base data. View 0 then serves only as the source of the
    // sparse values, its 12 bytes being exactly one VEC3.
    acc.bufferView = -1;
    acc.sparse.isSparse = true;
    acc.sparse.count = 1;
    acc.sparse.indices.bufferView = 1;
    acc.sparse.indices.byteOffset = 0;
    acc.sparse.indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    acc.sparse.values.bufferView = 0;
    acc.sparse.values.byteOffset = 0;
    EXPECT_THAT(*gltf::read_vec3_accessor(sparse.model, a),
                ElementsAre(glm::vec3(0), glm::vec3(0), glm::vec3(7, 8, 9)));
    // A sparse index past the accessor's end is refused.
    sparse.model.buffers[1].data = {3, 0};
    // With three elements the valid indices are 0 to 2, so 3 is the first one out of range.
    EXPECT_FALSE(gltf::read_vec3_accessor(sparse.model, a));
}

TEST(GltfAccessors, BrokenAccessorsGiveNothing) {
    // Each recipe may damage the fixture as it likes and returns the accessor index to read.
    struct Case {
        const char* what;
        std::function<int(GltfFixture&)> make;
    };
    // Measured against the fixture's 24 bytes: three elements need 36, offset 100 starts beyond
    // the end, and a stride of 32 puts the second element at bytes 32 to 44.
    const std::vector<Case> cases = {
        {"past the buffer", [](GltfFixture& f) { return f.accessor(3); }},
        {"offset past the view", [](GltfFixture& f) { return f.accessor(1, 100); }},
        {"stride past the view", [](GltfFixture& f) { return f.accessor(2, 0, 32); }},
        {"no such accessor", [](GltfFixture&) { return 5; }},
        {"negative index", [](GltfFixture&) { return -1; }},
        {"not a vec3", [](GltfFixture& f) {
             // One element at offset 0 fits the data, so the changed type is the only reason left
             // to refuse it.
             int a = f.accessor(1);
             f.model.accessors[a].type = TINYGLTF_TYPE_VEC2;
             return a;
         }},
        {"not floats", [](GltfFixture& f) {
             int a = f.accessor(1);
             f.model.accessors[a].componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
             return a;
         }},
        {"view without buffer", [](GltfFixture& f) {
             // The model holds a single buffer, so 4 refers to none.
             f.model.bufferViews[0].buffer = 4;
             return f.accessor(1);
         }},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case, since a recipe can alter the view's stride or buffer and
        // would otherwise spoil the cases after it.
        GltfFixture f({1, 2, 3, 4, 5, 6});
        EXPECT_FALSE(gltf::read_vec3_accessor(f.model, c.make(f))) << c.what;
    }
}

TEST(GltfMorphTargets, AbsentAttributesAreEmptyAndBrokenOnesSpoilTheTarget) {
    GltfFixture f({1, 2, 3, 4, 5, 6});
    int positions = f.accessor(2);
    // Nine elements need 108 bytes, but the buffer has 24.
    int broken = f.accessor(9);
    auto read = gltf::read_morph_target(f.model, {{"POSITION", positions}});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->positions.size(), 2u);
    EXPECT_TRUE(read->normals.empty() && read->tangents.empty());
    // The positions alone were readable above, so it is the broken tangents that make the whole
    // target fail rather than come back partly filled.
    EXPECT_FALSE(gltf::read_morph_target(f.model, {{"POSITION", positions}, {"TANGENT", broken}}));
}

TEST(GltfMorphTargets, NameListSkipsWhatIsNotText) {
    // The number sits between two strings to show that it is skipped without leaving a gap or
    // ending the list.
    tinygltf::Value::Array names{tinygltf::Value(std::string("smile")), tinygltf::Value(3),
                                 tinygltf::Value(std::string("blink"))};
    EXPECT_THAT(gltf::json_string_list(tinygltf::Value(names)), ElementsAre("smile", "blink"));
    // A bare string is not an array, so it gives an empty list and not a list of one.
    EXPECT_TRUE(gltf::json_string_list(tinygltf::Value(std::string("smile"))).empty());
}

// Looks for the exact message at error level in the whole snapshot, including lines logged before
// the current test. A check that a line is absent therefore needs a path that nothing else has
// logged as failed.
bool logged_error(const std::string& text) {
    for (const auto& r : console_log::snapshot())
        if (r.level == LogLevel::Error && r.message == text) return true;
    return false;
}

TEST(LoaderTest, AnExtensionWithoutReaderFailsAndIsLogged) {
    // The empty extension covers a request that names none, and "objx" shows that merely starting
    // with a known extension is not enough.
    for (const char* ext : {"", "fbx", "png", "objx"}) {
        ModelLoadRequest r;
        r.path = std::string("models/car.") + ext;
        r.extension = ext;
        auto model = loader::load_model_file(r);
        ASSERT_FALSE(model) << ext;
        EXPECT_NE(model.error().to_string().find(r.path), std::string::npos) << model.error().to_string();
        EXPECT_TRUE(logged_error("can not load " + r.path)) << ext;
    }
}

TEST(LoaderTest, TheReaderIsChosenIgnoringTheExtensionsCase) {
    const std::filesystem::path folder = testing_support::scratch_folder();
    resources::add_folder(folder.string());
    // The smallest usable OBJ file: three vertices and one face, whose indices count from 1.
    testing_support::write_file(folder / "TRI.OBJ", "o tri\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    for (const char* ext : {"OBJ", "Obj"}) {
        ModelLoadRequest r;
        r.path = (folder / "TRI.OBJ").string();
        r.extension = ext;
        auto model = loader::load_model_file(r);
        ASSERT_TRUE(model) << ext << ": " << model.error().to_string();
        EXPECT_FALSE(model->nodes.empty()) << ext;
    }
    // Upper case reaches the glTF reader too: a broken file fails there, not as an unknown extension.
    testing_support::write_file(folder / "BAD.GLB", "not a model");
    ModelLoadRequest r;
    r.path = (folder / "BAD.GLB").string();
    r.extension = "GLB";
    EXPECT_FALSE(loader::load_model_file(r));
    // The failed load alone would look the same for an unknown extension; the missing log line
    // tells the two apart. It has to be checked after the load.
    EXPECT_FALSE(logged_error("can not load " + r.path));
}

// One parse per file and decode settings; a file that failed stays failed
// without being read again (within the one load job the cache belongs to).
TEST(LoaderTest, AParsedModelCacheParsesAFileOncePerDecodeSettings) {
    const std::filesystem::path folder = testing_support::scratch_folder();
    resources::add_folder(folder.string());
    testing_support::GltfBuilder builder;
    const auto [positions, indices] = builder.triangle();
    // Doubled braces come out of fmt::format as single ones. The two bare pairs take the accessor
    // indices that the builder returned for the triangle.
    testing_support::write_file(
        folder / "tri.gltf",
        builder.gltf(fmt::format(R"("scenes":[{{"nodes":[0]}}],"nodes":[{{"mesh":0}}],)"
                                 R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{}}},"indices":{}}}]}}])",
                                 positions, indices)));
    testing_support::write_file(folder / "bad.glb", "not a model");
    const auto cache = std::make_shared<loader::ParsedModelCache>();
    // Counts the lines logged for this path, each match adding 1 to the sum.
    const auto parses_logged = [](const std::string& path) {
        std::size_t n = 0;
        for (const auto& record : console_log::snapshot()) n += record.message == "load gltf file " + path;
        return n;
    };
    // The log outlives the test (a repeated run meets its own earlier lines): count from here.
    const std::size_t tri_before = parses_logged((folder / "tri.gltf").string());
    const std::size_t bad_before = parses_logged((folder / "bad.glb").string());
    const auto parses = [&](const std::string& path) {
        const std::size_t before = path == (folder / "bad.glb").string() ? bad_before : tri_before;
        return parses_logged(path) - before;
    };
    const auto request = [&](const char* name, std::uint32_t limit, bool mipmaps) {
        ModelLoadRequest r;
        r.path = (folder / name).string();
        // extension() keeps its dot, so substr(1) turns ".gltf" into "gltf". The name must have an
        // extension, as substr(1) throws on an empty string.
        r.extension = std::filesystem::path(name).extension().string().substr(1);
        r.max_texture_resolution = limit;
        r.create_mipmaps = mipmaps;
        r.parsed_models = cache;
        return r;
    };
    // parses_after is a running total over the rows so far, so the order of the rows matters.
    struct Case {
        const char* what;
        std::uint32_t limit;
        bool mipmaps;
        std::size_t parses_after;
    };
    // The last row repeats the third row's settings after a different parse in between. The total
    // staying at 3 shows that results for several settings are kept side by side.
    const Case cases[] = {{"first load", 0, false, 1},
                          {"same settings", 0, false, 1},
                          {"mip chains", 0, true, 2},
                          {"size limit", 256, false, 3},
                          {"mip chains again", 0, true, 3}};
    for (const Case& c : cases) {
        auto model = loader::load_model_file(request("tri.gltf", c.limit, c.mipmaps));
        ASSERT_TRUE(model) << c.what << ": " << model.error().to_string();
        // The file declares one node; the loader contributes the other.
        EXPECT_EQ(model->nodes.size(), 2u) << c.what;
        EXPECT_EQ(parses((folder / "tri.gltf").string()), c.parses_after) << c.what;
    }
    cache->forget((folder / "tri.gltf").string());  // under every setting
    // The first load has to parse again, taking the total from 3 to 4. The second finds that new
    // result, so the total does not reach 5.
    ASSERT_TRUE(loader::load_model_file(request("tri.gltf", 0, true)));
    ASSERT_TRUE(loader::load_model_file(request("tri.gltf", 0, true)));
    EXPECT_EQ(parses((folder / "tri.gltf").string()), 4u);

    auto first = loader::load_model_file(request("bad.glb", 0, false));
    auto again = loader::load_model_file(request("bad.glb", 0, false));
    ASSERT_FALSE(first);
    ASSERT_FALSE(again);
    // The remembered failure carries the same message as the first, so a caller sees no
    // difference.
    EXPECT_EQ(again.error().to_string(), first.error().to_string());
    EXPECT_EQ(parses((folder / "bad.glb").string()), 1u);
    // A broken OBJ file stays failed too, even once it has been mended on disk.
    testing_support::write_file(folder / "bad.obj", "v 0 0 0\nf 1 2 7\n");
    // The face asks for vertices 2 and 7 while the file defines only one.
    ASSERT_FALSE(loader::load_model_file(request("bad.obj", 0, false)));
    testing_support::write_file(folder / "bad.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // The file now has the same vertices and face as the OBJ that loads in an earlier test, so a
    // failure here can only come from the cache.
    EXPECT_FALSE(loader::load_model_file(request("bad.obj", 0, false)));
}

// Copies of one model in one folder are built from one parse, each under
// its own name; a copy elsewhere (whose neighbours may differ) and a file of
// other bytes are parsed on their own. A copy forgotten leaves the others'.
TEST(LoaderTest, AParsedModelCacheBuildsCopiesInOneFolderFromOneParse) {
    const std::filesystem::path folder = testing_support::scratch_folder();
    resources::add_folder(folder.string());
    testing_support::GltfBuilder builder;
    const auto [positions, indices] = builder.triangle();
    const std::string model = builder.gltf(
        fmt::format(R"("scenes":[{{"nodes":[0]}}],"nodes":[{{"mesh":0}}],)"
                    R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{}}},"indices":{}}}]}}])",
                    positions, indices));
    std::filesystem::create_directories(folder / "elsewhere");
    for (const char* name : {"copy_a.gltf", "copy_b.gltf", "copy_c.gltf", "copy_d.gltf", "elsewhere/copy_a.gltf"})
        testing_support::write_file(folder / name, model);
    // The extra space leaves the JSON's meaning unchanged but not its bytes, and that is enough to
    // require a separate parse.
    testing_support::write_file(folder / "other.gltf", model + " ");
    const auto cache = std::make_shared<loader::ParsedModelCache>();
    const auto parses = [](const std::filesystem::path& path) {
        std::size_t n = 0;
        for (const auto& record : console_log::snapshot()) n += record.message == "load gltf file " + path.string();
        return n;
    };
    std::map<std::string, std::size_t> before;
    for (const char* name :
         {"copy_a.gltf", "copy_b.gltf", "copy_c.gltf", "copy_d.gltf", "elsewhere/copy_a.gltf", "other.gltf"})
        before[name] = parses(folder / name);
    // Gives the name of the first root node, or an empty string after a failed load. EXPECT is
    // used because ASSERT returns without a value, which a lambda returning a string can't do.
    const auto load = [&](const char* name) {
        ModelLoadRequest r;
        r.path = (folder / name).string();
        r.extension = "gltf";
        r.parsed_models = cache;
        auto loaded = loader::load_model_file(r);
        EXPECT_TRUE(loaded) << name;
        return loaded ? loaded->roots.at(0).read()->name : std::string();
    };
    EXPECT_EQ(load("copy_a.gltf"), "copy_a");
    EXPECT_EQ(load("copy_b.gltf"), "copy_b");
    EXPECT_EQ(load("elsewhere/copy_a.gltf"), "copy_a");
    EXPECT_EQ(load("other.gltf"), "other");
    cache->forget((folder / "copy_a.gltf").string());
    // Still no parse for this copy: copy_b was built from the same parse and has not been
    // forgotten.
    EXPECT_EQ(load("copy_c.gltf"), "copy_c");
    // With every copy forgotten, a copy still to come is built from the
    // latest parse; a path forgotten is parsed again.
    cache->forget((folder / "copy_b.gltf").string());
    cache->forget((folder / "copy_c.gltf").string());
    EXPECT_EQ(load("copy_d.gltf"), "copy_d");
    cache->forget((folder / "copy_d.gltf").string());
    // This load accounts for copy_d's single parse. The one before it reused the shared result,
    // and forgetting the path in between rules that out here.
    EXPECT_EQ(load("copy_d.gltf"), "copy_d");
    const std::map<std::string, std::size_t> expected{{"copy_a.gltf", 1}, {"copy_b.gltf", 0}, {"copy_c.gltf", 0},
                                                      {"copy_d.gltf", 1}, {"elsewhere/copy_a.gltf", 1},
                                                      {"other.gltf", 1}};
    // Every name here was also counted before the first load; for a missing one, before[name]
    // would silently insert zero.
    for (const auto& [name, count] : expected) EXPECT_EQ(parses(folder / name) - before[name], count) << name;
}

TEST(LoaderTest, TexturesNoMaterialUsesAreDropped) {
    const auto texture = [](const char* name) { return TextureItem::make(Texture::create(name)); };
    const auto material_with = [](const TextureItem& t) {
        ComponentItem m = ComponentItem::make_as<Material>("m");
        component::as<Material>(*m.write())->set_texture(t, TextureType::Base);
        return m;
    };
    TextureItem unused = texture("unused");
    TextureItem second_only = texture("second");
    TextureItem first_only = texture("first");

    LoadedModel model{ModelLoadRequest{}};
    // The materials use the textures in the opposite order to this list, so the checks below also
    // show that the survivors keep the list's order and not that of the materials.
    model.textures = {unused, second_only, first_only};
    model.materials = {material_with(first_only), material_with(second_only)};
    loader::drop_unused_textures(model);
    // Must stop the test on a wrong size, because the next lines index both elements.
    ASSERT_EQ(model.textures.size(), 2u);
    EXPECT_TRUE(model.textures[0].same(second_only));
    EXPECT_TRUE(model.textures[1].same(first_only));

    // Without materials nothing counts as used, so the two survivors go as well.
    model.materials.clear();
    loader::drop_unused_textures(model);
    EXPECT_TRUE(model.textures.empty());
}

}  // namespace
}  // namespace tavik
