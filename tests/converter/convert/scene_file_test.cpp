/*
 * Checks write_scene, which turns one converted level into a scene file, merges it with a scene
 * already there and enters it in the project file. The fixture's level builds the input, write
 * runs the conversion and returns the reported lines, and scene reads the result back from disk.
 * Tests of merging write or edit the scene file first and then convert over it. Others cover
 * sounds, unusable files and reading through the engine's own records. The last test calls the
 * level music step directly on a scene object.
 */
#include "convert/scene_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "convert/level_music.hpp"
#include "convert/scene_sounds.hpp"
#include "convert/sound_conversion.hpp"
#include "converter/test_support.hpp"
#include "core/extras_keys.hpp"
#include "helper/json/file.hpp"
#include "helper/json/parse.hpp"
#include "state/project/scene_file.hpp"
#include "state/project/scene_records.hpp"

namespace dravon_converter {
namespace {

namespace json = tavik::json;
using testing::drain;
using testing::read_file;
using testing::scratch_dir;
using testing::texts;
using testing::write_file;

// A project folder with a project file, and the input of one converted level.
struct SceneFixture : ::testing::Test {
    std::filesystem::path dir = scratch_dir();
    ConvertSettings settings = ConvertSettings::from_game(dir / "game", dir / "project");

    void SetUp() override {
        // The empty scenes list gives the project step something to extend, and its exact text
        // lets later tests prove that the project was not written.
        write_file(dir / "project/game.project", R"({"scenes": []})");
        // The music step wrote the level's two tracks.
        for (const char* track : {"track04.ogg", "track05.ogg"}) write_file(settings.assets_dir / "music" / track, "ogg");
    }

    // The name is in mixed case on purpose: file names, uuids and the scene's own name must come
    // out in lower case. Both objects name the sound birds, so it has to be handled once and not
    // once for each object. The music range 2 to 3 stands for track04 and track05, the two files
    // SetUp writes.
    LevelScene level(const std::string& name = "Track1") const {
        LevelScene input;
        input.level = name;
        input.scene = name;
        input.level_model = settings.level_dir(name) / "track1.glb";
        input.instances = json::Array{json::Object{{"name", "tree"}}};
        input.objects = json::Array{json::Object{{"name", "radio"}, {"extras", json::Object{{"dravon_sound", "birds"}}}},
                                    json::Object{{"name", "fan"}, {"extras", json::Object{{"dravon_sound", "birds"}}}}};
        input.sky = json::Array{json::Object{{"uuid", "dravon-track1-skybox"}, {"name", "skybox"}}};
        input.level_info = json::Object{{"start_pos_x", 1.0}, {"music_track_start", 2}, {"music_track_end", 3}};
        input.extras = json::Object{{"dravon_level_name", "Track One"}};
        return input;
    }

    // Without status_out the conversion is expected to succeed. A test of a failure passes a
    // pointer and judges the status itself, so that the expected error does not fail the test
    // here.
    std::vector<std::string> write(LevelScene input, tavik::Status* status_out = nullptr) {
        auto [reporter, receiver] = make_reporter();
        const auto status = write_scene(std::move(input), settings, reporter);
        if (status_out != nullptr) *status_out = status;
        else EXPECT_TRUE(status.ok()) << status.error().to_string();
        return texts(drain(receiver));
    }

