// Which keys of the vehicle's settings records may be left out of a scene
// file, and what a left-out key reads as.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/record_keys.hpp"
#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"
#include "input/input_binding_json.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/scene_controller_json.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

namespace tavik {
namespace {

using testing_support::check_record_keys;
using testing_support::every_key_of;

// Pins how the vehicle's settings behave when a scene file says less than the whole record, and
// how a controller then finds its nodes. The first tests hand each record to check_record_keys
// with its optional keys and the JSON text each one reads as. The next ones read whole controllers
// through scene_controller_json and compare them with the default record. The attach tests start
// from records filled in by hand and check what attach makes of stored ids, names and an old
// driver seat.
std::string compact(const json::Value& value) { return testing_support::compact_json(value); }

// An empty list says that no key of the record may be left out. The values given are what a
// missing key reads as, which can differ from the default of the record in code.
TEST(VehicleRecordKeys, EachRecordsLeftOutKeys) {
    check_record_keys(VehicleFrame{{0, 0, -1}, {0, 1, 0}}, {});
    // The wheel has a uuid and a width of 0.2, so falling back to "" and 0.0 is visible as a
    // change.
    check_record_keys(VehicleWheel{"wheel", "u-1", {1, 2, 3}, 0.3f, 0.2f, 1.0f, true, false},
               {{"node_uuid", R"("")"}, {"width", "0.0"}});
    // A chassis that is present but lacks wheel_bumpers reads false, while a default
    // VehicleChassisSettings has it true. Using the record's default for the gap would therefore
    // change how such files load. The long rounding is the 32-bit 0.2 printed as a double.
    check_record_keys(VehicleChassisSettings{},
               {{"inertia_auto", "true"}, {"inertia", "[0.0,0.0,0.0]"}, {"min_clearance", "1.0"},
                {"wheel_bumpers", "false"}, {"sloped_ends", "true"}, {"rounding", "0.20000000298023224"},
                {"wall_slide", "0.0"}, {"center_hits", "false"}});
    check_record_keys(VehicleSuspensionSettings{}, {{"ray_headroom", "0.0"}});
    check_record_keys(VehicleTireSettings{}, {});
    check_record_keys(VehicleSteeringSettings{}, {{"node_uuid", R"("")"}});
    check_record_keys(VehicleBrakeSettings{}, {});
    check_record_keys(VehicleDriftSettings{}, {});
    check_record_keys(VehicleBalanceSettings{}, {{"roll_rate", "120.0"}});
    check_record_keys(VehicleTrackSettings{}, {});
    check_record_keys(VehicleRecoverSettings{}, {});
    check_record_keys(EngineSettings{}, {});
    check_record_keys(VehicleCameraSettings{}, {{"enabled", "true"}, {"pitch", "12.0"}, {"slide_follow", "0.800000011920929"}});
    // The seat is a Driver because a missing role reads as Passenger; starting from a Passenger
    // would not show the fallback.
    check_record_keys(VehicleSeat{SeatRole::Driver, "seat", "sit", true, {1, 2, 3}, 0.5f, false}, {{"role", R"("Passenger")"}});
    check_record_keys(EngineSoundLayer{RefOrValue<ComponentItem>::id("engine"), 3000.0f, 0.5f},
               {{"sound", "null"}, {"load", "1.0"}});
    VehicleSoundSettings sound;
    // Set so that a missing squeal is seen turning to null; road and scrape are unset already.
    sound.squeal = RefOrValue<ComponentItem>::id("squeal");
    check_record_keys(sound, {{"squeal", "null"}, {"road", "null"}, {"scrape", "null"}, {"electric_fade", "true"}});
    check_record_keys(TireMarkSettings{}, {{"enabled", "true"}, {"width_auto", "true"}});
}

// Records whose every key may be left out take the record default's value.
TEST(VehicleRecordKeys, BindingsHitchAndTheControllerFillGapsFromTheirDefaults) {
    // The optional keys are taken from the written default itself, so a field added to these
    // records is expected to be optional too, with its default as the fallback.
    check_record_keys(VehicleControls{}, every_key_of(json::to_value(VehicleControls{})));
    check_record_keys(VehicleHitchSettings{}, every_key_of(json::to_value(VehicleHitchSettings{})));

    auto throttle_only = json::parse_as<VehicleControls>(R"({"throttle": []})");
    ASSERT_TRUE(throttle_only.ok());
    // A list that is given but empty stays empty, which lets a file unbind an action. The default
    // bindings come in just for a key that is absent, like brake here.
    EXPECT_TRUE(throttle_only->throttle.empty());
    EXPECT_EQ(compact(json::to_value(throttle_only->brake)), compact(json::to_value(VehicleControls{}.brake)));
    // The record can also be read from an array, by position: gamepad, throttle, brake. Entries
    // past the end of the array take their defaults, as zoom_speed does, so the order of the
    // fields matters to such files.
    auto three = json::parse_as<VehicleControls>(R"(["None", [{"Key": "W"}], []])");
    ASSERT_TRUE(three.ok()) << three.error().message();
    EXPECT_EQ(three->gamepad, input::GamepadSelect::none());
    EXPECT_EQ(three->throttle.size(), 1u);
    EXPECT_TRUE(three->brake.empty());
    EXPECT_EQ(three->zoom_speed, 1.2f);
}

TEST(VehicleRecordKeys, TheControllerFromItsTagAloneIsTheDefaultRecord) {
    auto read = scene_controller_json::read_scene_controller(*json::parse(R"({"type": "VehicleController"})"));
    ASSERT_TRUE(read.ok()) << read.error().message();
    const auto& vehicle = dynamic_cast<const VehicleController&>(**read);
    // Comparing the written texts covers each stored field at once, without an equality operator
    // on the record.
    EXPECT_EQ(compact(*scene_controller_json::write_scene_controller(vehicle)),
              compact(vehicle_json::write(VehicleControllerRecord{})));

    // The chassis key left out whole keeps its wheel bumpers; a driver seat is read and never written.
    auto with_driver = scene_controller_json::read_scene_controller(*json::parse(
        R"({"type": "VehicleController", "drive": "All", "Wheels": [1], "frame": null,)"
        R"( "driver": {"node_name": "d", "animation": "sit", "seat_auto": false, "seat_position": [0, 0, 0],)"
        R"( "seat_rotation": 0, "hide_in_cockpit": true}})"));
    ASSERT_TRUE(with_driver.ok()) << with_driver.error().message();
    const auto& driven = dynamic_cast<const VehicleController&>(**with_driver);
    EXPECT_EQ(driven.record.drive, VehicleDrive::All);
    // Keys are matched by exact case: "Wheels" is passed over as unknown, and its entry 1, which
    // is no wheel at all, raises no error.
    EXPECT_TRUE(driven.record.wheels.empty());
    EXPECT_TRUE(driven.record.chassis.wheel_bumpers);
    ASSERT_TRUE(driven.record.driver);
    EXPECT_EQ(driven.record.driver->node_name, "d");
    EXPECT_FALSE(scene_controller_json::write_scene_controller(driven)->as_object()->contains("driver"));

    // One fault each: a drive spelled in lower case where "Rear" is the stored name, a frame
    // without its up, and brakes with one of their four keys. Each fails the whole read instead of
    // quietly falling back to a default.
    for (const std::string_view broken : {R"({"type": "VehicleController", "drive": "rear"})",
                                          R"({"type": "VehicleController", "frame": {"forward": [0, 0, 1]}})",
                                          R"({"type": "VehicleController", "brakes": {"brake_force": 1}})"}) {
        EXPECT_FALSE(scene_controller_json::read_scene_controller(*json::parse(broken)).ok()) << broken;
    }
}

TEST(VehicleAttach, TheStoredNodeIsFoundByItsUuidElseByItsName) {
    Scene scene("s");
    NodeItem car = scene.add_empty_node("car");
    NodeItem trailer = scene.add_empty_node("trailer");
    const std::vector<NodeItem> loaded = Scene::collect_nodes_recursive(scene.nodes);
    ControllerAttachContext context{scene, loaded};

    VehicleController by_uuid;
    // The reference holds just the uuid text until attach swaps in the node itself; same() then
    // checks that it is that very node and not an equal one.
    by_uuid.record.node = RefOrValue<NodeItem>::id(car.read()->uuid);
    by_uuid.record.trailer = RefOrValue<NodeItem>::id(trailer.read()->uuid);
    by_uuid.attach(context);
    EXPECT_TRUE(by_uuid.record.node.resolved().same(car));
    EXPECT_TRUE(by_uuid.record.trailer.resolved().same(trailer));

    // Set up before the attach whose warning it has to catch.
    testing_support::LogWatch watch;
    VehicleController by_name;
    by_name.record.node_name = "car";
    by_name.record.node = RefOrValue<NodeItem>::id("gone");
    // The hitch has no trailer name here, so nothing can stand in for the lost id, and the trailer
    // ends as none rather than as an id that leads nowhere.
    by_name.record.trailer = RefOrValue<NodeItem>::id("gone too");
    by_name.attach(context);
    EXPECT_TRUE(by_name.record.node.resolved().same(car));
    EXPECT_TRUE(by_name.record.trailer.is_none());
    EXPECT_TRUE(watch.saw(LogLevel::Warning, "VehicleController: node with id gone not found, falling back to the name"));

    // Without stored uuids the names find them, the hitch's for the trailer.
    VehicleController unstored;
    unstored.record.node_name = "car";
    unstored.record.hitch.trailer_name = "trailer";
    unstored.attach(context);
    EXPECT_TRUE(unstored.record.node.resolved().same(car));
    EXPECT_TRUE(unstored.record.trailer.resolved().same(trailer));

    // The node name is empty, which must match no node, and an unknown trailer name leaves none as
    // well.
    VehicleController nameless;
    nameless.record.hitch.trailer_name = "no such trailer";
    nameless.attach(context);
    EXPECT_TRUE(nameless.record.node.is_none());
    EXPECT_TRUE(nameless.record.trailer.is_none());
}

TEST(VehicleAttach, AnOlderFilesDriverSeatBecomesTheFirstSeatUnlessADriverSits) {
    Scene scene("s");
    // No nodes are needed, since this test looks at the list of seats and not at what they link
    // to.
    const std::vector<NodeItem> loaded;
    ControllerAttachContext context{scene, loaded};
    auto seat = [](SeatRole role, std::string node_name) {
        VehicleSeat s;
        s.role = role;
        s.node_name = std::move(node_name);
        return s;
    };
    struct Case {
        const char* name;
        std::vector<VehicleSeat> seats;
        std::optional<VehicleSeat> driver;
        std::vector<std::string> expected;  // seat node names in order
    };
    // The old driver goes in front, giving d, p. It is discarded when a seat with the Driver role
    // exists, so x stays the driver, and when its node name is empty.
    const Case cases[] = {
        {"folded in first", {seat(SeatRole::Passenger, "p")}, seat(SeatRole::Driver, "d"), {"d", "p"}},
        {"a driver sits already", {seat(SeatRole::Driver, "x"), seat(SeatRole::Passenger, "p")},
         seat(SeatRole::Driver, "d"), {"x", "p"}},
        {"nameless driver dropped", {seat(SeatRole::Passenger, "p")}, seat(SeatRole::Driver, ""), {"p"}},
        {"no driver", {seat(SeatRole::Passenger, "p")}, std::nullopt, {"p"}},
    };
    for (const Case& c : cases) {
        VehicleController vehicle;
        vehicle.record.seats = c.seats;
        vehicle.record.driver = c.driver;
        vehicle.attach(context);
        std::vector<std::string> names;
        for (const VehicleSeat& s : vehicle.record.seats) names.push_back(s.node_name);
        EXPECT_EQ(names, c.expected) << c.name;
        // The old field is cleared in each case, used or not, so attaching again cannot add the
        // seat a second time.
        EXPECT_FALSE(vehicle.record.driver) << c.name;
    }
}

}  // namespace
}  // namespace tavik
