// The glb files the converter writes, checked by the Khronos glTF validator
// (installed by scripts/setup under tools/gltf_validator, run with node).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "convert/clouds.hpp"
#include "convert/converter.hpp"
#include "convert/mesh_builder.hpp"
#include "convert/motion.hpp"
#include "convert/objects.hpp"
#include "convert/piano.hpp"
#include "convert/track_screen.hpp"
#include "converter/convert/car_fixture.hpp"
#include "converter/convert/level_fixture.hpp"
#include "converter/convert/motion_fixture.hpp"
#include "converter/dravon/fixture_builder.hpp"
#include "converter/run_program.hpp"
#include "converter/sample/sample_conversion.hpp"
#include "converter/test_support.hpp"
#include "dravon/model.hpp"
#include "glb/png_codec.hpp"
#include "glb/write_glb.hpp"

namespace dravon_converter::glb {
namespace {

namespace fs = std::filesystem;

// The source directory is compiled in, so the validator is found whatever directory the tests are
// started from.
const fs::path validator_dir = fs::path(TAVIK_SOURCE_DIR) / "tools" / "gltf_validator";

using Validation = testing::ProgramRun;

// node validate.cjs FILE...
Validation validate(const fs::path& node, const std::vector<fs::path>& files, const fs::path& output) {
    // The list starts with node's own path, as a program's argv does, and then names the script.
    // The files follow in one list, so a single node process checks them and prints one summary
    // for the set.
    std::vector<std::string> arguments = {node.string(), (validator_dir / "validate.cjs").string()};
    for (const auto& file : files) arguments.push_back(file.string());
    return testing::run_program(node, std::move(arguments), output);
}

// gtest makes a new object of this class for each test and runs SetUp before the body. When SetUp
// fails or skips, the body does not run, so the tests can use node and validate_files without
// checking again. They write or pick their glbs, pass the paths to validate_files in one call and
// then look at the exit code and the output.
class KhronosValidator : public ::testing::Test {
protected:
    // Without the validator these checks cannot run: a skip on a developer's machine, a
    // failure under CI, where "every glb validates" must not pass unchecked.
    void SetUp() override {
        const auto found = testing::find_program("node");
        std::string missing;
        if (!found) {
            missing = "node is not installed: the glTF validator can not run (scripts/setup installs it)";
        } else if (!fs::exists(validator_dir / "node_modules" / "gltf-validator" / "package.json")) {
            missing = "the glTF validator is not installed under " + validator_dir.string() + " (scripts/setup installs it)";
        }
        if (!missing.empty()) {
            // An empty CI variable counts as not set, and any other value counts as CI, even
            // "false". FAIL and GTEST_SKIP both return from SetUp.
            const char* ci = std::getenv("CI");
            if (ci != nullptr && *ci != '\0') FAIL() << missing << " - the glTF validator must run under CI";
            GTEST_SKIP() << missing;
        }
        // Reached only when missing is empty, which needs found to hold a path, so the dereference
        // is valid.
        node = *found;
    }

    // The output has one fixed name in folder, so a second call in the same test would use the
    // same file. That is why the tests collect their paths first and call this once.
    Validation validate_files(const std::vector<fs::path>& files) {
        return validate(node, files, folder / "validator_output.txt");
    }

