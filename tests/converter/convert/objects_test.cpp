/*
 * Checks the object conversion step on small levels built in memory. The helpers make a
 * LevelObjects, convert() runs the step into a scratch project folder and returns a StepRun with
 * the entries, messages and progress values, and the tests then compare these and the glb files on
 * disk with exact expectations. In a level, objects, object_models and further_models are parallel
 * vectors, and so are models and model_paths, so a test that builds a level keeps their lengths
 * equal. The last two tests need no run: they call the functions that build one object's extras,
 * tag and placement directly.
 */
#include "convert/objects.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "convert/object_entries.hpp"
#include "convert/scene_sounds.hpp"
#include "converter/glb/gltf_reader.hpp"
#include "converter/test_support.hpp"
#include "core/extras_keys.hpp"
#include "core/json_out.hpp"
#include "glb/json_text.hpp"

namespace dravon_converter::objects {
namespace {

namespace fs = std::filesystem;
namespace json = tavik::json;
using testing::drain;
using testing::scratch_dir;
using testing::texts;

// A right triangle with legs of 100 units, which is 1 m after conversion. Its normals point to -Y,
// which is up here: the step negates Y, as the position (100, 200, 300) becoming (1, -2, -3) in
// the golden report shows.
reader::MeshBlock triangle_mesh() {
    reader::MeshBlock mesh;
    mesh.vertices = {{{0, 0, 0}, {0, -1, 0}}, {{100, 0, 0}, {0, -1, 0}}, {{0, 0, 100}, {0, -1, 0}}};
    reader::LegacyPolygon triangle;
    // A polygon has four corner slots, but this one is reported as one polygon with one triangle,
    // so the fourth index and colour are only filler.
    triangle.indices = {0, 1, 2, 0};
    triangle.colors = {0xFFFFFFFF, 0xFF808080, 0xFF000000, 0xFFFFFFFF};
    // None of the test levels supplies page 12, so a model with this mesh draws the "not in the
    // level" warning, which tests on warnings have to expect or filter out.
    triangle.texture = 12;
    mesh.polygons = {triangle};
    return mesh;
}

// Flags left out are all zero. The orientation is the neutral one: a cup with flag 0 = 1 built
// here gets the identity rotation in NamesKeysAndPlacement.
reader::ObjectRecord object(std::int32_t type, std::array<std::int32_t, 4> flags = {}, glm::vec3 position = {}) {
    reader::ObjectRecord record;
    record.object_type = type;
    record.flags = flags;
    record.position = position;
    record.orientation = {glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
    return record;
}

// A small level: a model shared by two types and a thrower, two spinning
// barrels on one model, a model without polygons, two lasers, a 3D sound and
// an object of a number without a type.
LevelObjects mixed_level() {
    LevelObjects level;
    // Objects refer to these by index: 0 is the crate, 1 the barrel and 2 the model without
    // polygons.
    level.models = {{"crate", triangle_mesh()}, {"barrel", triangle_mesh()}, {"empty", reader::MeshBlock{}}};
    level.model_paths = {"models/crate.m", "models/barrel.m", "models/empty.m"};
    // Pushes to all three per-object vectors at once so that index i means the same object in
    // each. A nullopt model marks an object that has none.
    auto add = [&level](reader::ObjectRecord record, std::optional<std::size_t> model) {
        level.objects.push_back(record);
        level.object_models.push_back(model);
        level.further_models.emplace_back();
    };
    // Type 44 is added before type 30 on purpose for the checks: the shared crate.glb must still
    // name 30, which shows that the smallest type number decides and not the order of the objects.
    add(object(44, {}, {100, 200, 300}), 0);
    add(object(30), 0);
    // Two speeds on one model, so the two barrels need different animations: speed 10 is reported
    // as 0.02 turns/s and speed 20 as 0.04.
    add(object(0, {10, 0, 0, 0}), 1);
    add(object(0, {20, 0, 0, 0}), 1);
    add(object(45), 2);
    add(object(33, {5, 6, 7, 0}), std::nullopt);
    add(object(33), std::nullopt);
    // Flag 0 = 10 selects the first sound of the garden1 bank, range 10 gives full volume up to 6
    // m and silence beyond 68 m, and flag 2 = 0 makes it a loop instead of random play.
    add(object(49, {10, 10, 0, 0}), std::nullopt);
    add(object(18, {1, 2, 3, 4}), std::nullopt);
    // Flag 1 is the type thrown, here 30. The thrower therefore counts as a Pickup for the crate
    // model, which is why the report lists three objects but only the types 30 and 44 for it.
    add(object(42, {0, 30, 0, 0}), 0);
    return level;
}

// Everything one run leaves behind. The settings are kept because tests need level_dir() to find
// the files that were written.
struct StepRun {
    ConvertSettings settings;
    tavik::Result<json::Array> entries;
    std::vector<ReportMessage> messages;
    std::vector<float> progress;
};

StepRun convert(const LevelObjects& level, const std::string& level_name) {
    const auto dir = scratch_dir();
    // Nothing is put into the game folder, so every file the step looks for there is missing. The
    // laser texture and the bottle's hull rely on this for their "missing" messages.
    StepRun run{ConvertSettings::from_game(dir / "game", dir / "project"), json::Array{}, {}, {}};
    auto [reporter, receiver] = make_reporter();
    run.entries = convert_objects(level, level_name, {}, {}, run.settings, reporter,
                                  [&run](float f) { run.progress.push_back(f); });
    // Drained only once the step has returned, so the list covers the whole run.
    run.messages = drain(receiver);
    return run;
}

// The report without the read and write lines, which carry sizes and paths.
std::string report_text(const std::vector<ReportMessage>& messages) {
    std::string text;
    for (const std::string& line : texts(messages)) {
        if (line.starts_with("  write ") || line.starts_with("  read ")) continue;
        // The last line gets its newline too, which is why the golden text closes on a line of its
        // own.
        text += line + "\n";
    }
    return text;
}

// Compact JSON without spaces. The expected strings in these tests list the keys alphabetically,
// so a new key belongs at its sorted place and not at the end.
std::string text_of(const json::Value& value) { return glb::compact_text(value).value(); }

// Pins the whole report, including column widths and trailing spaces, so a change to any message
// of the step has to be made in the golden text as well.
TEST(ObjectsStep, ReportsEveryModelAndObject) {
    const StepRun run = convert(mixed_level(), "garden1");
    ASSERT_TRUE(run.entries.ok()) << run.entries.error().to_string();
    const std::string bank0 = sounds::level_sound_bank("garden1")->at(0);
    // This is a format string: {{12}} stands for a literal {12}, and the single {} takes the sound
    // name. Positions are scaled by 0.01 with Y and Z negated, so a zero shows as -0.00 in those
    // two columns. Six objects have a model index but only five count as having a model; the sixth
    // joins the four without an index as markers.
    const std::string golden = fmt::format(R"(  model            objects  polygons triangles  type (extras of the model)
  crate                  3         1         1  30 Pickup, 44 TrackScreen
  crate: used by several types - the extras name the first one
  crate: texture pages {{12}} are not in the level - untextured for now
  empty: no polygons
  empty                  1         0         0  45 Clock

  trackscreen_000        44 TrackScreen      (100, 200, 300) --> (1.00, -2.00, -3.00) m  crate  
  pickup_000             30 Pickup           (0, 0, 0) --> (0.00, -0.00, -0.00) m  crate  
  spinning_barrel_000     0 Spinning Barrel  (0, 0, 0) --> (0.00, -0.00, -0.00) m  barrel  speed 10
                         motion: spins about X, 0.02 turns/s, no collision (the level .ncp carries the cars through it)
  spinning_barrel_001     0 Spinning Barrel  (0, 0, 0) --> (0.00, -0.00, -0.00) m  barrel  speed 20
                         motion: spins about X, 0.04 turns/s, no collision (the level .ncp carries the cars through it)
  clock_000              45 Clock            (0, 0, 0) --> (0.00, -0.00, -0.00) m  empty  
  laser_000              33 Laser            (0, 0, 0) --> (0.00, -0.00, -0.00) m  (marker, no model)  width 5, rand 6, object 7
  laser: gfx/fxpage1.bmp: missing - a plain red beam
  laser_001              33 Laser            (0, 0, 0) --> (0.00, -0.00, -0.00) m  (marker, no model)  width 0, rand 0, object 0
  3d_sound_000           49 3D Sound         (0, 0, 0) --> (0.00, -0.00, -0.00) m  (marker, no model)  name 10, range 10, random play 0
                         sound {} (loop), full volume up to 6.0 m, the game stops it beyond 68.0 m
  type_18_000            18 type 18          (0, 0, 0) --> (0.00, -0.00, -0.00) m  (marker, no model)  [1, 2, 3, 4]
  object_thrower_000     42 Object Thrower   (0, 0, 0) --> (0.00, -0.00, -0.00) m  crate  id 0, object 30, speed 0, reuse 0
  2 moving objects with a glb of their own (tag dravon_animated) - the app code starts the animations
  10 objects · 5 with a model · 5 markers without one (sounds, fog, sparks, ...) · 2 dynamic bodies (tag dravon_physics), the rest without collision · type, flags and params in the extras of every object
  3D sounds: 1 loops, 0 random play (tag 3d_sound, component 'Ambient', the app code starts them)
)",
                                           bank0);
    EXPECT_EQ(report_text(run.messages), golden);
    // Progress starts at 0 and moves in thirds. The step does not report 1.0 itself, so a caller
    // must not wait for that value.
    EXPECT_EQ(run.progress, (std::vector<float>{0.0f, 1.0f / 3.0f, 2.0f / 3.0f}));
}

TEST(ObjectsStep, EntriesNameTheirGlbsSoundsAndParameters) {
    // The level name is given in capitals while the expected paths and ids below use garden1, so
    // this also checks that the step lowers the case.
    const StepRun run = convert(mixed_level(), "GARDEN1");
    ASSERT_TRUE(run.entries.ok()) << run.entries.error().to_string();
    const json::Array& entries = *run.entries;
    ASSERT_EQ(entries.size(), 10u);
    const fs::path objects = run.settings.level_dir("GARDEN1") / "objects";
    const std::string folder = "assets/levels/garden1/objects/";
    // An entry without a source gives "(none)" instead of a null pointer, so absence can be
    // compared like any other value.
    auto source_of = [&entries](std::size_t i) -> std::string {
        const std::string* source = json_out::string_member(entries[i], "source");
        return source != nullptr ? *source : "(none)";
    };
    // Returns the value as JSON text: a number comes out bare, as in 10, while a string keeps its
    // quotes, which is why the sound checks add them.
    auto extra = [&entries](std::size_t i, std::string_view key) -> std::string {
        const json::Value* extras = json_out::member(entries[i], "extras");
        const json::Value* value = extras != nullptr ? json_out::member(*extras, key) : nullptr;
        return value != nullptr ? text_of(*value) : "(none)";
    };

    // The shared model: its smallest type in the glb's extras, one file for its users.
    EXPECT_EQ(source_of(0), folder + "crate.glb");
    EXPECT_EQ(source_of(1), folder + "crate.glb");
    // The JSON part of a glb is plain text, so a search through the raw bytes finds the extras.
    // The flags value ":,,," holds only separators besides its first character.
    EXPECT_NE(tavik::testing_support::read_file(objects / "crate.glb").find(
                  R"("extras":{"dravon_model":"models/crate.m","dravon_object_flags":",,,","dravon_object_type":30,"dravon_object_type_name":"Pickup"})"),
              std::string::npos);
    // Moving objects: a glb each, none for the model only they use.
    EXPECT_FALSE(fs::exists(objects / "barrel.glb"));
    EXPECT_EQ(source_of(2), folder + "spinning_barrel_000.glb");
    EXPECT_EQ(source_of(3), folder + "spinning_barrel_001.glb");
    EXPECT_TRUE(fs::exists(objects / "spinning_barrel_001.glb"));
    // Flag 0 of a Spinning Barrel is labelled speed, so its value 10 is found under a key made
    // from that label.
    EXPECT_EQ(extra(2, "dravon_param_speed"), "10");
    // A model without polygons: no file and nothing pointing at one.
    EXPECT_FALSE(fs::exists(objects / "empty.glb"));
    EXPECT_EQ(source_of(4), "(none)");
    // Both lasers share one laser.glb; the random flag goes under the key the game reads.
    EXPECT_EQ(source_of(5), folder + "laser.glb");
    EXPECT_EQ(source_of(6), folder + "laser.glb");
    // The report calls this flag rand, but the extras must use laser_random_extra. The next check
    // makes sure that the value is not written under the label's key as well.
    EXPECT_EQ(extra(5, laser_random_extra), "6");
    EXPECT_EQ(extra(5, "dravon_param_rand"), "(none)");
    // The bank is copied out of the returned optional, so its entries can be used in all the
    // checks that follow.
    const auto bank = *sounds::level_sound_bank("garden1");
    // A laser takes the second and third sounds of the level's bank, while the 3D sound below
    // takes the first.
    EXPECT_EQ(extra(5, "dravon_sound_loop"), "\"" + bank[1] + "\"");
    EXPECT_EQ(extra(5, "dravon_sound_alarm"), "\"" + bank[2] + "\"");
    // The 3D sound: its distances and a spatial component.
    EXPECT_EQ(extra(7, "dravon_sound_min_distance"), "6.0");
    EXPECT_EQ(extra(7, "dravon_sound_max_distance"), "68.0");
    EXPECT_EQ(extra(7, "dravon_sound_random"), "false");
    const json::Value* components = json_out::member(entries[7], "components");
    ASSERT_NE(components, nullptr);
    const std::string component = text_of(*components);
    // The id is made from the level name, the object name and the role of the sound. It holds
    // nothing random, so a repeated conversion gives the same component the same id.
    EXPECT_NE(component.find(R"("uuid":"dravon-garden1-3d_sound_000-sound-ambient")"), std::string::npos) << component;
    EXPECT_NE(component.find(R"("sound_type":"Spatial")"), std::string::npos) << component;
    // The scale equals the distance of full volume, 6.0 m, and not the 68 m at which the sound is
    // stopped.
    EXPECT_NE(component.find(R"("spatial_distance_scale":6.0)"), std::string::npos) << component;
    EXPECT_NE(component.find("\"sound_source\":\"dravon-sound-" + bank[0] + "\""), std::string::npos) << component;
    // A number without a type, and the thrower, which points at its thrown model's glb.
    EXPECT_EQ(text_of(*json_out::member(entries[8], "tags")), R"(["dravon_object","type_18"])");
    // An object without a known type keeps its number in the name. The extras of a model say
    // "unknown" in the same case, as NamesKeysAndPlacement shows.
    EXPECT_EQ(extra(8, "dravon_object_type_name"), "\"type 18\"");
    // A source would make the thrower itself visible as a crate. The path goes into the extras
    // instead, for the object it throws.
    EXPECT_EQ(source_of(9), "(none)");
    EXPECT_EQ(extra(9, dravon_extras::thrown_source), "\"" + folder + "crate.glb\"");
}

// Covers bodies that can be knocked about: one that needs no hull file, one whose hull is missing,
// and a thrower sharing the first one's model.
TEST(ObjectsStep, LooseProps) {
    LevelObjects level;
    level.models = {{"ball", triangle_mesh()}, {"bottle", triangle_mesh()}};
    level.model_paths = {"models/ball.m", "models/bottle.m"};
    // Type 1 is the beach ball and 57 the bottle. The thrower's flag 1 = 1 says that it throws
    // beach balls, so it shares model 0 with the first object.
    level.objects = {object(1), object(57), object(42, {0, 1, 0, 0})};
    level.object_models = {0, 1, 0};
    level.further_models.resize(3);
    const StepRun run = convert(level, "nowhere");
    ASSERT_TRUE(run.entries.ok()) << run.entries.error().to_string();
    const json::Array& entries = *run.entries;
    auto text_at = [&entries](std::size_t i, std::string_view key) { return text_of(*json_out::member(entries[i], key)); };
    // The ball is a sphere body; the bottle's hull file is missing, so it stands static.
    EXPECT_EQ(text_at(0, "tags"), R"(["dravon_object","beachball","dravon_physics"])");
    // Collision is on only together with the dravon_physics tag: the bottle, which gets no body,
    // has both switched off.
    EXPECT_EQ(text_at(0, "options"), R"({"settings":{"camera_collision":false,"collision":true}})");
    EXPECT_EQ(text_at(1, "tags"), R"(["dravon_object","bottle"])");
    EXPECT_EQ(text_at(1, "options"), R"({"settings":{"camera_collision":false,"collision":false}})");
    // A thrower of balls is a marker without collision of its own.
    EXPECT_EQ(text_at(2, "tags"), R"(["dravon_object","object_thrower"])");
    std::vector<std::string> body_warnings;
    // Both models use the absent texture page, so those warnings are dropped first. What remains
    // is compared as a complete list, and any unexpected warning fails the test.
    for (const std::string& line : testing::texts_of(run.messages, MessageKind::Warning)) {
        if (!line.ends_with("are not in the level - untextured for now")) body_warnings.push_back(line);
    }
    // The thrower counts as the ball it throws: the ball's model is of one type.
    EXPECT_EQ(body_warnings, (std::vector<std::string>{"  bottle: bottle: bottle.hul missing - static, without collision"}));
    const std::string ball = tavik::testing_support::read_file(run.settings.level_dir("nowhere") / "objects/ball.glb");
    EXPECT_NE(ball.find(R"("tavik_react_on_first_hit":false)"), std::string::npos);
    EXPECT_NE(ball.find(R"("tavik_shape":"sphere")"), std::string::npos);
    // The summary is the last message. It counts one body although two objects use the ball model,
    // since the thrower is no body itself.
    EXPECT_NE(texts(run.messages).back().find(" 1 dynamic bodies "), std::string::npos);
}

// A ball that only a thrower uses is written as the ball it is: a sphere body
// whose extras name the ball's type, so that it knocks as one when thrown.
TEST(ObjectsStep, TheModelOfAThrowerAloneIsTheObjectItThrows) {
    LevelObjects level;
    level.models = {{"ball", triangle_mesh()}};
    level.model_paths = {"models/ball.m"};
    // Flag 1 = 1 names the ball as the thrown type. No object of type 1 is in the level, so the
    // type can only come from this flag.
    level.objects = {object(42, {0, 1, 0, 0})};
    level.object_models = {0};
    level.further_models.resize(1);
    const StepRun run = convert(level, "nowhere");
    ASSERT_TRUE(run.entries.ok()) << run.entries.error().to_string();
    EXPECT_EQ(text_of(*json_out::member((*run.entries)[0], "tags")), R"(["dravon_object","object_thrower"])");
    const std::string ball = tavik::testing_support::read_file(run.settings.level_dir("nowhere") / "objects/ball.glb");
    // The comma after the 1 is part of the search, so that a type such as 10 or 18 cannot match by
    // its first digit.
    EXPECT_NE(ball.find(R"("dravon_object_type":1,)"), std::string::npos);
    EXPECT_NE(ball.find(R"("tavik_shape":"sphere")"), std::string::npos);
}

// Even when no animation can be made, the object must keep its model: the step warns, writes the
// glb without motion and still points the entry at it.
TEST(ObjectsStep, AMovingObjectWithoutMotionStillShowsItsModel) {
    LevelObjects level;
    level.models = {{"barrel", triangle_mesh()}};
    level.model_paths = {"models/barrel.m"};
    // The speed is 0 and the x position is NaN, and the step reports no motion for this object.
    // The glb is still named after the object and not after the barrel model.
    level.objects = {object(0, {}, {std::nanf(""), 0, 0})};
    level.object_models = {0};
    level.further_models.resize(1);
    const StepRun run = convert(level, "garden1");
    ASSERT_TRUE(run.entries.ok());
    EXPECT_EQ(*json_out::string_member((*run.entries)[0], "source"),
              "assets/levels/garden1/objects/spinning_barrel_000.glb");
    EXPECT_TRUE(fs::exists(run.settings.level_dir("garden1") / "objects/spinning_barrel_000.glb"));
    const auto warnings = testing::texts_of(run.messages, MessageKind::Warning);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "  spinning_barrel_000: no motion - its model is written standing still"),
              warnings.end());
}

