/*
 * Exercises wavefront::load_obj by writing small .obj, .mtl and PNG files into a scratch folder,
 * loading them and inspecting the model that comes back. The fixture registers that folder as a
 * resource folder before a test and removes it afterwards, so library and picture names can be
 * resolved against it. The libraries and pictures a test needs go to disk before the load, since
 * the load is what reads them. Results are checked through the model's roots, nodes, meshes,
 * materials and textures. Item identity shows sharing, and the console log shows problems that do
 * not fail the load.
 */
#include "state/scene/loader/wavefront.hpp"

#include <gtest/gtest.h>

#include <span>

#include "helper/console_log.hpp"
#include "helper/hash.hpp"
#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "resources/resources.hpp"
#include "engine/state/resources/picture_bytes.hpp"
#include "state/resources/utilities/resource_utils.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"

namespace tavik {
namespace {

using testing_support::png_bytes;
using testing_support::scratch_folder;
using testing_support::write_file;

// Three objects that differ in what their faces refer to: "bare" has positions and no material,
// "first" adds a normal, "second" adds uvs. Indices are 1-based and count through the whole file,
// so "first" starts at vertex 4 and "second" at 7. Adding a vertex to an earlier object shifts the
// indices of the later ones.
constexpr const char* two_cubes_sharing_paint = R"(mtllib box.mtl
o bare
v 0 0 2
v 1 0 2
v 0 1 2
f 1 2 3
o first
v 0 0 0
v 1 0 0
v 0 1 0
vn 0 0 1
usemtl paint
f 4//1 5//1 6//1
o second
v 0 0 1
v 1 0 1
v 0 1 1
vt 0 0
vt 1 0
vt 0 1
usemtl paint
f 7/1 8/2 9/3
)";

// The values differ from the material defaults the tests compare against, so a line that is not
// read shows up. Ka is far out of range on purpose: the ambient colour must not come from it.
// There is no Ks line, which leaves the specular colour at its default.
constexpr const char* paint_library = R"(newmtl paint
Kd 0.5 0.25 1
Ka 9 9 9
Ns 20
d 0.5
Ni 1.5
illum 3
map_Kd wood.png
)";

class WavefrontTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = scratch_folder();
        // Lets a request or a library line name a file without its folder.
        resources::add_folder(folder_.string());
    }
    // Another test's folder must not stand before this one's in a later run.
    void TearDown() override { resources::remove_folder(folder_.string()); }

    // Returns the full path, so a call can be nested straight inside request().
    std::string write(const std::string& name, std::string_view text) {
        write_file(folder_ / name, text);
        return (folder_ / name).string();
    }
    void write_png(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The length is passed explicitly because PNG data contains zero bytes, which would end a
        // C string early.
        write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    ModelLoadRequest request(const std::string& path) {
        ModelLoadRequest r;
        r.path = path;
        r.extension = "obj";
        return r;
    }

    // The default index is 1 because a loaded node holds its mesh at component 0 and its material
    // at 1. An index past the end throws from at().
    static const Material& material_of(const NodeItem& node, std::size_t index = 1) {
        return *component::as<Material>(*node.read()->components.at(index).read());
    }

    std::filesystem::path folder_;
};

// Matches on the exact level plus a substring, so a test need not know the full wording of a
// message.
bool logged(LogLevel level, const std::string& text) {
    for (const auto& r : console_log::snapshot())
        if (r.level == level && r.message.find(text) != std::string::npos) return true;
    return false;
}

TEST_F(WavefrontTest, ObjectsSharingAMaterialShareOneComponentAndItsTextures) {
    write_png("wood.png", png_bytes(4, 4, 3));
    write("box.mtl", paint_library);
    auto model = wavefront::load_obj(request(write("box.obj", two_cubes_sharing_paint)));
    ASSERT_TRUE(model) << model.error().to_string();

    ASSERT_EQ(model->roots.size(), 1u);
    // The root made for the file plus one node for each of the three objects.
    ASSERT_EQ(model->nodes.size(), 4u);
    EXPECT_TRUE(model->nodes[0].same(model->roots[0]));
    const auto root = model->roots[0].read();
    // The root takes its name from the file name without its extension.
    EXPECT_EQ(root->name, "box");
    EXPECT_TRUE(root->model_root);
    ASSERT_EQ(root->children.size(), 3u);
    EXPECT_EQ(root->children[0].read()->name, "bare");
    EXPECT_EQ(root->children[2].read()->name, "second");

    ASSERT_EQ(model->materials.size(), 1u);
    ASSERT_EQ(model->textures.size(), 1u);
    EXPECT_TRUE(root->children[1].read()->components[1].same(model->materials[0]));
    EXPECT_TRUE(root->children[2].read()->components[1].same(model->materials[0]));
    EXPECT_TRUE(logged(LogLevel::Info, "loading diffuse texture wood.png"));
    // Sub-names count from zero in file order, so the third object's mesh ends in 2.
    EXPECT_EQ(model->meshes[2].read()->file->sub_name, "#Primitive2");

    // An object without a material gets its own default, not listed.
    const ComponentItem own = root->children[0].read()->components[1];
    EXPECT_FALSE(own.same(model->materials[0]));
    // Equal to the default by value, while the check above shows it is a separate component.
    EXPECT_EQ(material_of(root->children[0]).data.base_color, MaterialData{}.base_color);
}

