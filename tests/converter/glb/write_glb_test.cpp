/*
 * Pins down the byte layout and JSON text of GLB files made from a GlbBuilder, and what becomes of
 * an existing file when a write fails. Tests fill a builder, turn it into bytes in memory through
 * file_bytes, then search the JSON chunk for exact text or read the file back with parse_glb.
 * Indices returned by the builder link accessors, meshes, nodes and animations, so a part is added
 * before what refers to it. The last test goes through write_glb and the disk instead.
 */
#include "glb/write_glb.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>

#include <sys/resource.h>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/glb/glb_test_support.hpp"
#include "converter/glb/gltf_reader.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::glb {
namespace {

using testing::json_chunk;
using testing::u32_at;

// A failed build counts as a test failure but does not stop the test: the caller gets an empty
// vector and goes on.
std::vector<std::uint8_t> file_bytes(const GlbBuilder& glb, std::span<const std::uint32_t> roots = {},
                                     const Reporter& reporter = make_reporter().first) {
    auto bytes = glb_file_bytes(glb, roots, "test.glb", reporter);
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? *bytes : std::vector<std::uint8_t>{};
}

TEST(GlbContainer, HeaderAndChunksArePaddedToFourBytes) {
    const std::string text(101, 'x');
    const std::vector<std::uint8_t> bin(10, 0xAB);
    const auto glb = glb_container(text, bin);

    // 12 bytes of file header, then two chunks with 8 bytes of header each: 101 characters of text
    // round up to 104 and 10 bytes of data to 12, 144 in all.
    ASSERT_EQ(glb.size(), 12u + 8 + 104 + 8 + 12);
    EXPECT_EQ(std::string(glb.begin(), glb.begin() + 4), "glTF");
    EXPECT_EQ(u32_at(glb, 4), 2u);
    EXPECT_EQ(u32_at(glb, 8), glb.size());
    EXPECT_EQ(u32_at(glb, 12), 104u);
    EXPECT_EQ(u32_at(glb, 16), 0x4E4F534Au);
    EXPECT_EQ(std::string(glb.begin() + 20 + 101, glb.begin() + 20 + 104), "   ");
    // The second chunk starts at 12 + 8 + 104 = 124, so its data begins at 132 and the two zero
    // bytes of padding are at 142 and 143.
    EXPECT_EQ(u32_at(glb, 124), 12u);
    EXPECT_EQ(u32_at(glb, 128), 0x004E4942u);
    EXPECT_EQ(glb[132 + 9], 0xAB);
    EXPECT_EQ(glb[132 + 10], 0);
    EXPECT_EQ(glb[132 + 11], 0);
}

TEST(GlbFile, EmptyBuilderIsAValidFileWithoutBuffer) {
    const GlbBuilder glb;
    const auto bytes = file_bytes(glb);
    // 66 characters reach just past the first letter of the key after asset, so this pins the
    // asset object and its place at the front.
    EXPECT_EQ(json_chunk(bytes).substr(0, 66),
              R"({"asset":{"generator":"tavik dravon converter","version":"2.0"},"s)");
    // glTF forbids an empty scene node list and a buffer of no bytes: neither is written.
    EXPECT_NE(json_chunk(bytes).find(R"("scene":0,"scenes":[{}])"), std::string::npos);
    EXPECT_EQ(json_chunk(bytes).find("buffers"), std::string::npos);
    EXPECT_EQ(json_chunk(bytes).find("samplers"), std::string::npos);
    EXPECT_EQ(u32_at(bytes, 8), 12 + 8 + json_chunk(bytes).size());
    EXPECT_EQ(bytes.size(), u32_at(bytes, 8));

    const auto parsed = testing::parse_glb(bytes);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.model.scenes.size(), 1u);
}

