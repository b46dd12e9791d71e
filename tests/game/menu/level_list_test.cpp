// The menus' level lists collected from the project's scenes: tracks with
// their variants, arenas apart, names from the loaded level node or from the
// level's files when the scene is not loaded.

#include "menu/level_list.hpp"

#include <gtest/gtest.h>

#include "game/race/glb_bytes.hpp"
#include "game/race/resource_scratch.hpp"
#include "game/race/track_builders.hpp"
#include "interface/engine.hpp"
#include "race/track_data.hpp"
#include "state/project/scene_file.hpp"
#include "state/state.hpp"

namespace tavik_quil {
namespace {

using namespace testing;
using tavik::Node;
using tavik::NodeItem;
using tavik::testing_support::write_file;

// Adds scenes to a state of its own on top of the scratch folder from ResourceScratch. The base is
// set up first and torn down last, so the folder exists for as long as the tests write into it.
struct CollectLevels : ResourceScratch {
    void SetUp() override {
        ResourceScratch::SetUp();
        tavik::console_log::set_console_enabled(false);
    }
    void TearDown() override {
        tavik::console_log::set_console_enabled(true);
        ResourceScratch::TearDown();
    }

    // A loaded scene whose level node holds a ring track (none: a level node without a track).
    std::uint32_t loaded_level(const std::string& scene_name, std::optional<std::string> display_name,
                               bool track = true) {
        const NodeItem level = Node::create("level");
        {
            auto guard = level.write();
            // The level tag is set in either case; only the three track texts depend on the flag.
            // A level without them is what an arena looks like here.
            guard->tags[track_keys::level_tag] = {};
            // Without a display name the extra is left out altogether, not stored empty, which is
            // what leads to the fall-back to the folder name.
            if (display_name) guard->extras.set_string("name", *display_name);
            if (track) {
                const TrackTexts texts = ring_texts();
                guard->extras.set_string(track_keys::zones, text_of(texts.zones));
                guard->extras.set_string(track_keys::path, text_of(texts.path));
                guard->extras.set_string(track_keys::ai_nodes, text_of(texts.ai_nodes));
            }
        }
        auto s = state.write();
        tavik::Scene& scene = s->add_scene(scene_name);
        scene.nodes.push_back(level);
        return scene.id;
    }