    // Reads the file anew on each call and returns the document by value. Callers keep it in a
    // variable, because the pointers from find lead into it.
    json::Value scene(const std::string& name = "track1") const {
        return json::read_file(dir / "project" / (name + ".scene")).value();
    }
};

std::vector<std::string> uuids_of(const json::Value& list) {
    std::vector<std::string> out;
    for (const auto& entry : *list.as_array()) {
        const json::Value* uuid = entry.as_object()->find("uuid");
        // An entry without a uuid string still takes its place in the list, so order and number
        // can be compared in one step.
        out.push_back(uuid != nullptr && uuid->as_string() ? *uuid->as_string() : "?");
    }
    return out;
}

TEST_F(SceneFixture, AFreshSceneHoldsTheConverterObjectsCameraSunAndSounds) {
    const auto lines = write(level());
    const json::Value document = scene();
    const auto& top = *document.as_object();
    EXPECT_EQ(*top.find("name"), json::Value("track1"));
    EXPECT_EQ(uuids_of(*top.find("objects")), (std::vector<std::string>{"dravon-track1-level", "dravon-track1-instances",
                                                                        "dravon-track1-objects", "dravon-track1-skybox"}));
    const auto& level_object = *top.find("objects")->as_array()->at(0).as_object();
    EXPECT_EQ(*level_object.find("source"), json::Value("assets/levels/track1/track1.glb"));
    // With no separate collision model the level model itself has to collide; the test with a
    // collision model expects the opposite.
    EXPECT_EQ(level_object.find("options")->as_object()->find("settings")->as_object()->find("collision")->as_bool(),
              true);
    EXPECT_EQ(uuids_of(*top.find("cameras")), std::vector<std::string>{"dravon-track1-camera"});
    EXPECT_EQ(uuids_of(*top.find("lights")), (std::vector<std::string>{"dravon-track1-sun", "dravon-track1-sun-sky"}));
    // Without a start car the key is absent altogether, not an empty list.
    EXPECT_EQ(top.find("controller"), nullptr);
    // Music entries for tracks 2 and 3; the birds WAV is not converted, so it is warned about.
    EXPECT_EQ(uuids_of(*top.find("sounds")), (std::vector<std::string>{"dravon-music-track04", "dravon-music-track05"}));
    // Counted from the end because the project step reports last, after a number of lines this
    // check need not know.
    EXPECT_EQ(lines[lines.size() - 2], "  track1.scene added to the scenes (not active)");

    // Only the beginning of the report is pinned, in its order. The sound birds is named by two
    // objects, yet it is warned about once and counted as 1, while the objects group still counts
    // 2.
    const std::vector<std::string> expected_order = {
        "  physics: gravity 22.0 m/s\u00b2 (2200 units/s\u00b2 of the game), 120 Hz, up to 8 substeps, smooth mesh "
        "edges, resting bodies sleep (no freezing)",
        "  music: REDBOOK 2 3 -> track04, track05",
        "  sound birds: " + (settings.assets_dir / "sounds/birds.wav").string() + " missing - convert the sounds first",
        "  sounds: 1 of the 3D sound objects and moving objects in the scene sound list",
        "  camera: fly camera behind the start position (dravon-track1-camera)",
        "  light: directional sun with shadows (dravon-track1-sun) and the sky's light",
        "  objects: level (collision from the visible mesh) + instances (1) + objects (2)",
        "  sky: skybox (tags dravon_skybox / dravon_clouds)",
        "  tags: dravon_level \u00b7 dravon_instance + model name \u00b7 dravon_object + type (pickup, water_ripples, "
        "3d_sound, ...)",
        "  new scene",
    };
    // Has to stop the test if lines are missing, or the range built below would run past the end
    // of the vector.
    ASSERT_GE(lines.size(), expected_order.size() + 1);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected_order.size()), expected_order);

    // The file lists every object's keys in byte order (the parser keeps the text's order).
    std::vector<std::string> keys;
    for (const auto& member : level_object) keys.push_back(member.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"extras", "name", "options", "position", "rotation", "scale", "source",
                                              "tags", "uuid"}));
    const auto& level_settings = *level_object.find("options")->as_object()->find("settings")->as_object();
    // The order has to hold in nested objects too, not only in the outer one.
    EXPECT_EQ(level_settings.members().front().key, "camera_collision");
}


