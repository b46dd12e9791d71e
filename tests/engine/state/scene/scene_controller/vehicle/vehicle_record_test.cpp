// The stored form of the vehicle controller record and its settings.

#include "state/scene/scene_controller/vehicle/vehicle_record.hpp"

#include <string>

#include <gtest/gtest.h>

#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

std::string compact(const json::Value& value) { return *json::to_text(value, {.pretty = false}); }

std::string member_text(const json::Value& object, std::string_view key) {
    const json::Value* member = object.as_object()->find(key);
    return member != nullptr ? compact(*member) : "(missing)";
}

// A record with a value in every kind of nested field.
VehicleControllerRecord filled_record(NodeItem trailer) {
    VehicleControllerRecord record;
    record.vehicle_type = VehicleType::Trailer;
    record.frame = VehicleFrame{{0, 0, -1}, {0, 1, 0}};
    record.wheels.push_back(VehicleWheel{"wheel_fl", "u-1", {0.5f, 0.25f, 1.0f}, 0.3f, 0.2f, 1.0f, true, false});
    record.seats.push_back(VehicleSeat{SeatRole::Passenger, "seat", "sit", true, {1, 2, 3}, 0.5f, false});
    record.recover = {true, 2.0f, 0.5f};
    record.engine.gear_ratios = {3.5f, 2.0f};
    record.controls.gamepad = input::GamepadSelect::for_player(1);
    record.controls.throttle = {input::Key::ArrowUp, input::GamepadAxisSource{input::GamepadAxis::RightTrigger,
                                                                              input::AxisDirection::Positive}};
    record.node = RefOrValue<NodeItem>::id("Car Body");
    record.trailer = RefOrValue<NodeItem>::value(trailer);
    record.tire_marks.max_pieces = 512;
    record.tire_marks.color = {0.25f, 0.5f, 0.75f};
    return record;
}