TEST_F(WavefrontTest, MaterialValuesFollowTheLibraryWhenPresent) {
    write_png("wood.png", png_bytes(4, 4, 3));
    write("box.mtl", paint_library);
    auto model = wavefront::load_obj(request(write("box.obj", two_cubes_sharing_paint)));
    ASSERT_TRUE(model);
    const Material& m = material_of(model->roots[0].read()->children[1]);
    EXPECT_EQ(m.name(), "paint");
    EXPECT_EQ(m.data.base_color, glm::vec3(0.5f, 0.25f, 1.0f));
    // With Kd 0.5 0.25 1 this gives 0.005, 0.0025, 0.01 rather than the 9 9 9 in the library.
    EXPECT_EQ(m.data.ambient_color, m.data.base_color * 0.01f);  // Ka does not survive
    EXPECT_EQ(m.data.shininess, 20.0f);
    EXPECT_EQ(m.data.alpha, 0.5f);
    EXPECT_EQ(m.data.refraction_index, 1.5f);
    EXPECT_EQ(m.data.reflectivity, 0.5f);  // illum 3
    EXPECT_EQ(m.data.specular_color, MaterialData{}.specular_color);  // no Ks
    ASSERT_TRUE(m.data.texture_base);
    // Compares identity: the material must point at the very item listed in the model, not at a
    // second copy of the picture.
    EXPECT_TRUE(m.data.texture_base->item.unwrap().same(model->textures[0]));

    write("plain.mtl", "newmtl plain\nillum 2\n");
    // There is no "o" line here, yet the faces still end up in a child node below the root.
    auto plain = wavefront::load_obj(request(write("plain.obj", "mtllib plain.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl plain\nf 1 2 3\n")));
    ASSERT_TRUE(plain);
    const Material& p = material_of(plain->roots[0].read()->children[0]);
    // illum 2 leaves reflectivity alone, in contrast to the illum 3 case above.
    EXPECT_EQ(p.data.reflectivity, MaterialData{}.reflectivity);
    // Without a Kd line the ambient colour is still derived, now from the default base colour.
    EXPECT_EQ(p.data.ambient_color, MaterialData{}.base_color * 0.01f);
}

TEST_F(WavefrontTest, IndexListsFollowTheAttributesAnObjectHas) {
    write_png("wood.png", png_bytes(4, 4, 3));
    write("box.mtl", paint_library);
    auto model = wavefront::load_obj(request(write("box.obj", two_cubes_sharing_paint)));
    ASSERT_TRUE(model);
    const auto normals_only = model->meshes[1].read();
    // In "first" the position and normal lists line up after loading although the file pairs
    // vertices 4, 5, 6 with the single normal 1.
    EXPECT_EQ(normals_only->normals_indices, normals_only->indices);
    EXPECT_TRUE(normals_only->uv_indices.empty());
    const auto uvs_only = model->meshes[2].read();
    EXPECT_EQ(uvs_only->uv_indices, uvs_only->indices);
    EXPECT_EQ(uvs_only->uvs_0.size(), 3u);
    // No normals in the file: flat ones are computed.
    EXPECT_EQ(uvs_only->normals.size(), 3u);
}

TEST_F(WavefrontTest, EveryComponentBelowTheRootComesFromTheFile) {
    write("box.mtl", paint_library);
    auto model = wavefront::load_obj(request(write("box.obj", two_cubes_sharing_paint)));
    ASSERT_TRUE(model);
    // Starts at 1 because nodes[0] is the root, which this rule does not cover.
    for (std::size_t i = 1; i < model->nodes.size(); ++i)
        for (const auto& c : model->nodes[i].read()->components) EXPECT_TRUE(c.read()->base().from_file);
    EXPECT_NE(component::as<Mesh>(*model->nodes[1].read()->components[0].read()), nullptr);
}

