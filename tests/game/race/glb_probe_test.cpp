// The bounded glb header reader and the level name it leads to.

#include "race/glb_probe.hpp"

#include <gtest/gtest.h>

#include "game/race/resource_scratch.hpp"
#include "game/race/glb_bytes.hpp"
#include "helper/json/parse.hpp"

namespace tavik_quil {
namespace {

using namespace testing;
using tavik::testing_support::write_file;

using GlbProbe = ResourceScratch;

// Writes small glb files that differ from a valid one in one respect and checks that
// read_json_chunk either returns the chunk or names the fault, while read_glb_level_name turns the
// same faults into no name. A second test skips the file and gives parsed documents to
// level_name_of_gltf. The cases share one path in the scratch folder, so each overwrites the one
// before, and the folder must stay registered as a resource folder until they are done.
TEST_F(GlbProbe, TheHeaderIsCheckedBeforeTheChunkIsRead) {
    const std::vector<std::uint8_t> valid = glb_bytes();
    // Applies one edit to a default spec, so a case differs from the valid file in that field
    // alone.
    const auto changed = [](auto change) {
        GlbSpec spec;
        change(spec);
        return glb_bytes(spec);
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;  // null: the chunk reads
    };
    // The fixed part is 20 bytes, 12 of file header and 8 of chunk header: 19 is one short of it,
    // while 20 holds it all but none of the text it announces.
    std::vector<std::uint8_t> nineteen(valid.begin(), valid.begin() + 19);
    std::vector<std::uint8_t> twenty(valid.begin(), valid.begin() + 20);
    // The claimed lengths cover both ends: one byte too many is the smallest overrun, and
    // 0xFFFFFFFF added to 20 in 32 bits would wrap to 19 and seem to fit, so the bound must not be
    // computed that way.
    const Case cases[] = {
        {"a valid file", valid, nullptr},
        {"19 bytes", nineteen, "shorter than a glb header"},
        {"a header and nothing more", twenty, "runs past the end of the file"},
        {"a chunk one byte longer than the file",
         changed([&](GlbSpec& g) { g.claimed_length = static_cast<std::uint32_t>(valid.size() - 20 + 1); }),
         "runs past the end of the file"},
        {"a chunk length of 0xFFFFFFFF", changed([](GlbSpec& g) { g.claimed_length = 0xFFFFFFFFu; }),
         "JSON chunk of 4294967295 bytes runs past the end of the file"},
        {"the wrong magic", changed([](GlbSpec& g) { g.magic = 0x46546C68; }), "not a glb file"},
        {"a BIN first chunk", changed([](GlbSpec& g) { g.chunk_type = 0x004E4942; }), "the first chunk is no JSON chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = folder / "level.glb";
        write_file(path, as_text(c.bytes));
        const tavik::Result<std::string> chunk = glb::read_json_chunk(path);
        if (!c.error) {
            ASSERT_TRUE(chunk.ok()) << chunk.error().message();
            // The size includes the spaces that pad the text to a multiple of four.
            EXPECT_EQ(chunk->size(), valid.size() - 20);
            EXPECT_EQ(track::read_glb_level_name(path), "Garden");
            continue;
        }
        ASSERT_FALSE(chunk.ok());
        EXPECT_NE(chunk.error().message().find(c.error), std::string::npos) << chunk.error().message();
        EXPECT_EQ(track::read_glb_level_name(path), std::nullopt);
    }
    EXPECT_FALSE(glb::read_json_chunk(folder / "missing.glb").ok());
    tavik::resources::remove_folder(folder.string());
    // The file is still on disk with the last case's BIN chunk, so this error shows that the
    // folder is checked before the content.
    const tavik::Result<std::string> outside = glb::read_json_chunk(folder / "level.glb");
    ASSERT_FALSE(outside.ok()) << "a file outside the resource folders is not read";
    EXPECT_NE(outside.error().to_string().find("outside the resource folders"), std::string::npos);
    EXPECT_EQ(track::read_glb_level_name(folder / "missing.glb"), std::nullopt);
}

TEST(GlbLevelName, TheNameIsTheDefaultScenesFirstRootsExtra) {
    struct Case {
        const char* what;
        const char* document;
        std::optional<std::string> name;
    };
    // Only a missing or non-integer scene index falls back to scene 0; an integer past the list
    // gives no name. In the float case a reader that took 1.0 as 1 would find no such scene and
    // return nothing instead of "a".
    const Case cases[] = {
        {"scene 1 is the default",
         R"({"scene": 1, "scenes": [{"nodes": [0]}, {"nodes": [1, 0]}],
             "nodes": [{"extras": {"name": "zero"}}, {"extras": {"name": "one"}}]})",
         "one"},
        {"no scene index means scene 0", R"({"scenes": [{"nodes": [1]}], "nodes": [{}, {"extras": {"name": "b"}}]})",
         "b"},
        {"a float scene index means scene 0",
         R"({"scene": 1.0, "scenes": [{"nodes": [0]}], "nodes": [{"extras": {"name": "a"}}]})", "a"},
        {"a scene past the list", R"({"scene": 3, "scenes": [{"nodes": [0]}], "nodes": [{"extras": {"name": "a"}}]})",
         std::nullopt},
        {"a root past the node list", R"({"scenes": [{"nodes": [4]}], "nodes": [{"extras": {"name": "a"}}]})",
         std::nullopt},
        {"a negative root", R"({"scenes": [{"nodes": [-1]}], "nodes": [{"extras": {"name": "a"}}]})", std::nullopt},
        {"a name that is no string", R"({"scenes": [{"nodes": [0]}], "nodes": [{"extras": {"name": 5}}]})",
         std::nullopt},
        {"no document object", "[1, 2]", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every document here is valid JSON, so value() holds and only the document's shape is
        // tested.
        EXPECT_EQ(track::level_name_of_gltf(tavik::json::parse(c.document).value()), c.name);
    }
}

}  // namespace
}  // namespace tavik_quil