// A sound with no WAV in the game is missing; one whose WAV the sounds step
// refused (and told with its reason) is left out as such, not as missing.
TEST_F(SceneFixture, ASceneSoundIsToldAsMissingOrAsRefusedByTheSoundsStep) {
    struct Case {
        const char* what;
        const char* wav;  // the game's file for "birds"; nullptr: none
        std::string line;
    };
    const Case cases[] = {
        {"no wav", nullptr,
         "  sound birds: " + (settings.assets_dir / "sounds/birds.wav").string() + " missing - convert the sounds first"},
        {"refused wav", "RIFF\x04\0\0\0WAVE",
         "  sound birds: left out, the sounds step did not convert " + (dir / "game/WAVS/Birds.wav").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the game folder, so that a WAV of one case cannot decide the next.
        std::filesystem::remove_all(dir / "game");
        if (c.wav != nullptr) {
            // The length is given because the header contains zero bytes, at which a plain C
            // string would end. The 12 bytes are RIFF, a four-byte size of 4 and WAVE, so the
            // header is followed by no chunks. The file is called Birds.wav while the objects say
            // birds, so the lookup has to ignore case.
            write_file(dir / "game/WAVS/Birds.wav", std::string(c.wav, 12));
            auto [reporter, receiver] = make_reporter();
            // A refused WAV is reported but does not make the whole step fail.
            ASSERT_TRUE(sounds::convert_sounds(settings, reporter).ok());
            const auto told = texts(drain(receiver));
            ASSERT_FALSE(told.empty());
            EXPECT_EQ(told[0].rfind("  Birds.wav: ", 0), 0u) << told[0];  // the refusal, with its reason
        }
        // The second case converts over the scene the first one left, and the sound line must
        // still appear exactly once.
        const auto lines = write(level());
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1) << ::testing::PrintToString(lines);
    }
}

TEST_F(SceneFixture, ReconvertingKeepsWhatTheUserAdded) {
    write(level());
    json::Value edited = scene();
    auto& top = *edited.as_object();
    top.find("objects")->as_array()->push_back(json::Object{{"uuid", "user-lamp"}, {"name", "lamp"}});
    // An object without a uuid cannot be recognised as the converter's, so it has to be treated as
    // the user's and kept.
    top.find("objects")->as_array()->push_back(json::Object{{"name", "no uuid"}});
    // One camera of the user is enough for the converter to withdraw its own: the one from the
    // first run goes and no new one is added.
    top.find("cameras")->as_array()->push_back(json::Object{{"uuid", "user-camera"}});
    // A directional light of the user replaces both converter lights, the sun and the sky's light.
    top.find("lights")->as_array()->push_back(json::Object{{"uuid", "user-sun"}, {"light_type", "Directional"}});
    // The first controller belongs to the start car and has a frame set, which marks it as set up
    // in the editor. It must win over the one the second run brings. The entry of an unknown type
    // is there to be carried along as it is.
    top.set("controller", json::Array{json::Object{{"type", "VehicleController"}, {"node", "dravon-track1-car"}, {"frame", 1}},
                                      json::Object{{"type", "Unknown"}, {"weird", json::Array{1, 2}}}});
    top.set("custom", "kept");
    ASSERT_TRUE(json::write_file(dir / "project/track1.scene", edited).ok());

    LevelScene again = level();
    StartCarEntry car;
    car.object = json::Object{{"uuid", "dravon-track1-car"}, {"tags", json::Array{dravon_extras::start_car}}};
    car.controller = json::Value(json::Object{{"type", "VehicleController"}, {"node", "dravon-track1-car"}});
    car.name = "rc";
    again.start_car = car;
    const auto lines = write(std::move(again));

    const json::Value document = scene();
    const auto& merged = *document.as_object();
    // The converter's objects come first in their fixed order, with the car between the objects
    // and the sky, and the kept ones follow in the order they had.
    EXPECT_EQ(uuids_of(*merged.find("objects")),
              (std::vector<std::string>{"dravon-track1-level", "dravon-track1-instances", "dravon-track1-objects",
                                        "dravon-track1-car", "dravon-track1-skybox", "user-lamp", "?"}));
    EXPECT_EQ(uuids_of(*merged.find("cameras")), std::vector<std::string>{"user-camera"});
    EXPECT_EQ(uuids_of(*merged.find("lights")), std::vector<std::string>{"user-sun"});
    // Still the two entries from the edit; the new controller was not added beside the kept one.
    EXPECT_EQ(merged.find("controller")->as_array()->size(), 2u);
    EXPECT_EQ(*merged.find("custom"), json::Value("kept"));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  vehicle controller: set up in the editor - kept"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  camera: the scene has its own - none added"), lines.end());
    // The 4 are the objects of the first run: level, instances, objects and skybox. The car is new
    // and replaces nothing. The 2 are the lamp and the object without a uuid.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "  replaced the 4 converter objects, kept 2 other objects and everything else (cameras, "
                        "lights, ...)"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  track1.scene is already in game.project - not changed"),
              lines.end());
}

