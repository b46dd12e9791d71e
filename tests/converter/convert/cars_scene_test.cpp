// The showroom scene: cars in rows of six on the floor, merged into cars.scene.
#include <gtest/gtest.h>

#include "convert/car.hpp"
#include "convert/converter.hpp"
#include "convert/scene_sounds.hpp"
#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"
#include "helper/json/file.hpp"
#include "helper/json/parse.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/sound.hpp"

namespace dravon_converter {
namespace {

namespace json = tavik::json;

// Builds ConvertedCar values by hand, so the scene can be tested without converting a model. The
// tests pass them to Converter::cars_scene through run, then read cars.scene back from the project
// folder and compare its objects, cameras, lights and report lines. Tests that call run more than
// once rely on the file the earlier call left behind, since merging with an existing scene is part
// of what is checked. The last test stands apart: it feeds the generated sound components to the
// engine's own reader.
ConvertedCar car(const std::string& key, float ground, std::optional<std::int64_t> car_class = std::nullopt) {
    return ConvertedCar{car_class, key, "Name " + key, std::filesystem::path("/nowhere") / (key + ".glb"), ground};
}

class CarsScene : public ::testing::Test {
protected:
    std::filesystem::path dir = testing::scratch_dir();
    // Built by a lambda that runs at once, because one flag has to change after from_game has
    // filled in the rest. It reads dir, so dir must stay declared above it.
    ConvertSettings settings = [this] {
        ConvertSettings s = ConvertSettings::from_game(dir / "game", dir / "project");
        s.add_to_project = false;
        return s;
    }();
    std::vector<ReportMessage> messages;

