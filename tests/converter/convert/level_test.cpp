/*
 * Runs the whole level conversion on the synthesised MuSe level and inspects what it leaves
 * behind: glbs, scene files, report lines and progress. The fixture writes a fresh level for each
 * test, convert runs one entry such as "MuSe/reversed" and gathers its messages, and the glb and
 * scene helpers read the results back from disk. Tests that need a damaged or renamed level change
 * the game folder before they call convert. Many expected numbers, such as mesh counts and
 * positions, come straight from the level fixture, so a change there has to be followed here.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "convert/converter.hpp"
#include "converter/convert/level_fixture.hpp"
#include "converter/glb/gltf_reader.hpp"
#include "converter/test_support.hpp"
#include "core/extras_keys.hpp"
#include "helper/utf8.hpp"
#include "state/project/scene_file.hpp"

namespace dravon_converter {
namespace {

namespace fs = std::filesystem;

// What one conversion returned and reported, with the lines in the order they were sent, so that
// tests can check positions as well as texts.
struct LevelRun {
    // Starts as an error, so a run that was never filled in cannot pass for a success.
    tavik::Result<std::string> result = tavik::Error("not run");
    std::vector<ReportLine> lines;
    std::vector<float> progress;

    std::vector<std::string> of(MessageKind kind) const {
        std::vector<std::string> out;
        for (const auto& line : lines) {
            if (line.kind == kind) out.push_back(line.text);
        }
        return out;
    }
    bool has(MessageKind kind, const std::string& text) const {
        // Kept in a local because of() builds a new vector on each call, and the begin and end of
        // one search must come from the same vector.
        const auto lines_of_kind = of(kind);
        return std::find(lines_of_kind.begin(), lines_of_kind.end(), text) != lines_of_kind.end();
    }
};

class LevelConversion : public ::testing::Test {
protected:
    void SetUp() override {
        // The scratch folder is already set here, as member initialisers run before SetUp.
        settings = ConvertSettings::from_game(folder / "game", folder / "project");
        settings.add_to_project = false;
        testing::write_mini_level(settings.game_dir);
    }

    LevelRun convert(const std::string& entry) const {
        auto [reporter, receiver] = make_reporter();
        LevelRun run;
        run.result = Converter::convert_level(settings, entry, reporter, [&](float f) { run.progress.push_back(f); });
        // Messages of other types are left out; the lines are moved, since the drained list is not
        // used again.
        for (auto& message : testing::drain(receiver)) {
            if (auto* line = std::get_if<ReportLine>(&message)) run.lines.push_back(std::move(*line));
        }
        return run;
    }

    testing::ParsedGlb glb(const fs::path& path) const {
        const std::string bytes = testing::read_file(path);
        return testing::parse_glb(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    tavik::SceneFile scene(const std::string& name) const {
        auto file = tavik::SceneFile::from_json(testing::read_file(settings.project_dir / (name + ".scene")));
        EXPECT_TRUE(file.ok()) << (file.ok() ? "" : file.error().message());
        // An unreadable scene is recorded as a failure and replaced by an empty one, as a function
        // that returns a value cannot use ASSERT.
        return file.ok() ? std::move(*file) : tavik::SceneFile{};
    }

    // The sources of the scene's instance entries, in order.
    std::vector<std::string> instance_sources(const tavik::SceneFile& file) const {
        std::vector<std::string> sources;
        for (const auto& object : file.objects) {
            if (object.name != "instances") continue;
            // An instance without a source gives an empty string, so it still shows up in the
            // comparison.
            for (const auto& instance : object.objects) sources.push_back(instance.source.value_or(""));
        }
        return sources;
    }

    fs::path folder = testing::scratch_dir();
    ConvertSettings settings;
};

TEST_F(LevelConversion, APlainLevelBecomesItsGlbsAndScene) {
    const LevelRun run = convert("MuSe");
    ASSERT_TRUE(run.result.ok()) << run.result.error().to_string();
    const fs::path level_dir = settings.assets_dir / "levels" / "muse";
    EXPECT_EQ(*run.result, (level_dir / "muse.glb").string());
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.front().text, "MuSe  ·  Muse Park");
    EXPECT_EQ(run.lines.front().kind, MessageKind::Title);
    // Progress may stand still but never fall back, and a conversion of one level ends at 0.95
    // rather than 1.
    EXPECT_TRUE(std::is_sorted(run.progress.begin(), run.progress.end()));
    EXPECT_EQ(run.progress.back(), 0.95f);

    // Cubes 0 and 79 m along x share a cell; the one at 80 m starts the next; a mesh
    // that no cube names goes to the rest; the mirror planes come last.
    const auto parsed = glb(level_dir / "muse.glb");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const auto& model = parsed.model;
    ASSERT_EQ(model.scenes.size(), 1u);
    const auto& root = model.nodes[model.scenes[0].nodes.at(0)];
    EXPECT_EQ(root.name, "muse");
    std::vector<std::string> children;
    for (int child : root.children) children.push_back(model.nodes[child].name);
    // Mesh 0 is named by two cubes but appears once, and index 9 in the last cube names no mesh
    // and is passed over.
    EXPECT_EQ(children, (std::vector<std::string>{"cell_000", "cell_001", "rest", "mirror_planes"}));
    // A box has 6 faces, 24 vertices and 12 triangles. The first cell holds two boxes on one
    // texture page, hence 48, 24 and a single primitive; the second holds one box in two
    // primitives, because its mirror faces differ in material.
    EXPECT_TRUE(run.has(MessageKind::Info, "  cell_000          2 meshes   1 primitives     48 vertices     24 triangles"));
    EXPECT_TRUE(run.has(MessageKind::Info, "  cell_001          1 meshes   2 primitives     24 vertices     12 triangles"));
    EXPECT_TRUE(root.extras.Has(dravon_extras::lights));
    EXPECT_EQ(root.extras.Get("name").Get<std::string>(), "Muse Park");
    const auto& plane = model.nodes[model.nodes[root.children[3]].children.at(0)];
    EXPECT_EQ(plane.name, "mirror_0");
    // All six faces of mesh 2 carry the mirror flag, but only its floor lies on the plane. The
    // other five are the ones counted in the warning below.
    EXPECT_EQ(plane.extras.Get("mirror_polygons").GetNumberAsInt(), 1);
    EXPECT_TRUE(run.has(MessageKind::Warning, "  5 polygons with the MIRROR flag lie on no mirror plane - material ends in "
                                              "_mirror without a number"));
    EXPECT_TRUE(run.has(MessageKind::Info, "  1 of 3 lights kept for the cars (extras dravon_lights)"));
    EXPECT_TRUE(run.has(MessageKind::Warning,
                        "  MYSTERY        1 2                    --> inf_mystery \"1 2\"   (unknown, not converted)"));

    EXPECT_TRUE(fs::exists(level_dir / "muse_collision.glb"));
    EXPECT_TRUE(fs::exists(level_dir / "skybox.glb"));
    EXPECT_TRUE(fs::exists(level_dir / "models" / "POST_lit000.glb"));
    // The unlit model is written only when some instance uses it, and the only post has a lit copy
    // of its own.
    EXPECT_FALSE(fs::exists(level_dir / "models" / "POST.glb")) << "its only instance is lit";
    EXPECT_TRUE(run.has(MessageKind::Info, "  POST         skipped - its instances are lit copies (1) or hidden"));
    EXPECT_TRUE(run.has(MessageKind::Info, "  no .fob file - no game objects"));
    const tavik::SceneFile plain = scene("muse");
    EXPECT_NE(testing::read_file(settings.project_dir / "muse.scene").find(dravon_extras::track_zones),
              std::string::npos);
    // The fixture writes neither a .pan nor a .fob file; the first is worth a warning, the second
    // only an info line.
    EXPECT_TRUE(run.has(MessageKind::Warning, "  no .pan file"));
    EXPECT_EQ(instance_sources(plain), (std::vector<std::string>{"assets/levels/muse/models/POST_lit000.glb"}));
}

TEST_F(LevelConversion, PlainAndReversedScenesUseModelsLitWhereTheirInstancesStand) {
    ASSERT_TRUE(convert("MuSe").result.ok());
    // Both variants write into the same models folder. The plain scene is checked after this
    // second run, which shows that the reversed copies have names of their own and leave the plain
    // ones in place.
    const LevelRun reversed = convert("MuSe/reversed");
    ASSERT_TRUE(reversed.result.ok()) << reversed.result.error().to_string();
    EXPECT_EQ(reversed.lines.front().text, "MuSe (reversed)  ·  Muse Park");

    const fs::path models = settings.assets_dir / "levels" / "muse" / "models";
    EXPECT_EQ(instance_sources(scene("muse")), (std::vector<std::string>{"assets/levels/muse/models/POST_lit000.glb"}));
    EXPECT_EQ(instance_sources(scene("muse_reversed")),
              (std::vector<std::string>{"assets/levels/muse/models/POST_reversed_lit000.glb"}));
    // Each copy took the light at its own instance: red at the plain one, green at the reversed one.
    const auto colour_of = [&](const fs::path& path) {
        const auto parsed = glb(path);
        EXPECT_TRUE(parsed.ok) << parsed.error;
        const auto& primitive = parsed.model.meshes.at(0).primitives.at(0);
        const auto colours = testing::accessor_floats(parsed.model, primitive.attributes.at("COLOR_0"));
        // COLOR_0 holds four floats per vertex. The sums over all vertices can be compared between
        // the two copies, as both come from the same model with the same number of vertices.
        float red = 0, green = 0;
        for (std::size_t i = 0; i < colours.size(); i += 4) {
            red += colours[i];
            green += colours[i + 1];
        }
        return std::pair{red, green};
    };
    const auto [plain_red, plain_green] = colour_of(models / "POST_lit000.glb");
    const auto [reversed_red, reversed_green] = colour_of(models / "POST_reversed_lit000.glb");
    // The red light stands by the post at x = 0 and the green one by the post at x = 5000, so a
    // copy lit at the wrong spot would turn these comparisons round.
    EXPECT_GT(plain_red, reversed_red);
    EXPECT_GT(reversed_green, plain_green);

    // The reversed scene starts at STARTPOSREV; the missing reversed values keep the forward ones, each with a warning.
    const auto warnings = reversed.of(MessageKind::Warning);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "  reversed: no start_rot_rev_y in the .inf - the forward start_rot_y is used"), 1);
    EXPECT_TRUE(reversed.has(MessageKind::Info, "  reversed: start car and camera on STARTPOSREV / STARTROTREV"));
    // The camera stands 3 m behind the start, which faces along -x: STARTPOSREV's 79.5 m gives 76.5 m.
    EXPECT_NE(testing::read_file(settings.project_dir / "muse_reversed.scene").find("76.5"), std::string::npos);
    // The plain scene starts at STARTPOS, 0.5 m along x, so the reversed camera position must not
    // appear in it.
    EXPECT_EQ(testing::read_file(settings.project_dir / "muse.scene").find("76.5"), std::string::npos);
}

TEST_F(LevelConversion, BothSuffixesConvertTheBareFolderMirroredAndReversed) {
    const LevelRun run = convert("MuSe/reversed/mirrored");
    ASSERT_TRUE(run.result.ok()) << run.result.error().to_string();
    EXPECT_EQ(run.lines.front().text, "MuSe (reversed, mirrored)  ·  Muse Park");
    // Mirroring changes the geometry and gets an asset folder of its own, while the glb inside
    // keeps the plain name. Reversing shows only in the names of the scene and the lit copies.
    const fs::path level_dir = settings.assets_dir / "levels" / "muse_mirrored";
    EXPECT_EQ(*run.result, (level_dir / "muse.glb").string());
    EXPECT_TRUE(fs::exists(settings.project_dir / "muse_reversed_mirrored.scene"));
    EXPECT_TRUE(fs::exists(level_dir / "models" / "POST_reversed_lit000.glb"));
    EXPECT_TRUE(run.has(MessageKind::Info, "  world, collision, 1 instances, 0 objects, 3 lights, 1 mirror planes, start "
                                           "positions and track data mirrored"));
    // The mirrored plane still holds the mirror polygon above it.
    const auto parsed = glb(level_dir / "muse.glb");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    for (const auto& node : parsed.model.nodes) {
        if (node.name == "mirror_0") {
            EXPECT_EQ(node.extras.Get("mirror_polygons").GetNumberAsInt(), 1);
            // The plane's corners lie between x = 7990 and 8110, so after mirroring they run from
            // -79.9 to -81.1 m, and whichever point of the plane the node stands on is below -79.
            EXPECT_LT(node.translation.at(0), -79.0);
        }
    }
}

// Only the front end, whatever the letter case of its folder, gets the wood logo.
TEST_F(LevelConversion, OnlyTheFrontEndHasItsCounterPageCarved) {
    const fs::path levels = settings.game_dir / "Levels";
    // The level's files are named after its folder, so they are renamed with it.
    fs::rename(levels / "MuSe", levels / "FrontEnd");
    for (const auto& file : fs::recursive_directory_iterator(levels / "FrontEnd")) {
        const std::string name = file.path().filename().string();
        // The walk also reaches the .fin in the reversed folder. Shared names such as POST.PRM and
        // the sky faces stay, and a renamed file met a second time no longer starts with "muse"
        // and is left alone.
        if (file.is_regular_file() && tavik::utf8::to_lower(name).starts_with("muse")) {
            // Dropping the four letters of "muse" keeps the rest: MuseA.BMP becomes FrontEndA.BMP.
            fs::rename(file.path(), file.path().parent_path() / ("FrontEnd" + name.substr(4)));
        }
    }
    // Writes MuSe anew beside the front end, as the ordinary level to compare with.
    testing::write_mini_level(settings.game_dir);
    const auto wood_logo_lines = [](const LevelRun& run) {
        std::vector<std::string> lines;
        for (const auto& line : run.lines) {
            if (line.text.starts_with("  wood logo: ")) lines.push_back(line.text);
        }
        return lines;
    };
    // The mini level's world uses no page f, so the front end's carving warns that it is missing.
    const LevelRun frontend = convert("FrontEnd");
    ASSERT_TRUE(frontend.result.ok()) << frontend.result.error().to_string();
    EXPECT_EQ(wood_logo_lines(frontend), (std::vector<std::string>{"  wood logo: page f missing - the old logo stays"}));
    const LevelRun plain = convert("MuSe");
    ASSERT_TRUE(plain.result.ok()) << plain.result.error().to_string();
    EXPECT_TRUE(wood_logo_lines(plain).empty());
}

TEST_F(LevelConversion, ALevelWithoutWorldFailsAfterItsFirstHeading) {
    fs::remove(settings.game_dir / "Levels" / "MuSe" / "MUSE.W");
    const LevelRun run = convert("MuSe");
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.result.error().to_string(), ".w file missing");
    // The .inf is read before the world is looked for, so its line is the last one when the world
    // is missing.
    EXPECT_TRUE(run.lines.back().text.starts_with("  read      " + (settings.game_dir / "Levels" / "MuSe" / "Muse.inf").string()));
    EXPECT_EQ(run.lines[1].text, "1  Read the level files");
    // The failure comes before any scene is written, so no half-finished level is left in the
    // project.
    EXPECT_FALSE(fs::exists(settings.project_dir / "muse.scene"));

    // A damaged world fails the level with the reader's message under the file's name.
    testing::write_file(settings.game_dir / "Levels" / "MuSe" / "MUSE.W", std::string("\xFF\xFF\xFF\xFF", 4));
    const LevelRun damaged = convert("MuSe");
    ASSERT_FALSE(damaged.result.ok());
    EXPECT_EQ(damaged.result.error().to_string(),
              (settings.game_dir / "Levels" / "MuSe" / "MUSE.W").string() + ": negative count -1 at byte 0");
}

TEST_F(LevelConversion, ADamagedTriggerFileCostsThePianoAndTheSignsButNotTheLevel) {
    // The explicit length keeps the zero bytes; without it the string would end after the first
    // byte.
    testing::write_file(settings.game_dir / "Levels" / "MuSe" / "muse.tri", std::string("\x01\x00\x00\x00", 4));
    const LevelRun run = convert("MuSe");
    ASSERT_TRUE(run.result.ok()) << run.result.error().to_string();
    const auto errors = run.of(MessageKind::Error);
    // Three steps read the trigger file and each reports its own error, with the piano last. This
    // check has to stop the test, as the next one reads the third entry.
    ASSERT_EQ(errors.size(), 3u);  // the signs, the throwers and the piano
    EXPECT_TRUE(errors[2].starts_with("  piano: ")) << errors[2];
    EXPECT_TRUE(fs::exists(settings.project_dir / "muse.scene"));
}

TEST_F(LevelConversion, ALevelWithoutInfGetsAWarningAndDefaults) {
    fs::remove(settings.game_dir / "Levels" / "MuSe" / "Muse.inf");
    const LevelRun run = convert("MuSe");
    ASSERT_TRUE(run.result.ok()) << run.result.error().to_string();
    // The title keeps its separator, with nothing after it, when there is no name to show.
    EXPECT_EQ(run.lines.front().text, "MuSe  ·  ");
    EXPECT_TRUE(run.has(MessageKind::Warning, "  no .inf file"));
    // The five are level, scale, environment map and the first and last music track, which are set
    // without any .inf line.
    EXPECT_TRUE(run.has(MessageKind::Info, "  5 values on the root node"));
}

}  // namespace
}  // namespace dravon_converter