    fs::path node;
    fs::path folder = testing::scratch_dir();
};

// A 4 x 4 page whose red rises by 12 per pixel, from 0 to 180 (i goes up to 60), so the cast loses
// nothing. With transparent set, only the first pixel gets alpha 0, and the same flag is stored in
// the page, so the two agree.
texture::TexturePage page(std::string name, bool transparent) {
    texture::RgbaPicture picture{4, 4, std::vector<std::uint8_t>(64, 0)};
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
        picture.pixels[i] = static_cast<std::uint8_t>(i * 3);
        picture.pixels[i + 1] = 200;
        picture.pixels[i + 3] = transparent && i == 0 ? 0 : 255;
    }
    return texture::TexturePage{std::move(name), texture::encode_png_rgba(picture).value(), 4, 4, transparent};
}

// Four indices are needed even for a triangle. awkward_block passes 0 as the fourth, and only its
// first polygon, with flag 0x0001, is a quad.
reader::LegacyPolygon polygon(std::uint16_t flags, std::int16_t texture, std::array<std::uint16_t, 4> indices) {
    reader::LegacyPolygon p;
    p.flags = flags;
    p.texture = texture;
    p.indices = indices;
    p.colors = {0xFFFFFFFF, 0x80FF0000, 0xFF00FF00, 0x400000FF};
    p.uvs = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
    return p;
}

// A legacy model whose data glTF would refuse as read: zero, non-unit and NaN
// normals, a NaN corner and a corner past the vertex list.
reader::MeshBlock awkward_block() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    reader::MeshBlock block;
    // By index, the normals are zero for 0, of length 3 for 1, unit for 2, NaN for 3 and of length
    // about 1.73 for 4. Vertex 5 has the NaN position. Vertices 6 and 7 lie on the same spot with
    // zero normals, so the triangle 6, 7, 6 has no area from which a normal could be worked out.
    block.vertices = {{{0, 0, 0}, {0, 0, 0}},       {{100, 0, 0}, {0, -3, 0}},  {{100, 0, 100}, {0, -1, 0}},
                      {{0, 0, 100}, {nan, 0, 0}},   {{0, -50, 0}, {1, 1, 1}},   {{nan, 5, 5}, {0, -1, 0}},
                      {{50, -80, 50}, {0, 0, 0}},   {{50, -80, 50}, {0, 0, 0}}};
    block.polygons = {
        polygon(0x0001, 0, {0, 1, 2, 3}),          // textured quad
        polygon(0x0000, 1, {0, 4, 1, 0}),          // page with transparency
        polygon(0x0004, -1, {1, 2, 4, 0}),         // alpha blended
        polygon(0x0106, 0, {2, 3, 4, 0}),          // additive, double-sided
        polygon(0x0200, 0, {0, 1, 4, 0}),          // texture-animated
        polygon(0x0800, -1, {3, 0, 4, 0}),         // environment-mapped
        polygon(0x0080, -1, {0, 2, 4, 0}),         // mirror
        polygon(0x0000, -1, {0, 5, 1, 0}),         // a NaN corner
        polygon(0x0000, -1, {6, 7, 6, 0}),         // degenerate, zero normals
        polygon(0x0000, -1, {0, 1, 99, 0}),        // no vertex 99: skipped
    };
    return block;
}

TEST_F(KhronosValidator, GlbFilesMadeFromLegacyModelsAreValidGltf) {
    const std::vector<reader::MeshBlock> lods = {awkward_block()};
    const auto model_path = testing::model_file(lods).write(folder / "AWKWARD.M");
    // The block is written and read back first, so the converter gets it in the form the reader
    // delivers.
    auto model = reader::read_model_first_lod(model_path);
    ASSERT_TRUE(model.ok()) << model.error().to_string();

    const std::vector<std::optional<texture::TexturePage>> pages = {page("wall", false), page("fence", true)};
    reader::TextureAnimation animation;
    animation.frames.push_back({{glm::vec2(0, 0), glm::vec2(0.5f, 0), glm::vec2(0.5f, 1), glm::vec2(0, 1)}, 1, 0.25f});
    const std::vector<reader::TextureAnimation> animations = {animation};
    // The morph target is a copy with moved positions, so it keeps the vertex count and order of
    // the base mesh. glTF pairs base and target vertices by their place in the list.
    reader::MeshBlock target = model->mesh;
    for (auto& v : target.vertices) v.position += glm::vec3(10, -20, 30);

    std::vector<fs::path> written;
    // Both builders are made anew for the lit and the unlit pass, so the counts and buffers of one
    // file do not reach the other.
    for (const bool unlit : {false, true}) {
        ConvertSettings settings;
        settings.scale = 0.01f;
        settings.uv_inset = true;
        settings.unlit = unlit;
        MeshBuilder builder(pages, animations, settings);
        GlbBuilder glb;
        MeshGroups plain;
        for (const auto& p : model->mesh.polygons) {
            // The environment flag is passed on as an argument of its own, and plane 0 goes only
            // to a mirror polygon, while the others get -1. In awkward_block that is one
            // environment polygon and one mirror among ten.
            const bool env = (p.flags & polygon_flags::environment) != 0;
            const std::int16_t plane = (p.flags & polygon_flags::mirror) != 0 ? 0 : -1;
            builder.add_polygon(plain, model->mesh, p, env, 0x80C0A000, plane, nullptr);
        }
        MeshGroups morphing;
        builder.set_solid(true);
        // Polygon 0 is the quad over vertices 0 to 3, whose normals are zero, of length 3, unit
        // and NaN, so the morph mesh meets bad normals as well.
        builder.add_polygon(morphing, model->mesh, model->mesh.polygons[0], false, 0, -1, &target);
        const auto first = build_mesh(builder, glb, "body", std::move(plain));
        const auto second = build_mesh(builder, glb, "morph", std::move(morphing));
        ASSERT_TRUE(first && second);
        // The counts show that bad normals reached the builder and were mended. Without them, a
        // valid file could also mean that the awkward polygons had simply been dropped.
        EXPECT_GT(builder.replaced_normal_count(), 0u);
        EXPECT_GT(builder.rescaled_normal_count(), 0u);
        // The child is added before its parent, because the parent's children array needs the
        // index that add_node returns. Only the body is a root, and the morph node hangs below it.
        const std::uint32_t child = glb.add_node(json::Object{{"name", "morph"}, {"mesh", second->mesh}});
        const std::uint32_t roots[] = {
            glb.add_node(json::Object{{"name", "body"}, {"mesh", first->mesh}, {"children", json::Array{child}}})};
        written.push_back(folder / (unlit ? "unlit.glb" : "lit.glb"));
        ASSERT_TRUE(write_glb(glb, written.back(), roots, make_reporter().first).ok());
    }

    const Validation result = validate_files(written);
    // The exit code and the summary are both checked, since the summary also fixes the number of
    // files and a path left out cannot pass unseen. The output is attached to a failure because it
    // tells what the validator objected to.
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("2 file(s), 0 error(s)"), std::string::npos) << result.output;
}