TEST_F(SceneFixture, TheStartCarsControllerIsReplacedUnlessSetUpInTheEditor) {
    // A frame of null counts as not set up, unlike the 1 in the test before, so this entry may be
    // replaced. The file holds nothing but controllers, and that must be enough for a scene to
    // merge into.
    write_file(dir / "project/track1.scene", R"({"controller": [
        {"type": "VehicleController", "node": "dravon-track1-car", "frame": null, "old": true},
        {"type": "VehicleController", "node": "other-car"}]})");
    LevelScene input = level();
    StartCarEntry car;
    car.object = json::Object{{"uuid", "dravon-track1-car"}};
    car.controller = json::Value(json::Object{{"type", "VehicleController"}, {"node", "dravon-track1-car"}, {"new", true}});
    input.start_car = car;
    write(std::move(input));
    const json::Value document = scene();
    const auto& controllers = *document.as_object()->find("controller")->as_array();
    ASSERT_EQ(controllers.size(), 2u);
    // The controller of the other car stays, and the new one is appended after it rather than put
    // in the old one's place.
    EXPECT_EQ(*controllers[0].as_object()->find("node"), json::Value("other-car"));
    EXPECT_NE(controllers[1].as_object()->find("new"), nullptr);
}

// Every sound an object's extras name reaches the scene sound list (laser and
// moving-object loops too, but no flag or distance), and the opponents' engine
// loops come from the settings.
TEST_F(SceneFixture, TheSoundListHoldsEveryObjectSoundAndTheConfiguredOpponentEngines) {
    // Names one engine loop only, so that a second one can be left out below.
    settings.opponent_engine_sounds = {"engine_diesel"};
    LevelScene input = level();
    // The first three objects name four sounds: birds, hum, siren and creak. The flag, the
    // distance and the number under dravon_sounds share the key's beginning but are no sound
    // names.
    input.objects = json::Array{
        json::Object{{"name", "emitter"},
                     {"extras", json::Object{{"dravon_sound", "birds"}, {"dravon_sound_random", true},
                                             {"dravon_sound_min_distance", 1.0}}}},
        json::Object{{"name", "laser"},
                     {"extras", json::Object{{"dravon_sound_loop", "hum"}, {"dravon_sound_alarm", "siren"}}}},
        json::Object{{"name", "mill"}, {"extras", json::Object{{"dravon_sound_creak", "creak"}, {"dravon_sounds", 3}}}},
        json::Object{{"name", "plain"}, {"extras", json::Object{{"dravon_param", "hum"}}}}};
    StartCarEntry car;
    car.object = json::Object{{"uuid", "dravon-track1-car"}};
    car.controller = json::Value(json::Object{{"type", "VehicleController"}, {"node", "dravon-track1-car"}});
    // The car's name is also the name of its engine sound, which is how engine_own gets into the
    // expected list.
    car.name = "engine_own";
    input.start_car = car;
    // Sorted by name, because the list is compared in order. The names that neither an object, the
    // car nor the setting gives, such as countdown and scrape, are added by the converter itself.
    const std::vector<std::string> expected = {"birds",       "countdown", "creak", "engine_diesel", "engine_own",
                                               "hit1",        "hit2",      "hum",   "pickgen",       "pickup",
                                               "scrape",      "siren",     "skid_normal"};
    // Only converted sounds are listed, so each expected one needs its file; the content is not
    // looked at here.
    for (const std::string& name : expected) write_file(sounds::sound_file_path(settings.assets_dir, name), "RIFF");
    // This file exists too, but nothing names it, so a file alone must not bring a sound into the
    // list.
    write_file(sounds::sound_file_path(settings.assets_dir, "engine_petrol"), "RIFF");

    const auto lines = write(std::move(input));
    const json::Value document = scene();
    std::vector<std::string> names;
    for (const auto& entry : *document.as_object()->find("sounds")->as_array()) {
        const std::string* uuid = entry.as_object()->find("uuid")->as_string();
        // Leaves out the music entries, whose uuids start with dravon-music-.
        if (uuid->starts_with("dravon-sound-")) names.push_back(*entry.as_object()->find("name")->as_string());
    }
    EXPECT_EQ(names, expected);
    // Counts the four names from the objects; the car's, the opponents' and the converter's own
    // sounds are not part of the number.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "  sounds: 4 of the 3D sound objects and moving objects in the scene sound list"),
              lines.end());
}

