// The start car of a level: on the floor below STARTPOS, with its grid.
#include "convert/start_car.hpp"

#include <gtest/gtest.h>

#include "convert/converter.hpp"
#include "convert/scene_blocks.hpp"
#include "converter/convert/car_fixture.hpp"
#include "core/extras_keys.hpp"
#include "helper/json/parse.hpp"

namespace dravon_converter {
namespace {

namespace json = tavik::json;

// A floor at legacy height 0 (engine y 0) over ±10000 units.
reader::CollisionFile flat_floor() {
    reader::CollisionPolygon p;
    p.flags = reader::collision_flags::quad;
    p.plane = {{0, -1, 0}, 0};
    // The four side planes bound the square: a point is inside where normal * point + distance is
    // not above 0. For the first, x - 10000 <= 0 keeps x up to 10000; the third, -x - 10000 <= 0,
    // keeps it from -10000 on.
    p.edges = {{{{1, 0, 0}, -10000}, {{0, 0, 1}, -10000}, {{-1, 0, 0}, -10000}, {{0, 0, -1}, -10000}}};
    p.bbox_min = {-10000, -1, -10000};
    p.bbox_max = {10000, 1, 10000};
    reader::CollisionFile file;
    file.polygons = {p};
    return file;
}

json::Object start_at(float x, float y, float z, std::optional<float> heading = std::nullopt) {
    json::Object info{{"start_pos_x", x}, {"start_pos_y", y}, {"start_pos_z", z}};
    // Without a heading the key is left out altogether, which the conversion has to treat as
    // heading 0.
    if (heading) info.set("start_rot_y", *heading);
    return info;
}

// Expects an array of numbers: neither the array nor its elements are checked before they are
// dereferenced.
std::vector<double> numbers(const json::Value& array) {
    std::vector<double> out;
    for (const auto& v : *array.as_array()) out.push_back(*v.as_f64());
    return out;
}

// Gives each test its own scratch folder, settings and message list. Members are initialised in
// the order they are declared, so `dir` has to stay above `settings`, which is built from it.
class StartCar : public ::testing::Test {
protected:
    std::filesystem::path dir = testing::scratch_dir();
    ConvertSettings settings = ConvertSettings::from_game(dir / "game", dir / "project");
    std::vector<ReportMessage> messages;