// A whole converted car (body, wheels, springs, aerial joints, hidden hulls and
// the TPAGE with its colour key) and the showroom floor.
TEST_F(KhronosValidator, AConvertedCarAndTheShowroomFloorAreValidGltf) {
    ConvertSettings settings = ConvertSettings::from_game(folder / "game", folder / "project");
    testing::write_rocket_car(settings.game_dir);
    const auto car = Converter::convert_car(settings, "Rocket", make_reporter().first);
    ASSERT_TRUE(car.ok()) << car.error().to_string();
    settings.add_to_project = false;
    // The scene takes the car converted above, so the car has to come first. The floor glb is
    // expected under assets_dir once this call has returned.
    ASSERT_TRUE(Converter::cars_scene(settings, {*car}, make_reporter().first).ok());
    const Validation result = validate_files({car->glb_path, settings.assets_dir / "cars" / "showroom_floor.glb"});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("2 file(s), 0 error(s)"), std::string::npos) << result.output;
}

// A level's object glbs: a static model, a sphere body, a moving object and the laser.
TEST_F(KhronosValidator, LevelObjectGlbsAreValidGltf) {
    reader::MeshBlock mesh = testing::motion_models("part")[0].mesh;
    objects::LevelObjects level;
    // models and model_paths run in parallel, so entry i of one belongs to entry i of the other.
    // One mesh serves all three models; the object types below, not the shapes, lead to different
    // kinds of glb.
    level.models = {{"crate", mesh}, {"ball", mesh}, {"barrel", mesh}};
    level.model_paths = {"models/crate.m", "models/ball.m", "models/barrel.m"};
    // Pairs of object type and model index, where -1 becomes nullopt for the laser, which has no
    // model. objects, object_models and further_models must grow by one entry per round, as they
    // are matched by position.
    for (const auto& [type, model] : {std::pair{30, 0}, std::pair{1, 1}, std::pair{0, 2}, std::pair{33, -1}}) {
        reader::ObjectRecord object;
        object.object_type = type;
        object.flags = {10, 0, 0, 0};
        object.orientation = {glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
        level.objects.push_back(object);
        level.object_models.push_back(model < 0 ? std::nullopt : std::optional<std::size_t>(model));
        level.further_models.emplace_back();
    }
    const ConvertSettings settings = ConvertSettings::from_game(folder / "game", folder / "project");
    const auto entries = objects::convert_objects(level, "garden1", {}, {}, settings, make_reporter().first, {});
    ASSERT_TRUE(entries.ok()) << entries.error().to_string();
    const fs::path objects_dir = settings.level_dir("garden1") / "objects";
    std::vector<fs::path> written;
    // The barrel's file carries the number 000 although it is the third object in the list, while
    // the crate and the ball go by their model names alone.
    for (const char* name : {"crate.glb", "ball.glb", "spinning_barrel_000.glb", "laser.glb"}) {
        written.push_back(objects_dir / name);
    }
    const Validation result = validate_files(written);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("4 file(s), 0 error(s)"), std::string::npos) << result.output;
}