TEST_F(SceneFixture, AnExistingFileThatCannotBeUsedIsNotTouched) {
    // Valid JSON that is no object, broken JSON, and an object with the same key twice. The last
    // could lose a value if it were read and written back, so it is refused as well.
    for (const std::string content : {"[]", "{ broken", "{\"a\": 1, \"a\": 2}"}) {
        write_file(dir / "project/track1.scene", content);
        tavik::Status status;
        write(level(), &status);
        ASSERT_FALSE(status.ok()) << content;
        EXPECT_TRUE(status.error().to_string().starts_with((dir / "project/track1.scene").string() + " is no "))
            << status.error().to_string();
        EXPECT_EQ(read_file(dir / "project/track1.scene"), content);
    }
    // The project file is still as SetUp wrote it, so a scene is not entered there when its own
    // file could not be written.
    EXPECT_EQ(read_file(dir / "project/game.project"), R"({"scenes": []})");

    // A path that exists but cannot be read as a file is no new scene either.
    std::filesystem::remove(dir / "project/track1.scene");
    // The inner folder makes the directory non-empty, so a plain remove cannot clear it away, and
    // its survival shows that nothing was replaced.
    std::filesystem::create_directories(dir / "project/track1.scene/inside");
    tavik::Status status;
    write(level(), &status);
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "project/track1.scene/inside"));
}

TEST_F(SceneFixture, CollisionModelFrontendSoundsAndProjectOff) {
    settings.add_to_project = false;
    LevelScene input = level("FrontEnd");
    // A separate collision model becomes the second object, right after the level. The level
    // model's own collision is then switched off, so the two do not collide on top of each other.
    input.collision_model = settings.level_dir("frontend") / "frontend_collision.glb";
    const auto lines = write(std::move(input));
    const json::Value document = scene("frontend");
    const auto& objects = *document.as_object()->find("objects")->as_array();
    EXPECT_EQ(*objects[1].as_object()->find("uuid"), json::Value("dravon-frontend-collision"));
    EXPECT_EQ(objects[0].as_object()->find("options")->as_object()->find("settings")->as_object()->find("collision")->as_bool(),
              false);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.starts_with("  sounds: the menu and the clockwork cars (menunext, menuprev, ");
    }));
    // With the setting off this closes the report, so the user is told why the project did not
    // change.
    EXPECT_EQ(lines.back(), "  not added to the .project (off)");
    EXPECT_EQ(read_file(dir / "project/game.project"), R"({"scenes": []})");
}