TEST(VehicleRecordJson, TheDefaultRecordIsWrittenWholeWithTheTypeFirst) {
    VehicleControllerRecord record;
    record.base = {"Vehicle Controller", true, ControllerPhase::Pre};
    EXPECT_EQ(compact(vehicle_json::write(record)),
        R"({"type":"VehicleController",)"
        R"("base":{"is_enabled":true,"name":"Vehicle Controller","phase":"Pre"},)"
        R"("node_name":"",)"
        R"("cam_name":"",)"
        R"("vehicle_type":"Car",)"
        R"("forward_axis":"Auto",)"
        R"("drive":"Front",)"
        R"("frame":null,)"
        R"("wheels":[],)"
        R"("chassis":{"shape":"Box","mass":0.0,"center_of_mass_auto":false,"center_of_mass_height":0.0,)"
        R"("center_of_mass":[0.0,0.0,0.0],"inertia_auto":false,"inertia":[0.0,0.0,0.0],"friction":0.0,)"
        R"("restitution":0.0,"linear_damping":0.0,"angular_damping":0.0,"min_clearance":0.0,)"
        R"("wheel_bumpers":false,"sloped_ends":false,"rounding":0.0,"wall_slide":0.0,"center_hits":false},)"
        R"("suspension":{"rest_length":0.0,"travel":0.0,"stiffness":0.0,"compression":0.0,"relaxation":0.0,)"
        R"("max_force_factor":0.0,"keep_ride_height":false,"ray_headroom":0.0},)"
        R"("tires":{"grip":0.0,"side_grip":0.0,"surface_grip":false},)"
        R"("steering":{"max_angle":0.0,"speed":0.0,"return_speed":0.0,"high_speed":0.0,"high_speed_factor":0.0,)"
        R"("node_name":"","node_uuid":"","axis":"Column","ratio":0.0},)"
        R"("brakes":{"brake_force":0.0,"handbrake_force":0.0,"rolling_resistance":0.0,"air_drag":0.0},)"
        R"("drift":{"handbrake_grip":0.0,"handbrake_side_grip":0.0,"grip_recovery":0.0,"throttle_hold":0.0,)"
        R"("counter_steer":0.0},)"
        R"("balance":{"enabled":false,"max_lean":0.0,"stiffness":0.0,"damping":0.0,"lean_factor":0.0,)"
        R"("roll_rate":0.0},)"
        R"("tracks":{"turn_force":0.0,"turn_rate":0.0,"turn_assist":0.0,"turn_side_grip":0.0},)"
        R"("engine":{"engine_type":"Combustion","idle_rpm":0.0,"max_rpm":0.0,"max_torque":0.0,)"
        R"("peak_torque_rpm":0.0,"gear_ratios":[],"reverse_ratio":0.0,"final_drive":0.0,"efficiency":0.0,)"
        R"("shift_up_rpm":0.0,"shift_down_rpm":0.0,"shift_time":0.0,"engine_braking":0.0,"top_speed":0.0,)"
        R"("max_reverse_speed":0.0},)"
        R"("camera":{"enabled":false,"mode":"Chase","distance_auto":false,"distance":0.0,"height":0.0,)"
        R"("pitch":0.0,"follow":false,"follow_speed":0.0,"follow_delay":0.0,"slide_follow":0.0,)"
        R"("cockpit_auto":false,"cockpit_offset":[0.0,0.0,0.0]},)"
        R"("seats":[],)"
        R"("recover":{"auto":false,"delay":0.0,"lift":0.0},)"
        R"("sound":{"enabled":false,"engine_layers":[],"squeal":null,"road":null,"scrape":null,)"
        R"("pitch_variation":0.0,"electric_fade":false},)"
        R"("tire_marks":{"enabled":false,"opacity":0.0,"width_auto":false,"width":0.0,"segment_length":0.0,)"
        R"("max_pieces":0,"color":[0.0,0.0,0.0]},)"
        R"("controls":{"gamepad":"None","throttle":[],"brake":[],"steer_left":[],"steer_right":[],)"
        R"("handbrake":[],"recover":[],"camera":[],"look_left":[],"look_right":[],"look_up":[],"look_down":[],)"
        R"("look_speed":0.0,"zoom_in":[],"zoom_out":[],"zoom_speed":0.0},)"
        R"("hitch":{"trailer_name":"","point_auto":false,"point":[0.0,0.0,0.0],"yaw_limit":0.0,)"
        R"("pitch_limit":0.0,"roll_limit":0.0,"break_roll":0.0,"break_force":0.0,"trailer_brakes":false},)"
        R"("node":null,)"
        R"("trailer":null})");
}

TEST(VehicleRecordJson, ValueFormsOfTheNestedRecords) {
    NodeItem trailer = Node::create("trailer");
    json::Value value = vehicle_json::write(filled_record(trailer));
    EXPECT_EQ(member_text(value, "vehicle_type"), R"("Trailer")");
    EXPECT_EQ(member_text(value, "frame"), R"({"forward":[0.0,0.0,-1.0],"up":[0.0,1.0,0.0]})");
    EXPECT_EQ(member_text(value, "wheels"),
              R"([{"node_name":"wheel_fl","node_uuid":"u-1","center":[0.5,0.25,1.0],"radius":0.30000001192092896,)"
              R"("width":0.20000000298023224,"steer":1.0,"driven":true,"handbrake":false}])");
    EXPECT_EQ(member_text(value, "seats"),
              R"([{"role":"Passenger","node_name":"seat","animation":"sit","seat_auto":true,)"
              R"("seat_position":[1.0,2.0,3.0],"seat_rotation":0.5,"hide_in_cockpit":false}])");
    EXPECT_EQ(member_text(value, "recover"), R"({"auto":true,"delay":2.0,"lift":0.5})");
    const json::Value& controls = *value.as_object()->find("controls");
    EXPECT_EQ(member_text(controls, "gamepad"), R"({"Player":1})");
    EXPECT_EQ(member_text(controls, "throttle"), R"([{"Key":"ArrowUp"},{"GamepadAxis":["RightTrigger","Positive"]}])");
    EXPECT_EQ(member_text(value, "node"), R"("Car Body")");
    EXPECT_EQ(member_text(value, "trailer"), "\"" + trailer.read()->uuid + "\"");
    EXPECT_EQ(member_text(value, "tire_marks"),
              R"({"enabled":false,"opacity":0.0,"width_auto":false,"width":0.0,"segment_length":0.0,)"
              R"("max_pieces":512,"color":[0.25,0.5,0.75]})");
}