    // A scene not loaded whose file holds a level object with a ring track and the glb naming it.
    std::uint32_t level_on_disk(const std::string& scene_name, const std::string& glb_name) {
        // Both files carry the scene's name and lie side by side, and the object's source gives
        // the glb by its bare file name.
        const std::filesystem::path path = folder / (scene_name + ".scene");
        tavik::SceneObject level;
        level.name = "level";
        level.tags = {track_keys::level_tag};
        level.source = scene_name + ".glb";
        const TrackTexts texts = ring_texts();
        // The track texts go into the scene file but the display name does not. It stands only in
        // the glb, so a correct name proves that the glb was read too.
        level.extras = {{track_keys::zones, text_of(texts.zones)},
                        {track_keys::path, text_of(texts.path)},
                        {track_keys::ai_nodes, text_of(texts.ai_nodes)}};
        tavik::SceneFile file;
        file.name = scene_name;
        file.objects.push_back(std::move(level));
        write_file(path, file.to_json().value());
        GlbSpec glb;
        // Scene 0 points to node 0, whose extras hold the name. The name is pasted in without
        // escaping, so it must not contain quotes or backslashes.
        glb.text = R"({"scenes": [{"nodes": [0]}], "nodes": [{"extras": {"name": ")" + glb_name + R"("}}]})";
        write_file(folder / (scene_name + ".glb"), as_text(glb_bytes(glb)));
        auto s = state.write();
        tavik::Scene& scene = s->add_scene(scene_name);
        scene.file = tavik::ResourceFile{path.string(), {}, {}};
        // The scene gets no nodes and is marked as not loaded, so everything known about it has to
        // come from its file.
        scene.load_state = tavik::Scene::NotLoaded;
        return scene.id;
    }

    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
};

TEST_F(CollectLevels, OneEntryPerLevelWithItsThreeVariantsAndTheArenasApart) {
    // The variants are added around the normal scene, one of them before it, so grouping can't
    // depend on the order in which scenes are found.
    const std::uint32_t reversed_mirrored = loaded_level("x_reversed_mirrored", "X RM");
    const std::uint32_t normal = loaded_level("x", "Garden Path");
    const std::uint32_t mirrored = loaded_level("x_mirrored", "X M");
    const std::uint32_t reversed = loaded_level("x_reversed", "X R");
    const std::uint32_t arena = loaded_level("arena2", "Arena Two", false);
    // No track and no arena's name, so it belongs in neither list.
    loaded_level("scenery", "Not a level", false);  // a level node but no track

    const menu::LevelLists lists = menu::collect_levels(engine, std::nullopt);
    ASSERT_EQ(lists.tracks.size(), 1u) << "variants are no entries of their own";
    const menu::LevelEntry& x = lists.tracks[0];
    EXPECT_EQ(x.folder, "x");
    EXPECT_EQ(x.name, "Garden Path");
    EXPECT_EQ(x.scene, normal);
    EXPECT_EQ(x.reversed, reversed);
    EXPECT_EQ(x.mirrored, mirrored) << "x_reversed_mirrored is not the mirrored variant";
    EXPECT_EQ(x.reversed_mirrored, reversed_mirrored);
    // The length is the lap length of the ring track that loaded_level stored as text.
    EXPECT_FLOAT_EQ(x.length, ring_track().lap_length);
    ASSERT_EQ(lists.arenas.size(), 1u);
    EXPECT_EQ(lists.arenas[0].folder, "arena2");
    EXPECT_EQ(lists.arenas[0].name, "Arena Two");
    EXPECT_EQ(lists.arenas[0].scene, arena);
    // A missing variant is an empty optional, not scene id 0.
    EXPECT_EQ(lists.arenas[0].mirrored, std::nullopt);
}

TEST_F(CollectLevels, ASceneNotLoadedTakesItsNameFromItsFiles) {
    const std::uint32_t on_disk = level_on_disk("toy1", "Toy Box");
    loaded_level("garden1", std::nullopt);
    {
        // The braces release the state before collect_levels reads it through the engine.
        auto s = state.write();
        tavik::Scene& broken = s->add_scene("nhood1");
        broken.file = tavik::ResourceFile{(folder / "missing.scene").string(), {}, {}};
        broken.load_state = tavik::Scene::NotLoaded;
    }
    // This level does hold a ring track, so only the id passed to collect_levels keeps it out of
    // the list.
    const std::uint32_t front_end = loaded_level("frontend", "Front");
    const menu::LevelLists lists = menu::collect_levels(engine, front_end);
    ASSERT_EQ(lists.tracks.size(), 2u) << "a scene whose file does not read is no track, nor is the front end";
    // Here toy1 comes before garden1, the order in which the scenes were added. Ranking is the
    // work of build_track_list, tested below.
    EXPECT_EQ(lists.tracks[0].folder, "toy1");
    EXPECT_EQ(lists.tracks[0].name, "Toy Box");
    EXPECT_EQ(lists.tracks[0].scene, on_disk);
    EXPECT_GT(lists.tracks[0].length, 0.0f);
    EXPECT_EQ(lists.tracks[1].name, "garden1") << "a level without a name shows its folder";
}

TEST(BuildLevelLists, RankedFirstThenByNameAndTiesKeepTheirOrder) {
    // The scene number serves as the entry's identity, which lets the test tell the two "ab"
    // entries apart.
    const auto entry = [](std::string folder, std::uint32_t scene) {
        menu::LevelEntry e;
        e.folder = std::move(folder);
        e.scene = scene;
        return e;
    };
    // The ranked garden1 and toy1 go to the front, and the others follow by name. Both "ab"
    // entries compare equal, so scene 3 must stay ahead of scene 6.
    const std::vector<menu::LevelEntry> tracks = menu::build_track_list(
        {entry("zoo", 1), entry("toy1", 2), entry("ab", 3), entry("garden1", 4), entry("abc", 5), entry("ab", 6)});
    std::vector<std::pair<std::string, std::uint32_t>> order;
    for (const menu::LevelEntry& e : tracks) order.emplace_back(e.folder, e.scene);
    EXPECT_EQ(order, (std::vector<std::pair<std::string, std::uint32_t>>{
                         {"garden1", 4}, {"toy1", 2}, {"ab", 3}, {"ab", 6}, {"abc", 5}, {"zoo", 1}}));
    // Arenas follow another rule than tracks: after the ranked ones, zeta stays before alpha
    // because it was found first.
    const std::vector<menu::LevelEntry> arenas =
        menu::build_arena_list({entry("zeta", 1), entry("arena2", 2), entry("alpha", 3), entry("arena1", 4)});
    std::vector<std::string> folders;
    for (const menu::LevelEntry& e : arenas) folders.push_back(e.folder);
    EXPECT_EQ(folders, (std::vector<std::string>{"arena1", "arena2", "zeta", "alpha"}))
        << "unranked arenas keep the order found";
}

// The arena list names the four arenas; the folder's letter case does not
// matter, but only whole names count.
TEST(BattleArenas, TheFourArenasInAnyLetterCase) {
    for (const char* folder : {"arena1", "arena2", "arena3", "arena4", "Arena2", "ARENA4"}) {
        EXPECT_TRUE(menu::is_battle_arena(folder)) << folder;
    }
    // Near misses: "arena10" begins with a real name, "arena" lacks its digit, and a variant's
    // suffix makes it another name.
    for (const char* folder : {"arena5", "arena", "arena10", "garden1", "", "arena1_mirrored"}) {
        EXPECT_FALSE(menu::is_battle_arena(folder)) << folder;
    }
}

}  // namespace
}  // namespace tavik_quil