// The keys of `object` that the engine's record R does not know: a misspelt
// key with a default would otherwise be skipped without a word.
template <typename R>
std::vector<std::string> keys_unknown_to(const json::Value& object) {
    // The null pointer only carries the type R, by which the right record_form overload is chosen.
    const auto& form = record_form(static_cast<const R*>(nullptr));
    std::vector<std::string> unknown;
    // Looks at one level of keys only. Nested records have forms of their own and need a call
    // each, as in add_unknown_object_keys.
    for (const auto& member : *object.as_object()) {
        const bool known = std::any_of(form.fields().begin(), form.fields().end(),
                                       [&](const auto& field) { return field.key() == member.key; });
        // The record's name goes in front, so that a failure shows which record has the key.
        if (!known) unknown.push_back(form.name() + "." + member.key);
    }
    return unknown;
}

// Checks an object, its options and their settings each against its own record, then does the same
// for the children. Without the recursion a misspelt key inside a group would go unnoticed. The
// results gather in one list that the caller passes through all calls.
void add_unknown_object_keys(const json::Value& object, std::vector<std::string>& unknown) {
    for (auto& key : keys_unknown_to<tavik::SceneObject>(object)) unknown.push_back(key);
    const json::Object& o = *object.as_object();
    if (const json::Value* options = o.find("options")) {
        for (auto& key : keys_unknown_to<tavik::SceneObjectOptions>(*options)) unknown.push_back(key);
        if (const json::Value* settings = options->as_object()->find("settings")) {
            for (auto& key : keys_unknown_to<tavik::NodeSettings>(*settings)) unknown.push_back(key);
        }
    }
    if (const json::Value* children = o.find("objects")) {
        for (const json::Value& child : *children->as_array()) add_unknown_object_keys(child, unknown);
    }
}