// Every kind of moving object, mirrored too, with its animations.
TEST_F(KhronosValidator, MovingObjectsAreValidGltf) {
    const std::vector<motion::LoadedModel> loaded = testing::motion_models("part");
    motion::ObjectModels models{0, loaded, {1, 2}};

    std::vector<reader::ObjectRecord> level;
    // One object is made per motion type. convert_motion gets the whole list and an index into it,
    // so the list is finished before the first conversion.
    for (const std::uint32_t type : motion::motion_types) {
        reader::ObjectRecord object;
        object.object_type = static_cast<std::int32_t>(type);
        object.flags = {300, 500, 700, 900};
        // size() is read before push_back, so the objects stand at x = 0, 100, 200 and so on.
        object.position = glm::vec3(static_cast<float>(level.size()) * 100.0f, -20.0f, 30.0f);
        // Both axes have length 1 (0.36 + 0.64 = 1 for the second) and stand at right angles, so
        // they describe a proper rotation, but one that is not lined up with the world axes.
        object.orientation = {glm::vec3(0, -1, 0), glm::vec3(0.6f, 0, 0.8f)};
        level.push_back(object);
    }
    std::vector<fs::path> written;
    ConvertSettings settings;
    for (const bool mirrored : {false, true}) {
        for (std::size_t i = 0; i < level.size(); ++i) {
            // Each object goes into a glb of its own, so the builders are made inside the loop and
            // start empty.
            GlbBuilder glb;
            MeshBuilder builder({}, {}, settings);
            const auto result =
                motion::convert_motion(glb, builder, level, i, models, 0.01f, mirrored, make_reporter().first);
            ASSERT_TRUE(result) << i;
            const std::uint32_t roots[] = {result->root};
            // fmt prints the flag as true or false, so a mirrored object of type 0 would give
            // motion_0_true.glb, and the mirrored pass does not overwrite the plain one.
            written.push_back(folder / fmt::format("motion_{}_{}.glb", level[i].object_type, mirrored));
            ASSERT_TRUE(write_glb(glb, written.back(), roots, make_reporter().first).ok());
        }
    }
    const Validation result = validate_files(written);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    // The expected number comes from the list itself, so a further motion type needs no change
    // here.
    EXPECT_NE(result.output.find(fmt::format("{} file(s), 0 error(s)", written.size())), std::string::npos)
        << result.output;
}

// The models the engine's tests load were written by scripts of their own, not by this code.
TEST_F(KhronosValidator, TheScriptWrittenTestModelsAreValidGltf) {
    const fs::path data = fs::path(TAVIK_SOURCE_DIR) / "tests/data/gltf";
    // These models are read where they lie in the source tree, and only the validator's output
    // goes to folder.
    const Validation result = validate_files({data / "skinned_arm.glb", data / "camera_square.glb"});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("2 file(s), 0 error(s)"), std::string::npos) << result.output;
}