    // May be called repeatedly in one test. Each call replaces messages, so later checks see only
    // the report of the last run, including one that failed.
    tavik::Status run(const std::vector<ConvertedCar>& cars) {
        auto [reporter, receiver] = make_reporter();
        auto status = Converter::cars_scene(settings, cars, reporter);
        messages = testing::drain(receiver);
        return status;
    }
    // Returns a fresh copy of what is on disk. Callers keep it in a variable while they use the
    // pointers from objects.
    json::Object scene() const { return *json::read_file(settings.project_dir / "cars.scene")->as_object(); }
    // The pointers lead into the scene passed in and are valid only as long as that scene lives.
    static std::vector<const json::Object*> objects(const json::Object& scene) {
        std::vector<const json::Object*> out;
        for (const auto& o : *scene.find("objects")->as_array()) out.push_back(o.as_object());
        return out;
    }
    static std::vector<double> position(const json::Object& object) {
        std::vector<double> out;
        for (const auto& v : *object.find("position")->as_array()) out.push_back(*v.as_f64());
        return out;
    }
    // Writes raw text, so a test can also put down a scene that is not valid json.
    void write_scene(const std::string& text) const { testing::write_file(settings.project_dir / "cars.scene", text); }
};

TEST_F(CarsScene, CarsStandInRowsOfSixByKeyOnTheFloor) {
    std::vector<ConvertedCar> cars;
    // The keys arrive unsorted and the scene must sort them. Seven cars are one more than a row
    // holds, so g starts the second row.
    for (const char* key : {"g", "b", "a", "c", "e", "f", "d"}) cars.push_back(car(key, 0.25f));
    ASSERT_TRUE(run(cars).ok());
    const auto document = scene();
    EXPECT_EQ(*document.find("name")->as_string(), "cars");
    const auto list = objects(document);
    ASSERT_EQ(list.size(), 8u);  // seven cars, then the floor
    EXPECT_EQ(*list[0]->find("uuid")->as_string(), "dravon-car-a");
    // The car's ground offset becomes its height, so its lowest point rests on the floor at y = 0.
    EXPECT_EQ(position(*list[0]), (std::vector<double>{0.0, double(0.25f), 0.0}));
    // Cars in a row stand 1.6 m apart. The expected numbers are widened from float, as the exact
    // comparison needs.
    EXPECT_EQ(position(*list[1]), (std::vector<double>{double(1.6f), double(0.25f), 0.0}));
    EXPECT_EQ(*list[6]->find("uuid")->as_string(), "dravon-car-g");
    // Index 6 is row 1, column 0: x returns to 0 and z moves on by one row of 2.4 m.
    EXPECT_EQ(position(*list[6]), (std::vector<double>{0.0, double(0.25f), double(2.4f)}));
    EXPECT_EQ(*list[7]->find("uuid")->as_string(), "dravon-cars-floor");
    EXPECT_EQ(*list[0]->find("source")->as_string(), "/nowhere/a.glb");

    // Each car carries its three sound components; no class means the electric engine.
    const auto& components = *list[0]->find("components")->as_array();
    ASSERT_EQ(components.size(), 3u);
    EXPECT_EQ(*components[0].as_object()->find("sound_source")->as_string(), "dravon-sound-engine_electric");
    // Sound uuids are built from the car's uuid, so they are the same in each run and differ
    // between cars.
    EXPECT_EQ(*components[0].as_object()->find("base")->as_object()->find("uuid")->as_string(), "dravon-car-a-sound-engine");
    EXPECT_EQ(*components[1].as_object()->find("sound_source")->as_string(), "dravon-sound-skid_normal");

    // The camera looks at the middle of the first row; the sun is added.
    const auto& camera = *document.find("cameras")->as_array()->at(0).as_object();
    // Checks that the converter adds its own camera when the scene has none; the merge test below
    // covers a scene with a user camera.
    EXPECT_EQ(*camera.find("uuid")->as_string(), "dravon-cars-camera");
    EXPECT_EQ(*document.find("lights")->as_array()->at(0).as_object()->find("uuid")->as_string(), "dravon-cars-sun");

    const auto infos = testing::texts_of(messages, MessageKind::Info);
    EXPECT_NE(std::find(infos.begin(), infos.end(), "  floor: 240 m grid (lines every 0.25 m, thick every m)"), infos.end());
    EXPECT_NE(std::find(infos.begin(), infos.end(),
                        "  7 cars in rows of 6 (this run: 7), 0 other objects kept · tags dravon_car + id"),
              infos.end());
    EXPECT_TRUE(std::filesystem::exists(settings.assets_dir / "cars" / "showroom_floor.glb"));
}

TEST_F(CarsScene, ASecondRunMergesByUuidAndKeepsTheUsersObjects) {
    ASSERT_TRUE(run({car("a", 0.1f), car("b", 0.2f), car("c", 0.3f)}).ok());
    // The user renames car a, adds objects, a camera and a point light.
    json::Object edited = scene();
    // A copy of the list, edited and then set back as a whole. Index 0 is car a, because the cars
    // come first and in key order.
    json::Array list = *edited.find("objects")->as_array();
    list[0].as_object()->set("name", "Alpha");
    // Close to the converter's prefix but without the final dash, so it counts as the user's
    // object and has to survive.
    list.push_back(json::Object{{"uuid", "dravon-car"}, {"name", "mine"}});
    // Carries the full prefix but nothing else that would identify a car, so the next run drops
    // it.
    list.push_back(json::Object{{"uuid", "dravon-car-nameless"}});
    edited.set("objects", std::move(list));
    // Once the user has a camera, the converter's own is removed from the list instead of standing
    // beside it.
    edited.set("cameras", json::Array{json::Object{{"uuid", "user-camera"}}, json::Object{{"uuid", "dravon-cars-camera"}}});
    edited.set("lights", json::Array{json::Object{{"uuid", "lamp"}, {"light_type", "Point"}}});
    ASSERT_TRUE(json::write_file(settings.project_dir / "cars.scene", json::Value(edited)).ok());

    // Only b is converted this time, with a new height and class. Cars a and c must be taken over
    // from the file.
    ASSERT_TRUE(run({car("b", 0.5f, 2)}).ok());
    const auto document = scene();
    const auto list2 = objects(document);
    std::vector<std::string> uuids;
    for (const auto* o : list2) uuids.push_back(*o->find("uuid")->as_string());
    // The renamed car is still one car; the nameless converter object goes; the user's stays.
    EXPECT_EQ(uuids, (std::vector<std::string>{"dravon-car-a", "dravon-car-b", "dravon-car-c", "dravon-cars-floor",
                                               "dravon-car"}));
    // The name typed by the user wins over the generated one, and a keeps its old height because
    // it was not part of this run.
    EXPECT_EQ(*list2[0]->find("name")->as_string(), "Alpha");
    EXPECT_EQ(position(*list2[0])[1], double(0.1f));
    EXPECT_EQ(position(*list2[1])[1], double(0.5f));
    // Car c keeps the third place, 2 × 1.6 = 3.2 m, though the run knew only b: places are given
    // over the merged list, not over the new cars.
    EXPECT_EQ(position(*list2[2]), (std::vector<double>{double(3.2f), double(0.3f), 0.0}));
    // Class 2 selects the petrol engine, where a car without a class got the electric one.
    EXPECT_EQ(*list2[1]->find("components")->as_array()->at(0).as_object()->find("sound_source")->as_string(),
              "dravon-sound-engine_petrol");
    const auto& cameras = *document.find("cameras")->as_array();
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(*cameras[0].as_object()->find("uuid")->as_string(), "user-camera");
    EXPECT_EQ(document.find("lights")->as_array()->size(), 3u);  // a point light is no sun: the sun and sky join it
    const auto infos = testing::texts_of(messages, MessageKind::Info);
    // Three cars stand in the scene but only one came from this run; the single other object is
    // the user's, with the floor not counted.
    EXPECT_NE(std::find(infos.begin(), infos.end(),
                        "  3 cars in rows of 6 (this run: 1), 1 other objects kept · tags dravon_car + id"),
              infos.end());
}

// The showroom borrows the first sky the game holds, a box round the floor,
// and a second run replaces it rather than adding another.
TEST_F(CarsScene, TheShowroomStandsInsideASkyOfTheGame) {
    ASSERT_TRUE(run({car("a", 0.0f)}).ok());
    EXPECT_EQ(objects(scene()).size(), 2u) << "no sky without sky bitmaps";  // the count reads no pointer

    // Four pixels of one colour, enough for a 2 × 2 bitmap.
    const std::vector<std::array<std::uint8_t, 3>> pixels(4, {40, 90, 200});
    // All six faces of the box are written, in a level folder whose name the report later gives as
    // the sky set.
    for (const char* face : {"sky_ft", "sky_bk", "sky_lt", "sky_rt", "sky_tp", "sky_bt"})
        testing::bmp_file(2, 2, pixels).write(settings.game_dir / "levels" / "garden" / (std::string(face) + ".bmp"));
    // The second pass meets a scene that already holds a sky box and has to end with the same four
    // objects.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(run({car("a", 0.0f), car("b", 0.0f)}).ok());
        const auto document = scene();
        const auto list = objects(document);
        std::vector<std::string> uuids;
        for (const json::Object* o : list) {
            const json::Value* uuid = o->find("uuid");
            // A missing uuid becomes an empty string, so it shows up as a difference in the list
            // below instead of a null pointer being read.
            uuids.push_back(uuid != nullptr && uuid->as_string() != nullptr ? *uuid->as_string() : "");
        }
        EXPECT_EQ(uuids, (std::vector<std::string>{"dravon-car-a", "dravon-car-b", "dravon-cars-floor", "dravon-cars-skybox"}));
        ASSERT_EQ(list.size(), 4u);
        // The sky box is stored with a path relative to the project, while the cars above keep the
        // absolute path they were given.
        EXPECT_EQ(*list[3]->find("source")->as_string(), "assets/cars/skybox.glb");
        EXPECT_TRUE(std::filesystem::exists(settings.assets_dir / "cars" / "skybox.glb"));
    }
    const auto infos = testing::texts_of(messages, MessageKind::Info);
    // The centre is midway between the two cars: one at x = 0, one at 1.6, so 0.8.
    EXPECT_NE(std::find(infos.begin(), infos.end(), "  sky set garden · box 240 m around the level center (0.8, 0.0, 0.0)"),
              infos.end());
}

TEST_F(CarsScene, AUsersSunWinsAndABrokenSceneIsNotTouched) {
    // A directional light counts as a sun, so neither the converter's sun nor its sky light is
    // added. The objects entry is a number on purpose.
    write_scene(R"({"name": "show", "lights": [{"uuid": "s", "light_type": "Directional"}], "objects": 5})");
    ASSERT_TRUE(run({car("a", 0.0f)}).ok());
    const auto document = scene();
    // An existing scene keeps its own name; cars is only used for a new one.
    EXPECT_EQ(*document.find("name")->as_string(), "show");
    EXPECT_EQ(document.find("lights")->as_array()->size(), 1u);
    EXPECT_EQ(objects(document).size(), 2u);  // the non-array "objects" is dropped

    // Valid json, but an array at the top, so there is nothing to merge into and the run has to
    // fail.
    write_scene("[1, 2]");
    const auto status = run({car("a", 0.0f)});
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().to_string().find("cars.scene is no json object - not touched"), std::string::npos);
    // The file must be left exactly as it was, character for character, after the refusal.
    EXPECT_EQ(testing::read_file(settings.project_dir / "cars.scene"), "[1, 2]");
    // Text that does not parse is refused as well, with a different message from the one for a
    // non-object.
    write_scene("{broken");
    const auto invalid = run({car("a", 0.0f)});
    ASSERT_FALSE(invalid.ok());
    EXPECT_NE(invalid.error().to_string().find("cars.scene is no valid scene - not touched"), std::string::npos);
}

}  // namespace
}  // namespace dravon_converter