// Glb files are named after the model, so two models called crate would end up in one file. The
// first keeps the name and the second gets the suffix _2.
TEST(ObjectsStep, ModelsOfOneNameGetGlbsOfTheirOwn) {
    LevelObjects level;
    level.models = {{"crate", triangle_mesh()}, {"crate", triangle_mesh()}};
    // The paths differ in folder and case. It is the equal model names, not the paths, that make
    // the two collide.
    level.model_paths = {"models/crate.m", "frontend/Crate.m"};
    level.objects = {object(30), object(44)};
    level.object_models = {0, 1};
    level.further_models.resize(2);
    const StepRun run = convert(level, "garden1");
    ASSERT_TRUE(run.entries.ok());
    EXPECT_EQ(*json_out::string_member((*run.entries)[0], "source"), "assets/levels/garden1/objects/crate.glb");
    EXPECT_EQ(*json_out::string_member((*run.entries)[1], "source"), "assets/levels/garden1/objects/crate_2.glb");
    const auto warnings = testing::texts_of(run.messages, MessageKind::Warning);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "  crate: another model has this name - written as crate_2.glb"),
              warnings.end());
}

// In the front end the name stand's glb carries its wheel and the television its
// hidden screens as children of the model's node; elsewhere those types get none.
TEST(ObjectsStep, FrontEndObjectsCarryTheirChildNodes) {
    LevelObjects level;
    level.models = {{"namestand", triangle_mesh()}, {"namewheel", triangle_mesh()}, {"trackscreen", triangle_mesh()}};
    level.model_paths = {"models/frontend/namestand.m", "models/frontend/namewheel.m", "models/frontend/trackscreen.m"};
    level.objects = {object(39), object(44)};
    level.object_models = {0, 2};
    // The name stand's further model is number 1, the wheel. The television has none listed, so
    // its four screens come from the step itself.
    level.further_models = {{1}, {}};
    // Reads a written glb back and returns the names of the children of the scene's first node, in
    // file order.
    const auto children_of = [](const StepRun& run, const std::string& level_name, const char* glb) {
        const std::string bytes = testing::read_file(run.settings.level_dir(level_name) / "objects" / glb);
        const auto parsed = testing::parse_glb(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        EXPECT_TRUE(parsed.ok) << parsed.error;
        std::vector<std::string> names;
        // An ASSERT macro only works in a function returning void, so the lambda uses EXPECT and
        // leaves early to avoid reading an unparsed model.
        if (!parsed.ok) return names;
        const auto& root = parsed.model.nodes[static_cast<std::size_t>(parsed.model.scenes[0].nodes[0])];
        for (const int child : root.children) names.push_back(parsed.model.nodes[static_cast<std::size_t>(child)].name);
        return names;
    };
    const StepRun frontend = convert(level, "frontend");
    ASSERT_TRUE(frontend.entries.ok()) << frontend.entries.error().to_string();
    EXPECT_EQ(children_of(frontend, "frontend", "namestand.glb"), (std::vector<std::string>{"namewheel"}));
    EXPECT_EQ(children_of(frontend, "frontend", "trackscreen.glb"),
              (std::vector<std::string>{"screen_static_0", "screen_static_1", "screen_static_2", "screen_static_3"}));
    // The same level data is converted again. Only the level name differs, so the name alone
    // decides whether child nodes are added.
    const StepRun elsewhere = convert(level, "garden1");
    ASSERT_TRUE(elsewhere.entries.ok());
    EXPECT_TRUE(children_of(elsewhere, "garden1", "namestand.glb").empty());
}

// An empty level is a success with no entries. Its report is the single line "  none", and not
// even the level's output folder is created.
TEST(ObjectsStep, ALevelWithoutObjectsWritesNothing) {
    const StepRun run = convert(LevelObjects{}, "garden1");
    ASSERT_TRUE(run.entries.ok());
    EXPECT_TRUE(run.entries->empty());
    EXPECT_EQ(texts(run.messages), std::vector<std::string>{"  none"});
    EXPECT_FALSE(fs::exists(run.settings.level_dir("garden1")));
}

TEST(ObjectsStep, AFailedWriteEndsTheStep) {
    // The set-up of convert() is repeated here because the obstacle has to be in place before the
    // step runs.
    const auto dir = scratch_dir();
    const auto settings = ConvertSettings::from_game(dir / "game", dir / "project");
    // A regular file already has the name of the objects folder, so the folder cannot be created
    // and no glb can be written into it.
    testing::write_file(settings.level_dir("garden1") / "objects", "a file where the folder goes");
    auto [reporter, receiver] = make_reporter();
    const auto entries = convert_objects(mixed_level(), "garden1", {}, {}, settings, reporter, {});
    EXPECT_FALSE(entries.ok());
}

// Each labelled flag the game reads is written under the key the game names:
// a label renamed in the object table would leave the game reading nothing.
TEST(ObjectEntries, TheFlagsTheGameReadsAreWrittenUnderItsKeys) {
    struct Case {
        std::int32_t type;
        std::size_t flag;
        std::string_view key;
    };
    // Each row gives an object type, a flag index and the key under which that flag has to appear.
    const Case cases[] = {
        {4, 0, dravon_extras::param_x_range},    {4, 1, dravon_extras::param_y_range},
        {4, 2, dravon_extras::param_z_range},    {4, 3, dravon_extras::param_y_offset},
        {16, 0, dravon_extras::param_type},      {16, 1, dravon_extras::param_av_speed},
        {16, 2, dravon_extras::param_var_speed}, {16, 3, dravon_extras::param_frequency},
        {33, 0, dravon_extras::param_width},     {33, 1, dravon_extras::param_random},
        {33, 2, dravon_extras::param_object},    {42, 0, dravon_extras::param_id},
        {42, 2, dravon_extras::param_speed},     {42, 3, dravon_extras::param_reuse},
        {46, 0, dravon_extras::param_car_id},    {50, 0, dravon_extras::param_type},
        {73, 0, dravon_extras::param_x_range},   {68, 2, dravon_extras::param_z_range},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("type {} flag {}", c.type, c.flag));
        // The four flags have different values, so the number found also tells which flag it came
        // from: flag 2 must read 12.
        const json::Object extras = object_extras(object(c.type, {10, 11, 12, 13}), nullptr);
        const json::Value* value = extras.find(c.key);
        // The next check dereferences this pointer, so a missing key has to end the test here.
        ASSERT_NE(value, nullptr) << c.key;
        EXPECT_EQ(value->as_i64(), 10 + static_cast<std::int64_t>(c.flag));
    }
}