    // Converts the start car for one level and keeps the messages of this call alone, replacing
    // those of the call before. A null `collision` stands for a level without a floor to look for.
    // The level name has a capital on purpose: the uuid is expected in lower case.
    std::optional<StartCarEntry> run(const json::Object& info, const reader::CollisionFile* collision) {
        auto [reporter, receiver] = make_reporter();
        auto entry = convert_start_car(settings, "Track1", info, collision, reporter);
        messages = testing::drain(receiver);
        return entry;
    }
    std::vector<std::string> lines(MessageKind kind) const { return testing::texts_of(messages, kind); }
};

// The start car points at the glb the car conversion wrote, whatever the
// letter case of the setting.
TEST_F(StartCar, StandsOnTheFloorAndPointsAtTheConvertedCar) {
    // The order matters: the car's files must exist before convert_car, and the glb must be
    // written before run() looks for it, or the check for no warnings below fails.
    testing::write_rocket_car(settings.game_dir);
    const auto car = Converter::convert_car(settings, "Rocket", make_reporter().first);
    ASSERT_TRUE(car.ok());
    settings.start_car = "ROCKET";
    const reader::CollisionFile floor = flat_floor();
    // STARTPOS is 0.3 m above the floor, but the car ends at 0.2 m: its height comes from the
    // floor and the wheels, and the 0.3 shows up just in the message.
    const auto entry = run(start_at(1.0f, 0.3f, -2.0f), &floor);
    ASSERT_TRUE(entry.has_value());
    const auto& object = *entry->object.as_object();
    EXPECT_EQ(*object.find("source")->as_string(), scene::project_relative_path(settings.project_dir, car->glb_path));
    EXPECT_EQ(*object.find("uuid")->as_string(), "dravon-track1-car");
    EXPECT_EQ(*object.find("name")->as_string(), "rocket");
    const auto& tags = *object.find("tags")->as_array();
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(*tags[1].as_string(), "rocket");
    EXPECT_EQ(*tags[2].as_string(), dravon_extras::start_car);
    // Wheels reach 0.15 m below the origin: the car stands 0.2 m above the floor.
    const auto position = numbers(*object.find("position"));
    EXPECT_FLOAT_EQ(static_cast<float>(position[1]), 0.15f + 0.05f);
    EXPECT_EQ(entry->name, "engine_petrol");  // Class 2
    // The controller finds its car through this name, so it has to equal the object's uuid checked
    // above.
    EXPECT_EQ(*entry->controller->as_object()->find("node")->as_string(), "dravon-track1-car");
    EXPECT_TRUE(lines(MessageKind::Warning).empty()) << ::testing::PrintToString(lines(MessageKind::Warning));
    const auto infos = lines(MessageKind::Info);
    EXPECT_EQ(infos[0], "  start car: floor 0.300 m below STARTPOS");
    EXPECT_EQ(infos[1], "  start grid: 12 slots, 1.2 m apart, ±1.00 m to the side + 30 for the clockwork battle");

    // Heading 0: slot 0 one metre to the left, slot 1 one to the right and 1.2 m along +z,
    // clockwork slot 5 starts the second row.
    auto grid = json::parse(*object.find("extras")->as_object()->find(dravon_extras::grid)->as_string());
    ASSERT_TRUE(grid.ok());
    const auto& slots = *grid->as_object()->find("slots")->as_array();
    ASSERT_EQ(slots.size(), 12u);
    // The start is (1, 0.3, -2), so slot 0 is at x = 1 - 1 = 0 and slot 1 at x = 1 + 1 = 2 and z =
    // -2 + 1.2 = -0.8. The height is the floor's, without the car's clearance. The doubles are
    // compared exactly, so the grid text must hold -0.8 itself and not the nearest float.
    EXPECT_EQ(numbers(slots[0]), (std::vector<double>{0.0, 0.0, -2.0}));
    EXPECT_EQ(numbers(slots[1]), (std::vector<double>{2.0, 0.0, -0.8}));
    const auto& clockwork = *grid->as_object()->find("clockwork")->as_array();
    ASSERT_EQ(clockwork.size(), 30u);
    // Seen from the start, this slot is 0.4 m to the left and one row of 1 m along +z.
    EXPECT_EQ(numbers(clockwork[5]), (std::vector<double>{0.6, 0.0, -1.0}));
}

TEST_F(StartCar, WithoutFloorTheCarAndTheGridStayAtStartposHeight) {
    testing::write_file(settings.game_dir / "cars" / "plain" / "parameters.txt",
                        "Name Plain\nWHEEL 0 {\n Offset1 1 2\n Radius 10\n}\nWHEEL 1 {\n IsPresent FALSE\n Radius 90\n}\n");
    settings.start_car = "plain";
    // Heading 90 is in degrees. A quarter turn about y has sin 45° in y and cos 45° in w, the last
    // element, so both are 0.7071.
    const auto entry = run(start_at(0, 1.0f, 0, 90.0f), nullptr);
    ASSERT_TRUE(entry.has_value());
    const auto& object = *entry->object.as_object();
    // Offset1 of two numbers gives the radius alone; the absent wheel does not count.
    EXPECT_FLOAT_EQ(static_cast<float>(numbers(*object.find("position"))[1]), 1.0f + 0.1f + 0.05f);
    const auto quat = numbers(*object.find("rotation_quat"));
    EXPECT_NEAR(quat[1], 0.70710677, 1e-6);
    EXPECT_NEAR(quat[3], 0.70710677, 1e-6);
    EXPECT_EQ(entry->name, "engine_electric");
    EXPECT_EQ(lines(MessageKind::Warning),
              (std::vector<std::string>{"  start car: no floor under STARTPOS in the .ncp - placed at STARTPOS",
                                        "  start car: " + (settings.assets_dir / "cars" / "plain" / "plain.glb").string() +
                                            " is not converted yet - convert the car too"}));
    // With no floor line this one comes first, and 42 is all 12 slots plus all 30 clockwork ones.
    EXPECT_EQ(lines(MessageKind::Info)[0],
              "  start grid: 12 slots, 1.2 m apart, ±1.00 m to the side + 30 for the clockwork battle - 42 without a "
              "floor below (at STARTPOS height)");
}

// On a first run the job writes the levels before the cars: a start car the
// job converts later needs no glb yet; one it does not convert still does.
TEST_F(StartCar, ACarTheJobConvertsAfterTheLevelsNeedsNoGlbYet) {
    testing::write_file(settings.game_dir / "cars" / "plain" / "parameters.txt", "Name Plain\n");
    settings.start_car = "plain";
    const std::string not_converted =
        "  start car: " + (settings.assets_dir / "cars" / "plain" / "plain.glb").string() +
        " is not converted yet - convert the car too";
    struct Case {
        std::vector<std::string> job_cars;
        bool warned;
    };
    // "Plain" in the job's list matches the setting "plain", so letter case must not count. With
    // an empty list nothing will write the glb later, and the warning stays.
    for (const Case& c : {Case{{"other", "Plain"}, false}, Case{{"other"}, true}, Case{{}, true}}) {
        SCOPED_TRACE(::testing::PrintToString(c.job_cars));
        settings.job_cars = c.job_cars;
        ASSERT_TRUE(run(start_at(0, 0, 0), nullptr).has_value());
        // The missing floor is warned about in every case too, as no collision is passed, so the
        // list is searched for the one line and not compared as a whole.
        const auto warnings = lines(MessageKind::Warning);
        EXPECT_EQ(std::find(warnings.begin(), warnings.end(), not_converted) != warnings.end(), c.warned);
    }
}

TEST_F(StartCar, NoCarIsPlacedWithoutAListedFolderOrAStartPosition) {
    testing::write_file(settings.game_dir / "Cars" / "plain" / "parameters.txt", "Name Plain\n");
    // This file does exist, so "../elsewhere" would find a car if the setting were used as a path.
    // It has to be refused because it is not the name of a folder listed under cars.
    testing::write_file(settings.game_dir / "elsewhere" / "parameters.txt", "Name Outside\n");
    struct Case {
        std::string setting;
        json::Object info;
        std::string line;
    };
    // A start height that is text, "high", counts as no STARTPOS, the same as a missing key.
    const std::vector<Case> cases = {
        {"", start_at(0, 0, 0), "  start car: none set"},
        {"../elsewhere", start_at(0, 0, 0), "  start car: cars/../elsewhere/Parameters.txt missing - no car"},
        {"plain/..", start_at(0, 0, 0), "  start car: cars/plain/../Parameters.txt missing - no car"},
        {"missing", start_at(0, 0, 0), "  start car: cars/missing/Parameters.txt missing - no car"},
        {"PLAIN", json::Object{{"start_pos_x", 0.0}, {"start_pos_z", 0.0}}, "  start car: the .inf has no STARTPOS - no car"},
        {"plain", json::Object{{"start_pos_x", 0.0}, {"start_pos_y", "high"}, {"start_pos_z", 0.0}},
         "  start car: the .inf has no STARTPOS - no car"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        settings.start_car = c.setting;
        EXPECT_FALSE(run(c.info, nullptr).has_value());
        // All messages are compared, so a refused car may give its one reason and nothing about
        // floor or grid.
        EXPECT_EQ(testing::texts(messages), std::vector<std::string>{c.line});
    }
}

}  // namespace
}  // namespace dravon_converter