TEST_F(SceneFixture, EveryRecordTheConverterWritesReadsBackThroughTheEngine) {
    // The front end is used because with a collision model and the menu sounds its scene holds
    // more kinds of record than a plain level.
    LevelScene input = level("FrontEnd");
    input.collision_model = settings.level_dir("frontend") / "frontend_collision.glb";
    input.instances = json::Array{};
    input.objects = json::Array{};
    input.sky = json::Array{};
    // The menu sounds exist once the sounds are converted: the scene then lists them.
    for (const std::string& line : write(input)) {
        // The trailing space matters: it lets the lines for single sounds through but not the
        // summary that starts with sounds and a colon.
        if (!line.starts_with("  sound ")) continue;
        // The prefix is 8 characters long, and the name runs from there to the colon.
        const std::string name = line.substr(8, line.find(':') - 8);
        write_file(settings.assets_dir / "sounds" / (name + ".wav"), "RIFF");
    }
    // The second run finds the files just made and lists the sounds the first run could only
    // report, so the sound records are checked as well.
    write(std::move(input));
    const std::string text = read_file(dir / "project/frontend.scene");

    auto file = tavik::SceneFile::from_json(text);
    ASSERT_TRUE(file.ok()) << file.error().message();
    ASSERT_TRUE(file->physics.has_value());
    EXPECT_EQ(file->physics->max_substeps, 8u);
    EXPECT_TRUE(file->physics->smooth_mesh_edges);
    EXPECT_FALSE(file->physics->freeze_resting);
    // Level, collision model and the two empty groups; an empty sky adds nothing.
    ASSERT_EQ(file->objects.size(), 4u);
    // The collision model takes part in the physics but is neither seen, picked nor met by the
    // camera.
    const tavik::NodeSettings& collision = file->objects[1].options.settings;
    EXPECT_FALSE(collision.visible);
    EXPECT_FALSE(collision.pickable);
    EXPECT_TRUE(collision.collision);
    EXPECT_FALSE(collision.camera_collision);
    EXPECT_FALSE(file->objects[0].options.settings.collision);
    EXPECT_GT(file->sounds.size(), 5u);

    ASSERT_EQ(file->lights.size(), 2u);
    // The scene file holds lights and cameras as raw records, so each has to go through its own
    // reader before the values can be checked.
    auto sun = tavik::scene_records::read_light(file->lights[0]);
    ASSERT_TRUE(sun.ok()) << sun.error().message();
    EXPECT_TRUE(sun->cast_shadow);
    EXPECT_FLOAT_EQ(sun->shadow_strength, 0.7f);
    // The sky's light reaches what the sun does not, from above more than from below.
    auto sky = tavik::scene_records::read_light(file->lights[1]);
    ASSERT_TRUE(sky.ok()) << sky.error().message();
    EXPECT_EQ(sky->light_type, tavik::LightType::Hemispheric);
    EXPECT_FALSE(sky->cast_shadow);
    EXPECT_GT(sky->color.b * sky->intensity, 0.2f);
    EXPECT_GT(sky->color.g, sky->ground_color.g);
    ASSERT_EQ(file->cameras.size(), 1u);
    auto camera = tavik::scene_records::read_camera(file->cameras[0]);
    ASSERT_TRUE(camera.ok()) << camera.error().message();
    EXPECT_TRUE(camera->controller.has_value());

    // Parsed again as plain JSON, because the records read above no longer show a key the engine
    // passed over.
    const json::Value document = json::parse(text).value();
    const json::Object& top = *document.as_object();
    std::vector<std::string> unknown = keys_unknown_to<tavik::SceneFile>(document);
    for (const json::Value& object : *top.find("objects")->as_array()) add_unknown_object_keys(object, unknown);
    for (auto& key : keys_unknown_to<tavik::PhysicsWorldSettings>(*top.find("physics"))) unknown.push_back(key);
    for (const json::Value& light : *top.find("lights")->as_array())
        for (auto& key : keys_unknown_to<tavik::Light>(light)) unknown.push_back(key);
    for (auto& key : keys_unknown_to<tavik::scene_records::CameraRecord>(top.find("cameras")->as_array()->at(0))) {
        unknown.push_back(key);
    }
    for (const json::Value& sound : *top.find("sounds")->as_array()) {
        for (auto& key : keys_unknown_to<tavik::SceneSound>(sound)) unknown.push_back(key);
    }
    // Compared with an empty list instead of checking the size, so a failure prints every unknown
    // key at once.
    EXPECT_EQ(unknown, std::vector<std::string>{});
}

TEST_F(SceneFixture, ANumberThatIsNotFiniteIsWrittenAsZeroAndReported) {
    // Gravity is multiplied by the scale, so an infinite scale gives a number JSON cannot express.
    settings.scale = std::numeric_limits<float>::infinity();
    LevelScene input = level();
    input.instances = json::Array{};
    // With no sound objects there is no warning about birds, which would upset the count of one
    // below.
    input.objects = json::Array{};
    input.sky = json::Array{};
    // Uses its own reporter instead of the fixture's write, since the kind of message and the
    // number of warnings are needed, not only the texts.
    auto [reporter, receiver] = make_reporter();
    ASSERT_TRUE(write_scene(std::move(input), settings, reporter).ok());
    const auto path = dir / "project/track1.scene";
    EXPECT_EQ(testing::texts_of(drain(receiver), MessageKind::Warning).back(),
              "  " + path.string() + ": physics.gravity[1] is not a finite number - written as 0");
    EXPECT_EQ(reporter.warnings(), 1u);
    // No null where a number belongs: the engine reads the scene.
    const std::string text = read_file(path);
    // All three components are written as 0.0, and the check includes line breaks and indentation,
    // so it also depends on the writer's layout.
    EXPECT_NE(text.find("\"gravity\": [\n      0.0,\n      0.0,\n      0.0\n    ]"), std::string::npos) << text;
    auto read = tavik::SceneFile::from_json(text);
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(read->physics->gravity, glm::vec3(0.0f));
}