// The weapon and effect models, the shock sprite's glow above 1 among them,
// with and without the effect page.
TEST_F(KhronosValidator, WeaponAndEffectModelsAreValidGltf) {
    ConvertSettings settings = ConvertSettings::from_game(folder / "game", folder / "project");
    const std::vector<reader::MeshBlock> lods = {awkward_block()};
    // The three legacy models reuse the awkward block, so the weapon conversion meets the same
    // zero and NaN normals as the model test.
    for (const char* name : {"firework.m", "ball.m", "wbomb.m"}) testing::model_file(lods).write(settings.game_dir / "models" / name);
    std::vector<std::array<std::uint8_t, 3>> page(256 * 128, {90, 40, 200});
    fs::create_directories(settings.game_dir / "gfx");
    testing::bmp_file(256, 128, page).write(settings.game_dir / "gfx" / "fxpage1.bmp");
    std::vector<fs::path> written;
    // The pass with the page must come first: the second one deletes the bitmap, and nothing
    // writes it again.
    for (const bool with_page : {true, false}) {
        if (!with_page) fs::remove(settings.game_dir / "gfx" / "fxpage1.bmp");
        // A folder per pass keeps the second set of eight glbs from replacing the first, which
        // gives the 16 files expected in the summary.
        settings.assets_dir = folder / (with_page ? "with_page" : "without_page");
        ASSERT_TRUE(Converter::weapon_models(settings, make_reporter().first).ok());
        for (const char* name : {"firework", "putty_bomb", "water_balloon", "ball_bearing", "burst", "lightning",
                                 "lightning_blue", "shock_sprite"}) {
            written.push_back(settings.assets_dir / "models" / (std::string(name) + ".glb"));
        }
    }
    const Validation result = validate_files(written);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("16 file(s), 0 error(s)"), std::string::npos) << result.output;
}

// The piano's invisible keys, plain and mirrored.
TEST_F(KhronosValidator, ThePianoIsValidGltf) {
    ConvertSettings settings = ConvertSettings::from_game(folder / "game", folder / "project");
    reader::Trigger key;
    key.axes = {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
    const std::vector<reader::Trigger> triggers = {key};
    testing::trigger_file(triggers).write(folder / "level" / "piano.tri");
    std::vector<fs::path> written;
    for (const bool mirrored : {false, true}) {
        settings.mirrored = mirrored;
        const auto entry = convert_piano(folder / "level", "piano", std::nullopt, settings, make_reporter().first);
        // The result can succeed and still hold no entry, so both are checked before the glb is
        // expected on disk.
        ASSERT_TRUE(entry.ok() && *entry);
        // level_dir is asked after mirrored has been set, so the path belongs to the pass that has
        // just run.
        written.push_back(settings.level_dir("piano") / "objects" / "piano.glb");
    }
    const Validation result = validate_files(written);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("2 file(s), 0 error(s)"), std::string::npos) << result.output;
}

TEST_F(KhronosValidator, TheTrackScreenIsValidGltf) {
    const std::vector<std::array<std::uint8_t, 3>> pixels(4, {10, 20, 30});
    testing::bmp_file(2, 2, pixels).write(folder / "game/gfx/track1.bmp");
    fs::create_directories(folder / "game/levels/track1");
    GlbBuilder builder;
    const auto reporter = make_reporter().first;
    const std::vector<std::uint32_t> screens = frontend::track_screen(builder, folder / "game", 0.01f, reporter);
    ASSERT_EQ(screens.size(), 5u);
    // The five screens are gathered under one parent node, so the file has a single root.
    const std::uint32_t roots[] = {
        builder.add_node(json::Object{{"name", "trackscreen"}, {"children", json::Array(screens.begin(), screens.end())}})};
    ASSERT_TRUE(write_glb(builder, folder / "trackscreen.glb", roots, reporter).ok());
    const Validation result = validate_files({folder / "trackscreen.glb"});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("1 file(s), 0 error(s)"), std::string::npos) << result.output;
}

// A converted level, plain and mirrored: the level glb with its cells and
// mirror planes, the lit instance model, the collision model and the sky box.
TEST_F(KhronosValidator, AConvertedLevelIsValidGltf) {
    ConvertSettings settings = ConvertSettings::from_game(folder / "game", folder / "project");
    settings.add_to_project = false;
    testing::write_mini_level(settings.game_dir);
    std::vector<fs::path> written;
    // The entry name selects the mirrored version, and the other files are found from the path
    // that convert_level returns. Four files for each of two entries make the eight in the
    // summary.
    for (const char* entry : {"MuSe", "MuSe/mirrored"}) {
        const auto level = Converter::convert_level(settings, entry, make_reporter().first, {});
        ASSERT_TRUE(level.ok()) << level.error().to_string();
        const fs::path level_dir = fs::path(*level).parent_path();
        // The collision glb has the level name in lower case, while the instance model keeps the
        // capitals of its own name.
        written.insert(written.end(), {*level, level_dir / "muse_collision.glb", level_dir / "models" / "POST_lit000.glb",
                                       level_dir / "skybox.glb"});
    }
    const Validation result = validate_files(written);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("8 file(s), 0 error(s)"), std::string::npos) << result.output;
}