namespace dravon_converter {
namespace {

// The engine reads the car's sound components as the Sound components they stand for.
TEST(CarSoundSources, TheEngineReadsThemAsSoundComponents) {
    // With an engine given there are three components, and the engine comes first; the checks
    // below rely on that position.
    const auto components = sounds::car_sound_sources("dravon-car-a", "engine_petrol");
    ASSERT_EQ(components.size(), 3u);
    // Without an engine only that component is left out; the other two are still created.
    const auto without_engine = sounds::car_sound_sources("dravon-car-a", std::nullopt);
    ASSERT_EQ(without_engine.size(), 2u);
    for (const auto& component : components) {
        // The reader has to accept all three, so a field name or type that changes on one side
        // alone fails here.
        auto read = tavik::component_json::read_component(tavik::json::Cursor(component));
        ASSERT_TRUE(read.ok()) << read.error().to_string();
    }
    auto engine = tavik::component_json::read_component(tavik::json::Cursor(components[0]));
    ASSERT_TRUE(engine.ok());
    // Keep this lock while sound is in use: the pointer below refers to the component it guards.
    auto lock = engine->read();
    // Gives null when the component is of another type, which the assertion below turns into a
    // failure before anything is read from it.
    const auto* sound = tavik::component::as<tavik::Sound>(*lock);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->base().uuid, "dravon-car-a-sound-engine");
    EXPECT_EQ(sound->name(), "Engine");
    EXPECT_TRUE(sound->data.looped);
    EXPECT_FLOAT_EQ(sound->data.volume, 0.7f);
    EXPECT_EQ(*sound->sound_source.id_text(), "dravon-sound-engine_petrol");
}

}  // namespace
}  // namespace dravon_converter