TEST_F(WavefrontTest, ABareFileNameFindsItsLibraryByTheBareName) {
    write("box.mtl", "newmtl paint\nKd 0 1 0\n");
    write("bare_box.obj", "mtllib box.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl paint\nf 1 2 3\n");
    // The path has no folder part, so the file is found through the folder that SetUp registered.
    auto model = wavefront::load_obj(request("bare_box.obj"));
    ASSERT_TRUE(model) << model.error().to_string();
    ASSERT_EQ(model->materials.size(), 1u);
    EXPECT_EQ(material_of(model->roots[0].read()->children[0]).data.base_color, glm::vec3(0, 1, 0));
}

TEST_F(WavefrontTest, MissingOrEscapingFilesAreLeftOutAndTheModelStillLoads) {
    // This picture really exists, one level above the scratch folder, so its absence from the
    // model is due to where it lies and not to a missing file.
    write_png("../outside.png", png_bytes(2, 2, 3));
    write("box.mtl", "newmtl paint\nmap_Kd ../outside.png\nmap_Ks missing.png\n");
    auto model = wavefront::load_obj(
        request(write("box.obj", "mtllib box.mtl\nmtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl paint\nf 1 2 3\n")));
    ASSERT_TRUE(model) << model.error().to_string();
    EXPECT_TRUE(model->textures.empty());
    ASSERT_EQ(model->materials.size(), 1u);
    EXPECT_TRUE(logged(LogLevel::Error, "../outside.png"));
    EXPECT_TRUE(logged(LogLevel::Error, "missing.png"));
    EXPECT_TRUE(logged(LogLevel::Error, "gone.mtl"));
}

// Face indices the file's lists do not hold fail the load with a clear error
// (the reader only warns, and its own triangulation reads them unchecked).
TEST_F(WavefrontTest, FaceIndicesOutsideTheListsFailTheLoad) {
    // Four positions, one normal and one uv, which are the counts that appear after "of" in the
    // expected errors.
    const std::string lists = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvn 0 0 1\nvt 0 0\n";
    struct Case {
        const char* face;
        const char* names;
    };
    // Negative indices count back from the end of the list: -1 is the fourth of four positions, so
    // -9 becomes 4 + 1 - 9 = -4. The error reports this resolved value, not the one written in the
    // file.
    const Case cases[] = {
        {"f 1 2 50000000", "position 50000000 of 4"},
        {"f -9 1 2", "position -4 of 4"},
        {"f 1//1 2//1 3//7", "normal 7 of 1"},
        {"f 1/1 2/1 3/9", "uv 9 of 1"},
        {"f 1 2 3 4 50000000", "position 50000000 of 4"},  // a polygon the reader would triangulate
    };
    for (const auto& c : cases) {
        // Puts the face line into any failure message, so the failing case can be told apart.
        SCOPED_TRACE(c.face);
        testing_support::LogWatch log;
        auto model = wavefront::load_obj(request(write("bad.obj", lists + c.face + "\n")));
        ASSERT_FALSE(model);
        EXPECT_NE(model.error().to_string().find(c.names), std::string::npos) << model.error().to_string();
    }
    // The reader's own warnings reach the log.
    testing_support::LogWatch log;
    // The watch has to exist before this load, because the load is what writes the warning.
    EXPECT_FALSE(wavefront::load_obj(request(write("bad.obj", lists + "f 1 2 50000000\n"))));
    EXPECT_TRUE(log.saw(LogLevel::Warning, "out of bounds"));

    // Polygons with sound indices are still triangulated.
    auto quad = wavefront::load_obj(request(write("quad.obj", lists + "f 1 2 4 3\n")));
    ASSERT_TRUE(quad) << quad.error().to_string();
    // The index list holds one entry per triangle, so a quad gives 2 rather than 6.
    EXPECT_EQ(quad->meshes.at(0).read()->indices.size(), 2u);
}