// The fog-coloured box of an indoor level and the box with its sun and clouds of an outdoor one.
TEST_F(KhronosValidator, CloudSkiesAreValidGltf) {
    const ConvertSettings settings = ConvertSettings::from_game(folder / "game", folder / "project");
    std::vector<std::array<std::uint8_t, 3>> pixels(256 * 256, {0, 0, 0});
    // Every second pixel is light. The row width of 256 is even, so the light pixels line up in
    // columns, and the picture has both black and bright parts.
    for (std::size_t i = 0; i < pixels.size(); i += 2) pixels[i] = {230, 230, 240};
    testing::bmp_file(256, 256, pixels).write(settings.game_dir / "gfx" / "clouds.bmp");
    reader::ObjectRecord clouds_object;
    clouds_object.object_type = 38;
    std::vector<fs::path> written;
    // The bitmap is there for both levels and only the object lists differ: the empty one stands
    // for the indoor level, and the object of type 38 asks for clouds.
    for (const auto& [name, objects] : {std::pair{"cave", std::vector<reader::ObjectRecord>{}},
                                        std::pair{"hills", std::vector<reader::ObjectRecord>{clouds_object}}}) {
        const auto entry = clouds::convert_clouds(objects, name, glm::vec3(0, 3, 0), 150.0f, tavik::json::Object{},
                                                  settings, make_reporter().first);
        ASSERT_TRUE(entry.ok()) << entry.error().to_string();
        written.push_back(settings.level_dir(name) / "skybox.glb");
    }
    const Validation result = validate_files(written);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("2 file(s), 0 error(s)"), std::string::npos) << result.output;
}

// The check has teeth: a glb with a normal of length 2 (what the converter wrote
// while it kept legacy normals as read) is refused.
TEST_F(KhronosValidator, ANonUnitNormalIsAnError) {
    GlbBuilder glb;
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 0, -1};
    // Only the first normal is off, with length 2. It goes straight into GlbBuilder, which
    // replaces non-finite numbers but does not rescale vectors; MeshBuilder, which mends normals,
    // is left out on purpose of the test.
    const std::vector<float> normals = {0, 2, 0, 0, 1, 0, 0, 1, 0};
    json::Object attributes;
    // Bounds are asked for because glTF demands min and max on POSITION. Without them the file
    // would be refused for another reason as well.
    attributes.set("POSITION", glb.add_float_accessor(positions, "VEC3", true));
    attributes.set("NORMAL", glb.add_float_accessor(normals, "VEC3", false));
    json::Array primitives;
    primitives.emplace_back(json::Object{{"attributes", std::move(attributes)}});
    const std::uint32_t mesh = glb.add_mesh("triangle", std::move(primitives));
    const std::uint32_t roots[] = {glb.add_node(json::Object{{"mesh", mesh}})};
    const fs::path file = folder / "non_unit.glb";
    ASSERT_TRUE(write_glb(glb, file, roots, make_reporter().first).ok());

    const Validation result = validate_files({file});
    EXPECT_EQ(result.exit_code, 1) << result.output;
    // An exit code of 1 alone could have another cause, so the validator's own message code is
    // looked for too.
    EXPECT_NE(result.output.find("ACCESSOR_VECTOR3_NON_UNIT"), std::string::npos) << result.output;
}

// Every glb of the sample installation's whole conversion: levels, instances,
// collision, objects, cars, the showroom floor, weapon and countdown models.
TEST_F(KhronosValidator, EveryGlbOfTheConvertedSampleIsValidGltf) {
    const auto run = testing::convert_sample(folder);
    const auto written = testing::glb_files(run.settings.assets_dir);
    // Guards against a conversion that writes next to nothing, since a summary of 0 errors over an
    // empty list would say little.
    ASSERT_GT(written.size(), 20u);
    const Validation result = validate_files(written);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find(fmt::format("{} file(s), 0 error(s)", written.size())), std::string::npos) << result.output;
}

}  // namespace
}  // namespace dravon_converter::glb
