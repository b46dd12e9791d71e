// Finding the level node and reading its texts: in a loaded scene's nodes and
// straight from a scene file with the level's glb beside it.

#include "race/track_data.hpp"

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "game/race/resource_scratch.hpp"
#include "game/race/glb_bytes.hpp"
#include "game/race/track_builders.hpp"
#include "state/project/scene_file.hpp"

namespace tavik_quil {
namespace {

using namespace testing;
using tavik::Node;
using tavik::NodeItem;
using tavik::testing_support::write_file;

// Creates a node, links it under parent and returns the new child, so calls can be nested to build
// a chain: child(child(scenery, "world"), "level") puts level two steps below scenery. The order
// of calls is the order of the siblings, which the visiting order test relies on.
NodeItem child(const NodeItem& parent, const std::string& name) {
    NodeItem node = Node::create(name);
    Node::add_child(parent, node);
    return node;
}

TEST(FindNode, EachNodeBeforeItsChildrenAndTheChildrenBeforeTheNextSibling) {
    // The forest is a with children b (holding c) and x, followed by d with child e. Since c lies
    // below b, a walk that took a's children level by level would see x before c, and the expected
    // list would tell the difference.
    NodeItem a = Node::create("a"), d = Node::create("d");
    NodeItem b = child(a, "b");
    child(b, "c");
    child(a, "x");
    child(d, "e");
    std::vector<std::string> seen;
    // A predicate that never matches forces a walk over both roots and all they hold, so seen ends
    // up with the complete order. It also covers the answer for no match, an empty handle.
    const NodeItem none = track::find_node({a, d}, [&](const Node& node) {
        seen.push_back(node.name);
        return false;
    });
    EXPECT_FALSE(none);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "x", "d", "e"}));
    const NodeItem found = track::find_node({a, d}, [](const Node& node) { return node.name == "x"; });
    ASSERT_TRUE(found);
    EXPECT_EQ(found.read()->name, "x");
}

// The predicate may lock the node's parent: no lock is held across levels.
TEST(FindNode, HoldsNoLockOfTheParentWhileTheChildrenAreTested) {
    NodeItem root = Node::create("root");
    NodeItem deep = root;
    // Builds a single chain, n0 to n1999, each the only child of the one before. The search below
    // matches on the parent's name n1998, so it has to go down to the last node before it ends.
    for (int k = 0; k < 2000; ++k) deep = child(deep, "n" + std::to_string(k));
    const NodeItem found = track::find_node({root}, [](const Node& node) {
        const NodeItem parent = node.parent_node();
        // The root has no parent, so the handle is tested before it is read. The read is the point
        // of the test: if the search still held the parent's lock here, it could block and the
        // test would hang instead of failing.
        return parent && parent.read()->name == "n1998";
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(found.read()->name, "n1999");
}

// A level node carrying the five texts as String extras.
void give_texts(const NodeItem& node, const TrackTexts& texts) {
    // One write guard covers the tag and all five extras. It is released when the function
    // returns, so the loader can read the node afterwards.
    auto guard = node.write();
    guard->tags[track_keys::level_tag] = {};
    guard->extras.set_string(track_keys::zones, text_of(texts.zones));
    guard->extras.set_string(track_keys::path, text_of(texts.path));
    guard->extras.set_string(track_keys::ai_nodes, text_of(texts.ai_nodes));
    guard->extras.set_string(track_keys::signs, text_of(texts.signs));
    guard->extras.set_string(track_keys::throws, text_of(texts.throws));
}

TEST(LoadTrackData, TakesTheFirstLevelNodeWithZonesAtAnyDepth) {
    TrackTexts texts = ring_texts();
    // The ring's signs are replaced by one box. A sign is a box with two more fields, order and
    // sign, which are set on that single element, so exactly one sign is expected in the loaded
    // track.
    texts.signs = json::Array{box(0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1})};
    texts.signs.as_array()->front().as_object()->set("order", 0);
    texts.signs.as_array()->front().as_object()->set("sign", 2);

    NodeItem scenery = Node::create("scenery");
    scenery.write()->tags[track_keys::level_tag] = {};  // tagged, but without zones
    // The level sits two steps below scenery, which is tagged itself. The loader must therefore
    // not stop at a tagged node without zones but go on into its children.
    NodeItem level = child(child(scenery, "world"), "level");
    give_texts(level, texts);
    const std::optional<TrackData> track = track::load_track_data({Node::create("sky"), scenery});
    ASSERT_TRUE(track);
    EXPECT_EQ(track->path.size(), 24u);
    EXPECT_EQ(track->signs.size(), 1u);

    // A text extra stored as a number counts as missing; so does one that does not parse.
    level.write()->extras.set(track_keys::signs, 5.0);
    level.write()->extras.set_string(track_keys::throws, "[{");
    const std::optional<TrackData> without = track::load_track_data({scenery});
    // Signs and throws are optional: with both unreadable the track still loads with two empty
    // lists. The path is not, as the next step shows.
    ASSERT_TRUE(without);
    EXPECT_TRUE(without->signs.empty());
    EXPECT_TRUE(without->throws.empty());

    level.write()->extras.set(track_keys::path, 1.0);
    EXPECT_FALSE(track::load_track_data({scenery})) << "no path, no track";
    level.write()->tags.erase(track_keys::level_tag);
    EXPECT_FALSE(track::load_track_data({scenery})) << "zones without the level tag";
}


// A scene file whose level object holds the texts and names its glb.
void write_level_scene(const std::filesystem::path& scene_path, const TrackTexts& texts,
                       std::optional<std::string> source) {
    // The decoy has the level tag but no texts, and the real level is its child. This is where the
    // two readers part: read_track_data_file goes on to the object with the texts, while
    // read_level_file_info takes the first tagged object.
    tavik::SceneObject decoy;
    decoy.name = "decoy";
    decoy.tags = {track_keys::level_tag};
    decoy.source = "decoy.glb";
    tavik::SceneObject level;
    level.name = "level";
    // The level tag comes second, so a reader that looked at the first tag alone would miss this
    // object.
    level.tags = {"other", track_keys::level_tag};
    level.source = std::move(source);
    level.extras = {{track_keys::zones, text_of(texts.zones)},
                    {track_keys::path, text_of(texts.path)},
                    {track_keys::ai_nodes, text_of(texts.ai_nodes)},
                    {track_keys::signs, json::Array{}}};  // not a text: counts as missing
    // The level has to be moved into the decoy before the decoy is moved into the file. The other
    // way round it would be added to an object that has already been moved from.
    decoy.objects.push_back(std::move(level));
    tavik::SceneFile file;
    file.name = "garden1";
    file.objects.push_back(std::move(decoy));
    write_file(scene_path, file.to_json().value());
}

using ReadTrackDataFile = ResourceScratch;

TEST_F(ReadTrackDataFile, ReadsTheTextsAndTheLevelNameWithoutLoading) {
    const std::filesystem::path scene = folder / "garden1.scene";
    // The source is relative and is resolved from the folder of the scene file, so the glb is
    // written at the same relative path below folder.
    write_level_scene(scene, ring_texts(), "levels/garden1/garden1.glb");
    write_file(folder / "levels/garden1/garden1.glb", as_text(glb_bytes()));
    GlbSpec decoy;
    decoy.text = R"({"scenes": [{"nodes": [0]}], "nodes": [{"extras": {"name": "Decoy"}}]})";
    write_file(folder / "decoy.glb", as_text(glb_bytes(decoy)));

    const std::optional<track::TrackFileInfo> info = track::read_track_data_file(scene.string());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->level_name, "Garden");
    EXPECT_EQ(info->track.ai_nodes.size(), 24u);
    EXPECT_TRUE(info->track.signs.empty());
    EXPECT_EQ(track::read_level_file_info(scene.string()), "Decoy") << "the first object tagged as the level";

    EXPECT_FALSE(track::read_track_data_file(std::nullopt));
    EXPECT_FALSE(track::read_level_file_info(std::nullopt));
}