// Faces of one object that switch material become one node per run, each
// with its own mesh and material; later runs number their mesh "#Primitive<n>.<run>".
TEST_F(WavefrontTest, AnObjectWithSeveralMaterialsBecomesANodePerMaterialRun) {
    write("paints.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
    // The first two faces come before any "o" line and form one object with two runs. "after" is a
    // second object that goes back to the first material.
    auto model = wavefront::load_obj(request(write("paints.obj", "mtllib paints.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
                                                                 "usemtl red\nf 1 2 3\nusemtl blue\nf 2 4 3\n"
                                                                 "o after\nusemtl red\nf 1 2 4\n")));
    ASSERT_TRUE(model) << model.error().to_string();
    const auto root = model->roots.at(0).read();
    ASSERT_EQ(root->children.size(), 3u);
    // Nodes of the split object are named after their material.
    EXPECT_EQ(root->children[0].read()->name, "red");
    EXPECT_EQ(root->children[1].read()->name, "blue");
    EXPECT_EQ(material_of(root->children[0]).data.base_color, glm::vec3(1, 0, 0));
    EXPECT_EQ(material_of(root->children[1]).data.base_color, glm::vec3(0, 0, 1));
    // Red is used again in another object, and the component is shared just as it is between whole
    // objects.
    EXPECT_TRUE(root->children[2].read()->components[1].same(root->children[0].read()->components[1]));
    EXPECT_EQ(model->materials.size(), 2u);
    ASSERT_EQ(model->meshes.size(), 3u);
    EXPECT_EQ(model->meshes[0].read()->file->sub_name, "#Primitive0");
    // The number before the dot belongs to the object and the one after it to the run. The first
    // run carries no suffix, and the next object moves on to 1.
    EXPECT_EQ(model->meshes[1].read()->file->sub_name, "#Primitive0.1");
    EXPECT_EQ(model->meshes[2].read()->file->sub_name, "#Primitive1");
    EXPECT_EQ(model->meshes[0].read()->indices.size(), 1u);
    // The file has four positions, but the blue face uses 2, 4 and 3, so vertex 1 is dropped from
    // this mesh.
    EXPECT_EQ(model->meshes[1].read()->vertices.size(), 3u);  // only the vertices its faces use
}

TEST_F(WavefrontTest, UnreadableFileIsAnError) {
    EXPECT_FALSE(wavefront::load_obj(request((folder_ / "none.obj").string())));
}

TEST_F(WavefrontTest, KnownTexturesAreReusedByContentAndSettings) {
    const auto bytes = png_bytes(4, 4, 3);
    write_png("wood.png", bytes);
    write("box.mtl", paint_library);
    const std::string path = write("box.obj", two_cubes_sharing_paint);
    // Hashes the encoded file bytes, not decoded pixels; the key built from it must equal the one
    // the loader works out.
    const std::string hash = hash::xxh3_128_hex(std::span<const std::uint8_t>(bytes));

    TextureItem known = TextureItem::make(Texture::create("known"));
    ModelLoadRequest r = request(path);
    r.max_texture_resolution = 512;
    // emplace() without arguments creates the empty map first; until then there is nothing to
    // insert into.
    r.known_textures.emplace();
    // The size limit is part of the key, so it has to match the 512 set on the request.
    r.known_textures->emplace(resource_utils::texture_cache_key(hash, 512, false), known);
    auto reused = wavefront::load_obj(r);
    ASSERT_TRUE(reused);
    ASSERT_EQ(reused->textures.size(), 1u);
    EXPECT_TRUE(reused->textures[0].same(known));

    // The same picture under another size limit decodes anew.
    r.max_texture_resolution = 256;
    // The map still holds the entry made for 512, so a lookup under 256 misses it although the
    // picture is unchanged.
    auto fresh = wavefront::load_obj(r);
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->textures.size(), 1u);
    EXPECT_FALSE(fresh->textures[0].same(known));
}

TEST_F(WavefrontTest, KnownMaterialsAreReusedByNameOnlyWhenAsked) {
    write("box.mtl", paint_library);
    const std::string path = write("box.obj", two_cubes_sharing_paint);
    ComponentItem known = ComponentItem::make_as<Material>("paint");
    ModelLoadRequest r = request(path);
    r.known_materials.emplace();
    r.known_materials->emplace("paint", known);

    // The map is filled but the flag is not set, so the name match alone must not bring in the
    // known material.
    auto not_asked = wavefront::load_obj(r);
    ASSERT_TRUE(not_asked);
    EXPECT_FALSE(not_asked->materials[0].same(known));

    r.reuse_materials_by_name = true;
    auto asked = wavefront::load_obj(r);
    ASSERT_TRUE(asked);
    ASSERT_EQ(asked->materials.size(), 1u);
    EXPECT_TRUE(asked->materials[0].same(known));
    // Checks the node as well as the list: both must refer to the item that was handed in.
    EXPECT_TRUE(asked->roots[0].read()->children[1].read()->components[1].same(known));
}

}  // namespace
}  // namespace tavik