TEST(ObjectEntries, NamesKeysAndPlacement) {
    struct Case {
        std::string_view label;
        std::string_view key;
    };
    // The characters between words become one underscore, and those at the ends are dropped: "av.
    // speed" gives av_speed although a dot and a space stand there, and " .odd." gives just odd.
    for (const Case& c : {Case{"av. speed", "dravon_param_av_speed"}, Case{"x range", "dravon_param_x_range"},
                          Case{"car id", "dravon_param_car_id"}, Case{" .odd.", "dravon_param_odd"}}) {
        EXPECT_EQ(dravon_extras::param_key(c.label), c.key);
    }
    EXPECT_EQ(type_tag("3D Sound"), "3d_sound");
    // A type number without a name becomes "type -3", and its tag keeps the minus sign.
    EXPECT_EQ(type_tag(type_name(-3)), "type_-3");

    // A cup standing as flag 0 = 3 says is turned half round its up axis; flag 0 = 1 keeps it.
    reader::ObjectRecord cup = object(48, {3, 0, 0, 0}, {1, 2, 3});
    const Placement turned = placement(cup, 0.5f);
    // With a scale of 0.5, (1, 2, 3) becomes (0.5, -1, -1.5): scaled, with Y and Z negated.
    EXPECT_EQ(turned.position, glm::vec3(0.5f, -1.0f, -1.5f));
    cup.flags[0] = 1;
    const Placement kept = placement(cup, 0.5f);
    // The dot product of two unit quaternions is the cosine of half the angle between them, so 0
    // means half a turn. The absolute value is taken because q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(turned.rotation, kept.rotation)), 0.0f, 1e-6f);
    EXPECT_NEAR(std::abs(kept.rotation.w), 1.0f, 1e-6f);

    // A Plane has no parameter key for flag 3, but every flag is kept.
    const json::Object extras = object_extras(object(3, {1, 2, 3, 4}), nullptr);
    EXPECT_EQ(text_of(json::Value(extras)),
              R"({"dravon_flag_0":1,"dravon_flag_1":2,"dravon_flag_2":3,"dravon_flag_3":4,"dravon_object_type":3,"dravon_object_type_name":"Plane","dravon_param_bank":3,"dravon_param_radius":2,"dravon_param_speed":1})");
    // For a model whose type is unknown the list of flag labels is empty, without even the
    // separating commas.
    EXPECT_EQ(text_of(json::Value(model_extras(18, "models/x.m"))),
              R"({"dravon_model":"models/x.m","dravon_object_flags":"","dravon_object_type":18,"dravon_object_type_name":"unknown"})");
    // Only flag 0 of type 0 has a label. The other three stay as empty places, so that a label's
    // position still gives its flag index.
    EXPECT_EQ(text_of(json::Value(model_extras(0, "models/x.m"))).find(R"("dravon_object_flags":"speed,,,")") !=
                  std::string::npos,
              true);
}

}  // namespace
}  // namespace dravon_converter::objects
