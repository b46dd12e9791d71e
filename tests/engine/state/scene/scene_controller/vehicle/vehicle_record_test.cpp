// The written form of the vehicle controller record and its settings.

#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helper/json/write.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_keys.hpp"

namespace tavik {
namespace {

std::vector<std::string> keys_of(const json::Value& value) {
    std::vector<std::string> keys;
    for (const auto& m : *value.as_object()) keys.push_back(m.key);
    return keys;
}

std::string compact(const json::Value& value) { return *json::to_text(value, {.pretty = false}); }

TEST(VehicleRecordJson, EveryKeyIsWrittenInItsOrder) {
    VehicleControllerRecord record;
    record.base = {"Vehicle Controller", true, ControllerPhase::Pre};
    json::Value value = vehicle_json::write(record);
    std::vector<std::string> keys = keys_of(value);
    ASSERT_EQ(keys.size(), 27u);
    EXPECT_EQ(keys[0], "type");
    EXPECT_EQ(std::vector<std::string>(keys.begin() + 1, keys.end()),
              std::vector<std::string>(vehicle_keys::controller.begin(), vehicle_keys::controller.end()));
    const json::Object& o = *value.as_object();
    EXPECT_EQ(*o.find("type"), json::Value("VehicleController"));
    EXPECT_EQ(compact(*o.find("base")), R"({"is_enabled":true,"name":"Vehicle Controller","phase":"Pre"})");
    EXPECT_EQ(compact(*o.find("wheels")), "[]");
    EXPECT_EQ(compact(*o.find("seats")), "[]");
    EXPECT_TRUE(o.find("frame")->is_null());
    EXPECT_TRUE(o.find("node")->is_null());
    EXPECT_EQ(*o.find("vehicle_type"), json::Value("Car"));
    EXPECT_EQ(*o.find("forward_axis"), json::Value("Auto"));
    EXPECT_EQ(keys_of(*o.find("chassis")).size(), 17u);
    EXPECT_EQ(keys_of(*o.find("controls")).front(), "gamepad");
    EXPECT_EQ(keys_of(*o.find("controls")).back(), "zoom_speed");
    EXPECT_EQ(compact(*o.find("recover")), R"({"auto":false,"delay":0.0,"lift":0.0})");
    EXPECT_EQ(compact(*o.find("tires")), R"({"grip":0.0,"side_grip":0.0,"surface_grip":false})");
}

TEST(VehicleRecordJson, ValueFormsOfTheNestedRecords) {
    VehicleControllerRecord record;
    record.vehicle_type = VehicleType::Trailer;
    record.frame = VehicleFrame{{0, 0, -1}, {0, 1, 0}};
    record.seats.push_back(VehicleSeat{SeatRole::Passenger, "seat", "sit", true, {1, 2, 3}, 0.5f, false});
    record.controls.gamepad = input::GamepadSelect::for_player(1);
    record.controls.throttle = {input::Key::ArrowUp, input::GamepadAxisSource{input::GamepadAxis::RightTrigger,
                                                                              input::AxisDirection::Positive}};
    record.node = RefOrValue<NodeItem>::id("Car Body");
    NodeItem trailer = Node::create("trailer");
    record.trailer = RefOrValue<NodeItem>::value(trailer);
    record.tire_marks.max_pieces = 512;
    record.tire_marks.color = {0.1f, 0.1f, 0.1f};

    json::Value value = vehicle_json::write(record);
    const json::Object& o = *value.as_object();
    EXPECT_EQ(*o.find("vehicle_type"), json::Value("Trailer"));
    EXPECT_EQ(compact(*o.find("frame")), R"({"forward":[0.0,0.0,-1.0],"up":[0.0,1.0,0.0]})");
    EXPECT_EQ(compact(*o.find("seats")),
              R"([{"role":"Passenger","node_name":"seat","animation":"sit","seat_auto":true,)"
              R"("seat_position":[1.0,2.0,3.0],"seat_rotation":0.5,"hide_in_cockpit":false}])");
    const json::Object& controls = *o.find("controls")->as_object();
    EXPECT_EQ(compact(*controls.find("gamepad")), R"({"Player":1})");
    EXPECT_EQ(compact(*controls.find("throttle")), R"([{"Key":"ArrowUp"},{"GamepadAxis":["RightTrigger","Positive"]}])");
    EXPECT_EQ(*o.find("node"), json::Value("Car Body"));
    EXPECT_EQ(*o.find("trailer"), json::Value(trailer.read()->uuid));
    std::string marks = compact(*o.find("tire_marks"));
    EXPECT_NE(marks.find(R"("max_pieces":512,)"), std::string::npos) << marks;  // an integer, no decimal point
}

TEST(VehicleRecordJson, EngineAndSoundSettings) {
    EngineSettings engine;
    EXPECT_EQ(compact(*vehicle_json::write(engine).as_object()->find("gear_ratios")), "[]");
    engine.engine_type = EngineType::Electric;
    engine.gear_ratios = {3.5f, 2.0f};
    json::Value e = vehicle_json::write(engine);
    EXPECT_EQ(keys_of(e), std::vector<std::string>(vehicle_keys::engine.begin(), vehicle_keys::engine.end()));
    EXPECT_EQ(compact(*e.as_object()->find("gear_ratios")), "[3.5,2.0]");
    EXPECT_EQ(*e.as_object()->find("engine_type"), json::Value("Electric"));

    VehicleSoundSettings sound;
    EXPECT_EQ(compact(vehicle_json::write(sound)),
              R"({"enabled":false,"engine_layers":[],"squeal":null,"road":null,"scrape":null,"pitch_variation":0.0,"electric_fade":false})");
    ComponentItem finished = ComponentItem::make_as<Transformation>("done");
    sound.engine_layers.push_back({RefOrValue<ComponentItem>::value(finished), 3000.0f, 0.5f});
    sound.squeal = RefOrValue<ComponentItem>::value(finished);
    std::string uuid = finished.read()->base().uuid;
    EXPECT_EQ(compact(*vehicle_json::write(sound).as_object()->find("squeal")), "\"" + uuid + "\"");
    finished.write()->base_mut().remove_requested = true;  // its sound ended and it is due to go
    json::Value after = vehicle_json::write(sound);
    EXPECT_EQ(compact(*after.as_object()->find("engine_layers")), R"([{"sound":null,"rpm":3000.0,"load":0.5}])");
    EXPECT_TRUE(after.as_object()->find("squeal")->is_null());
}

}  // namespace
}  // namespace tavik