TEST(LevelMusic, TrackRangesOldEntriesAndOnlyTheTracksWritten) {
    struct Case {
        // A json::Value, so that a case can hold a float: a start of 1.0 is no whole number and
        // counts as no range at all.
        json::Value start;
        json::Value end;
        std::vector<std::string> names;
        std::string line;
    };
    // Every track but track05 and track09 was written by the music step: a scene naming a
    // missing one would log an error at every load.
    const std::vector<std::string> written = {"track02", "track03", "track04", "track06", "track07", "track08",
                                              "track10", "track11", "track12", "track13", "track14", "track15"};
    // Track n of the range stands for file n + 2, so 1 gives track03. The result is limited to
    // track02 to track15: -4 to 20 would be -2 to 22 and is cut at both ends, while 14 to 20
    // starts at 16 and leaves nothing. A start above the end counts as no range. The range 2 to 4
    // covers track05 as well, which has no file and drops out.
    const Case cases[] = {
        {-4, 20, written, "  music: REDBOOK -4 20 -> track02, track03, track04, track06, track07, track08, "
                          "track10, track11, track12, track13, track14, track15"},
        {5, 3, {}, "  music: no REDBOOK in the .inf"},
        {14, 20, {}, "  music: REDBOOK 14 20 -> "},
        {1.0, 2, {}, "  music: no REDBOOK in the .inf"},
        {1, 1, {"track03"}, "  music: REDBOOK 1 1 -> track03"},
        {2, 4, {"track04", "track06"}, "  music: REDBOOK 2 4 -> track04, track06"},
        {3, 3, {}, "  music: REDBOOK 3 3 -> "},
    };
    const auto dir = scratch_dir();
    const auto settings = ConvertSettings::from_game(dir / "game", dir / "project");
    for (const std::string& name : written) write_file(settings.assets_dir / "music" / (name + ".ogg"), "ogg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The old music entry has to disappear in every case, whatever the range. The user's entry
        // must stay and moves to the front, ahead of the new tracks.
        json::Object scene{{"sounds", json::Array{json::Object{{"uuid", "dravon-music-track09"}},
                                                  json::Object{{"uuid", "user-sound"}}}}};
        auto [reporter, receiver] = make_reporter();
        music::level_music_sounds(scene, settings, json::Object{{"music_track_start", c.start}, {"music_track_end", c.end}},
                                  reporter);
        EXPECT_EQ(texts(drain(receiver)), std::vector<std::string>{c.line});
        const auto& sounds = *scene.find("sounds")->as_array();
        EXPECT_EQ(*sounds[0].as_object()->find("uuid"), json::Value("user-sound"));
        // Stops the case before the loop can index past the end.
        ASSERT_EQ(sounds.size(), 1 + c.names.size());
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            const std::string& name = c.names[i];
            // Compares whole objects, so an extra or missing key fails as well as a wrong value.
            EXPECT_EQ(sounds[1 + i], (json::Value(json::Object{{"name", name},
                                                               {"source", "assets/music/" + name + ".ogg"},
                                                               {"uuid", "dravon-music-" + name}})));
        }
    }
    // With no range given, the old entry goes and nothing follows it. The emptied list is then
    // removed together with its key.
    json::Object only_music{{"sounds", json::Array{json::Object{{"uuid", "dravon-music-track02"}}}}};
    auto [reporter, receiver] = make_reporter();
    music::level_music_sounds(only_music, settings, json::Object{}, reporter);
    EXPECT_EQ(only_music.find("sounds"), nullptr);
}

}  // namespace
}  // namespace dravon_converter