// A level the project lists but whose file was never written is no level: no
// error is logged for it. A file that is there but broken still is one.
TEST_F(ReadTrackDataFile, ALevelFileThatIsNotThereIsPassedOverQuietly) {
    // The watch is made before the first call so that since() covers both readers. The broken file
    // is written only after the loop, because the error it causes would fail the check there.
    const tavik::testing_support::LogWatch log;
    EXPECT_FALSE(track::read_track_data_file((folder / "missing.scene").string()));
    EXPECT_FALSE(track::read_level_file_info((folder / "missing.scene").string()));
    for (const tavik::LogRecord& record : log.since()) EXPECT_NE(record.level, tavik::LogLevel::Error) << record.message;
    // The text stops after the key, so the file exists but does not parse. The reader still
    // returns nothing, but this time the error must be in the log.
    write_file(folder / "broken.scene", "{\"name\": ");
    EXPECT_FALSE(track::read_track_data_file((folder / "broken.scene").string()));
    EXPECT_TRUE(log.saw(tavik::LogLevel::Error, "failed to parse scene"));
}

TEST_F(ReadTrackDataFile, ANameOnlyFromAGlbWithinTheScenesFolder) {
    // The same glb bytes give the name "Garden" in the test above. A missing name in the cases
    // that point here thus comes from where the source leads, not from what the file holds.
    write_file(folder / "outside.glb", as_text(glb_bytes()));
    GlbSpec binary;
    binary.chunk_type = 0x004E4942;
    // This file lies beside the scene, inside its folder, so its case is turned down for its
    // content alone.
    write_file(folder / "inner/binary.glb", as_text(glb_bytes(binary)));
    struct Case {
        const char* what;
        std::optional<std::string> source;
    };
    const Case cases[] = {
        {"no source", std::nullopt},
        {"a first chunk of binary data", "binary.glb"},
        {"a source above the scene's folder", "../outside.glb"},
        {"an absolute source", (folder / "outside.glb").string()},
        {"a resources source", "resources://outside.glb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scene is in inner, so "../outside.glb" leads to a file that exists, as does the
        // absolute path. Each round overwrites the same scene file with the next source.
        const std::filesystem::path scene = folder / "inner/level.scene";
        write_level_scene(scene, ring_texts(), c.source);
        const std::optional<track::TrackFileInfo> info = track::read_track_data_file(scene.string());
        ASSERT_TRUE(info) << "the track is read all the same";
        EXPECT_EQ(info->level_name, std::nullopt);
    }
}

}  // namespace
}  // namespace tavik_quil