TEST(VehicleRecordJson, EngineAndSoundSettings) {
    EngineSettings engine;
    engine.engine_type = EngineType::Electric;
    engine.gear_ratios = {3.5f, 2.0f};
    EXPECT_EQ(compact(json::to_value(engine)),
              R"({"engine_type":"Electric","idle_rpm":0.0,"max_rpm":0.0,"max_torque":0.0,"peak_torque_rpm":0.0,)"
              R"("gear_ratios":[3.5,2.0],"reverse_ratio":0.0,"final_drive":0.0,"efficiency":0.0,"shift_up_rpm":0.0,)"
              R"("shift_down_rpm":0.0,"shift_time":0.0,"engine_braking":0.0,"top_speed":0.0,"max_reverse_speed":0.0})");

    VehicleSoundSettings sound;
    ComponentItem finished = ComponentItem::make_as<Transformation>("done");
    sound.engine_layers.push_back({RefOrValue<ComponentItem>::value(finished), 3000.0f, 0.5f});
    sound.squeal = RefOrValue<ComponentItem>::value(finished);
    std::string uuid = finished.read()->base().uuid;
    EXPECT_EQ(compact(json::to_value(sound)),
              R"({"enabled":false,"engine_layers":[{"sound":")" + uuid + R"(","rpm":3000.0,"load":0.5}],)"
              R"("squeal":")" + uuid + R"(","road":null,"scrape":null,"pitch_variation":0.0,"electric_fade":false})");
    finished.write()->base_mut().remove_requested = true;  // its sound ended and it is due to go
    json::Value after = json::to_value(sound);
    EXPECT_EQ(member_text(after, "engine_layers"), R"([{"sound":null,"rpm":3000.0,"load":0.5}])");
    EXPECT_EQ(member_text(after, "squeal"), "null");
}

TEST(VehicleRecordJson, WhatIsWrittenReadsBackToTheSameText) {
    NodeItem trailer = Node::create("trailer");
    std::string written = compact(vehicle_json::write(filled_record(trailer)));
    auto read = json::parse_as<VehicleControllerRecord>(written);
    ASSERT_TRUE(read.ok()) << read.error().message();
    // The resolved trailer comes back as its uuid, unresolved until a scene links it.
    EXPECT_EQ(compact(vehicle_json::write(*read)), written);
    ASSERT_NE(read->trailer.id_text(), nullptr);
    EXPECT_EQ(*read->trailer.id_text(), trailer.read()->uuid);
}

TEST(VehicleRecordJson, ReadingNamesTheMissingOrWrongField) {
    NodeItem trailer = Node::create("trailer");
    const json::Value whole = vehicle_json::write(filled_record(trailer));
    json::Value wrong_type = whole;
    (*wrong_type.as_object()->find("wheels")->as_array())[0].as_object()->set("radius", json::Value("wide"));
    json::Value missing = whole;
    missing.as_object()->find("recover")->as_object()->erase("lift");
    EXPECT_EQ(json::read<VehicleControllerRecord>(wrong_type).error().message(),
              R"(invalid type: string "wide", expected f32 in `wheels[0].radius`)");
    EXPECT_EQ(json::read<VehicleControllerRecord>(missing).error().message(), "missing field `lift` in `recover`");
}

}  // namespace
}  // namespace tavik