TEST(GlbFile, TopLevelKeysAndEveryObjectsKeysAreSorted) {
    GlbBuilder glb;
    const std::uint8_t png[4] = {1, 2, 3, 4};
    glb.add_png_texture(png, "page.png", sampler_clamp);
    glb.materials().emplace_back(json::Object{
        {"name", "m"}, {"pbrMetallicRoughness", json::Object{{"roughnessFactor", 1.0}, {"metallicFactor", 0.0}}},
        {"doubleSided", true}});
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const auto position = glb.add_float_accessor(positions, "VEC3", true);
    const std::uint32_t triangle[] = {0, 1, 2};
    const auto indices = glb.add_index_accessor(triangle);
    const auto mesh = glb.add_mesh(
        "tri", {json::Object{{"material", 0}, {"indices", indices}, {"attributes", json::Object{{"POSITION", position}}}}});
    const auto node = glb.add_node(json::Object{{"name", "n"}, {"mesh", mesh}});
    const auto times = glb.add_float_accessor_with_bounds(std::vector<float>{0, 1}, "SCALAR");
    // Six zeros make two VEC3 values, one for each of the two key times.
    const auto moves = glb.add_float_accessor_with_bounds(std::vector<float>(6, 0.0f), "VEC3");
    const AnimationChannel channel[] = {{node, "translation", times, moves}};
    glb.add_animation("move", channel);
    glb.use_extension("KHR_materials_unlit");
    const std::uint32_t roots[] = {node};

    const std::string text = json_chunk(file_bytes(glb, roots));
    EXPECT_EQ(testing::top_level_keys(text),
              (std::vector<std::string>{"accessors", "animations", "asset", "bufferViews", "buffers", "extensionsUsed",
                                        "images", "materials", "meshes", "nodes", "samplers", "scene", "scenes",
                                        "textures"}));
    EXPECT_NE(text.find(R"({"doubleSided":true,"name":"m","pbrMetallicRoughness":{"metallicFactor":0.0,"roughnessFactor":1.0}})"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("samplers":[{"magFilter":9729,"minFilter":9987,"wrapS":10497,"wrapT":10497},)"
                        R"({"magFilter":9729,"minFilter":9987,"wrapS":33071,"wrapT":33071}])"),
              std::string::npos);
    EXPECT_NE(text.find(R"("buffers":[{"byteLength":)"), std::string::npos);

    const auto parsed = testing::parse_glb(file_bytes(glb, roots));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.model.scenes.at(0).nodes, std::vector<int>{0});
    // The texture was added with sampler_clamp, which sits at index 1 behind the sampler with
    // 10497, although no texture here uses that one.
    EXPECT_EQ(parsed.model.textures.at(0).sampler, 1);
    EXPECT_EQ(parsed.model.samplers.at(1).wrapS, 33071);
    EXPECT_EQ(testing::accessor_indices(parsed.model, indices), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(parsed.model.images.at(0).image, (std::vector<unsigned char>{1, 2, 3, 4}));
}

TEST(GlbFile, NumbersAreWrittenAsWidenedShortestDoubles) {
    GlbBuilder glb;
    glb.add_node(json::Object{{"translation", json::Array{1.6f, 2.0f, -0.5f, 0.1f}}, {"weights", json::Array{3}}});
    const std::string text = json_chunk(file_bytes(glb));
    // 1.6f is not exactly 1.6: widened to double it needs the digits 1.600000023841858 to read
    // back as the same value, while 2.0f and -0.5f are exact and stay short. A whole float keeps
    // its .0, and the integer 3 below gets none.
    EXPECT_NE(text.find(R"("translation":[1.600000023841858,2.0,-0.5,0.10000000149011612])"), std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("weights":[3])"), std::string::npos);
}

TEST(GlbFile, BinaryChunkHoldsTheBufferPadded) {
    GlbBuilder glb;
    const std::uint8_t ten[10] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    glb.add_buffer_view(ten, std::nullopt);
    const auto bytes = file_bytes(glb);
    // The 20 bytes are the file header and the JSON chunk's header. json_chunk has to return the
    // text with its padding, or bin would miss the start of the second chunk.
    const std::size_t bin = 20 + json_chunk(bytes).size();
    // The buffer's byteLength is the 10 bytes in use, while the chunk length below is 10 rounded
    // up to 12.
    EXPECT_NE(json_chunk(bytes).find(R"("buffers":[{"byteLength":10}])"), std::string::npos);
    EXPECT_EQ(u32_at(bytes, bin), 12u);
    EXPECT_EQ(bytes.size(), bin + 8 + 12);
    EXPECT_EQ(bytes[bin + 8 + 9], 9);
    EXPECT_EQ(bytes[bin + 8 + 10], 0);
}

TEST(GlbFile, NonFiniteNumbersAndBrightEmissionAreRepaired) {
    GlbBuilder glb;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // JSON has no notation for NaN or infinity. Both become 0.0 and the 1.0 between them stays,
    // hence the 2 values in the warning.
    glb.add_node(json::Object{{"name", "n"}, {"translation", json::Array{nan, 1.0f, std::numeric_limits<float>::infinity()}}});
    // The largest factor, 4.0, moves into emissiveStrength and the factors are divided by it: 4
    // and 2 become 1 and 0.5, while the negative one ends at 0. The dim material below is already
    // within 0..1, so it keeps its numbers and is not counted.
    glb.materials().emplace_back(json::Object{{"name", "glow"}, {"emissiveFactor", json::Array{4.0, 2.0, -1.0}}});
    glb.materials().emplace_back(json::Object{{"name", "dim"}, {"emissiveFactor", json::Array{0.5, 0.25, 1.0}}});

    auto [reporter, receiver] = make_reporter();
    const std::string text = json_chunk(file_bytes(glb, {}, reporter));
    EXPECT_EQ(text.find("null"), std::string::npos);
    EXPECT_NE(text.find(R"("translation":[0.0,1.0,0.0])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("emissiveFactor":[1.0,0.5,0.0],"extensions":{"KHR_materials_emissive_strength":{"emissiveStrength":4.0}})"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("emissiveFactor":[0.5,0.25,1.0],"name":"dim")"), std::string::npos);
    // The test never calls use_extension: the repair itself has to declare the extension it brings
    // in.
    EXPECT_NE(text.find(R"("extensionsUsed":["KHR_materials_emissive_strength"])"), std::string::npos);

    // The repairs reach the run's report and its warning count.
    EXPECT_EQ(testing::texts_of(testing::drain(receiver), MessageKind::Warning),
              (std::vector<std::string>{"  glb: 2 values that are not finite written as 0 in test.glb",
                                        "  glb: 1 emissive factors brought into 0..1 in test.glb"}));
    EXPECT_EQ(reporter.warnings(), 2u);
}

TEST(GlbFile, WritingReplacesTheFileOnlyWhenComplete) {
    const auto folder = testing::scratch_dir();
    const auto path = folder / "deep" / "er" / "model.glb";
    GlbBuilder glb;
    glb.add_node(json::Object{{"name", "first"}});
    const std::uint32_t roots[] = {0};
    ASSERT_TRUE(write_glb(glb, path, roots, make_reporter().first).ok());
    // The order of a directory_iterator is unspecified, so names are sorted before comparing. A
    // lone model.glb shows that no temporary file stays beside it.
    const auto entries = [](const std::filesystem::path& dir) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(entries(path.parent_path()), std::vector<std::string>{"model.glb"});
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, file_bytes(glb, roots));

    // A text that is no UTF-8 fails the write, and the old file stays as it was.
    GlbBuilder broken;
    broken.add_node(json::Object{{"name", std::string("\xff\xfe")}});
    auto status = write_glb(broken, path, roots, make_reporter().first);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(std::filesystem::file_size(path), written.size());
    EXPECT_EQ(entries(path.parent_path()), std::vector<std::string>{"model.glb"});

    // The disk fills up after the first 4 KiB of a larger file have been written.
    GlbBuilder large;
    large.add_node(json::Object{{"name", std::string(100'000, 'n')}});
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with EFBIG instead, whose text is checked below.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    // Only the soft limit goes down; the hard limit stays, so the process may raise it again
    // without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto cut = write_glb(large, path, roots, make_reporter().first);
    // Restored before the result is checked, since a failing ASSERT leaves the test at once and
    // the limit would hold for the rest of the process.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, SIG_DFL);
    ASSERT_FALSE(cut.ok());
    EXPECT_NE(cut.error().to_string().find("File too large"), std::string::npos) << cut.error().to_string();
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
              written);
    EXPECT_EQ(entries(path.parent_path()), std::vector<std::string>{"model.glb"});

    // A folder in the way of the file: the error names it and nothing is left behind.
    std::filesystem::create_directories(folder / "taken.glb" / "x");
    auto blocked = write_glb(glb, folder / "taken.glb", roots, make_reporter().first);
    ASSERT_FALSE(blocked.ok());
    EXPECT_NE(blocked.error().to_string().find("taken.glb"), std::string::npos);
    // Only the folder from the first write and the blocking one remain, so no temporary file is
    // left next to the target.
    EXPECT_EQ(entries(folder), (std::vector<std::string>{"deep", "taken.glb"}));
}

}  // namespace
}  // namespace dravon_converter::glb
