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

// Pins the exact JSON text of the vehicle controller record, in both directions.
// vehicle_json::write turns a record into a value, compact turns that into text without spaces,
// and json::parse_as or json::read goes back to a record. The tests share filled_record for values
// that differ from the defaults. Because whole strings are compared, key order, enum names and the
// printing of floats are all part of what is checked, and adding, moving or renaming a stored
// field means changing the literals here.
std::string compact(const json::Value& value) { return *json::to_text(value, {.pretty = false}); }

// A missing key gives "(missing)" instead of a null dereference, so the test fails with a readable
// difference. The value passed in must be a JSON object.
std::string member_text(const json::Value& object, std::string_view key) {
    const json::Value* member = object.as_object()->find(key);
    return member != nullptr ? compact(*member) : "(missing)";
}

// A record with a value in every kind of nested field.
VehicleControllerRecord filled_record(NodeItem trailer) {
    VehicleControllerRecord record;
    record.vehicle_type = VehicleType::Trailer;
    record.frame = VehicleFrame{{0, 0, -1}, {0, 1, 0}};
    // Filled by position: node name, uuid, centre, radius, width, steer, driven, handbrake.
    // Reordering the members of VehicleWheel would shift these values, and the two strings or the
    // two bools could swap without a compile error.
    record.wheels.push_back(VehicleWheel{"wheel_fl", "u-1", {0.5f, 0.25f, 1.0f}, 0.3f, 0.2f, 1.0f, true, false});
    record.seats.push_back(VehicleSeat{SeatRole::Passenger, "seat", "sit", true, {1, 2, 3}, 0.5f, false});
    // Automatic recovery on, a delay of 2 and a lift of 0.5, each unlike its default of false, 3
    // and 1.
    record.recover = {true, 2.0f, 0.5f};
    record.engine.gear_ratios = {3.5f, 2.0f};
    record.controls.gamepad = input::GamepadSelect::for_player(1);
    // One plain key and one axis with a direction, since the two kinds of source are stored in
    // different shapes. The assignment replaces the default bindings.
    record.controls.throttle = {input::Key::ArrowUp, input::GamepadAxisSource{input::GamepadAxis::RightTrigger,
                                                                              input::AxisDirection::Positive}};
    // The node is held as bare id text and the trailer as a resolved node, so both states of a
    // reference get written.
    record.node = RefOrValue<NodeItem>::id("Car Body");
    record.trailer = RefOrValue<NodeItem>::value(trailer);
    record.tire_marks.max_pieces = 512;
    record.tire_marks.color = {0.25f, 0.5f, 0.75f};
    return record;
}

TEST(VehicleRecordJson, TheDefaultRecordIsWrittenWholeWithTheTypeFirst) {
    // Nothing is set, so each value in the text below is a default; changing a default in code
    // shows up here.
    VehicleControllerRecord record;
    // The adjacent raw strings join into one text, so a piece may break anywhere, even inside an
    // array. Floats are held in 32 bits and printed as doubles: 0.3 comes out as
    // 0.30000001192092896, while 0.5 is exact and stays short. An unset frame, node or trailer is
    // written as null rather than left out.
    EXPECT_EQ(compact(vehicle_json::write(record)),
        R"({"type":"VehicleController","base":{"is_enabled":true,"name":"Vehicle Controller","phase":"Pre"},)"
        R"("node_name":"","cam_name":"","vehicle_type":"Car","forward_axis":"Auto","drive":"Rear","frame":null,)"
        R"("wheels":[],"chassis":{"shape":"Box","mass":1300.0,"center_of_mass_auto":true,)"
        R"("center_of_mass_height":0.30000001192092896,"center_of_mass":[0.0,0.0,0.0],"inertia_auto":true,)"
        R"("inertia":[0.0,0.0,0.0],"friction":0.5,"restitution":0.10000000149011612,"linear_damping":0.0,)"
        R"("angular_damping":0.30000001192092896,"min_clearance":1.0,"wheel_bumpers":true,"sloped_ends":true,)"
        R"("rounding":0.20000000298023224,"wall_slide":0.0,"center_hits":false},)"
        R"("suspension":{"rest_length":0.30000001192092896,"travel":0.20000000298023224,"stiffness":35.0,)"
        R"("compression":2.200000047683716,"relaxation":3.200000047683716,"max_force_factor":3.0,)"
        R"("keep_ride_height":true,"ray_headroom":0.0},"tires":{"grip":2.0,"side_grip":1.0,)"
        R"("surface_grip":true},"steering":{"max_angle":35.0,"speed":3.0,"return_speed":5.0,"high_speed":120.0,)"
        R"("high_speed_factor":0.3499999940395355,"node_name":"","node_uuid":"","axis":"Column","ratio":12.0},)"
        R"("brakes":{"brake_force":13000.0,"handbrake_force":12000.0,"rolling_resistance":200.0,)"
        R"("air_drag":0.8999999761581421},"drift":{"handbrake_grip":0.800000011920929,)"
        R"("handbrake_side_grip":0.30000001192092896,"grip_recovery":1.5,"throttle_hold":0.30000001192092896,)"
        R"("counter_steer":0.4000000059604645},"balance":{"enabled":false,"max_lean":45.0,"stiffness":60.0,)"
        R"("damping":12.0,"lean_factor":1.0,"roll_rate":120.0},"tracks":{"turn_force":0.5,"turn_rate":35.0,)"
        R"("turn_assist":4.0,"turn_side_grip":0.4000000059604645},"engine":{"engine_type":"Combustion",)"
        R"("idle_rpm":850.0,"max_rpm":6500.0,"max_torque":250.0,"peak_torque_rpm":4000.0,"gear_ratios":[3.5,)"
        R"(2.0999999046325684,1.4500000476837158,1.100000023841858,0.8700000047683716],)"
        R"("reverse_ratio":3.299999952316284,"final_drive":3.700000047683716,"efficiency":0.8999999761581421,)"
        R"("shift_up_rpm":6000.0,"shift_down_rpm":2500.0,"shift_time":0.25,"engine_braking":0.25,)"
        R"("top_speed":0.0,"max_reverse_speed":25.0},"camera":{"enabled":true,"mode":"Chase",)"
        R"("distance_auto":true,"distance":7.0,"height":1.0,"pitch":12.0,"follow":true,"follow_speed":3.0,)"
        R"("follow_delay":1.5,"slide_follow":0.800000011920929,"cockpit_auto":true,"cockpit_offset":[0.0,)"
        R"(1.2000000476837158,0.0]},"seats":[],"recover":{"auto":false,"delay":3.0,"lift":1.0},)"
        R"("sound":{"enabled":true,"engine_layers":[],"squeal":null,"road":null,"scrape":null,)"
        R"("pitch_variation":0.019999999552965164,"electric_fade":true},"tire_marks":{"enabled":true,)"
        R"("opacity":0.6000000238418579,"width_auto":true,"width":0.2199999988079071,)"
        R"("segment_length":0.30000001192092896,"max_pieces":5000,"color":[0.029999999329447746,)"
        R"(0.029999999329447746,0.029999999329447746]},"controls":{"gamepad":"Any","throttle":[{"Key":"W"},)"
        R"({"Key":"ArrowUp"},{"GamepadButton":"RightTrigger"},{"GamepadAxis":["RightTrigger","Positive"]}],)"
        R"("brake":[{"Key":"S"},{"Key":"ArrowDown"},{"GamepadButton":"LeftTrigger"},)"
        R"({"GamepadAxis":["LeftTrigger","Positive"]}],"steer_left":[{"Key":"A"},{"Key":"ArrowLeft"},)"
        R"({"GamepadAxis":["LeftStickX","Negative"]}],"steer_right":[{"Key":"D"},{"Key":"ArrowRight"},)"
        R"({"GamepadAxis":["LeftStickX","Positive"]}],"handbrake":[{"Key":"Space"},{"GamepadButton":"South"}],)"
        R"("recover":[{"Key":"R"},{"GamepadButton":"North"}],"camera":[{"Key":"C"},)"
        R"({"GamepadButton":"RightThumb"}],"look_left":[{"GamepadAxis":["RightStickX","Negative"]}],)"
        R"("look_right":[{"GamepadAxis":["RightStickX","Positive"]}],"look_up":[{"GamepadAxis":["RightStickY",)"
        R"("Positive"]}],"look_down":[{"GamepadAxis":["RightStickY","Negative"]}],"look_speed":150.0,)"
        R"("zoom_in":[{"GamepadButton":"DPadUp"}],"zoom_out":[{"GamepadButton":"DPadDown"}],)"
        R"("zoom_speed":1.2000000476837158},"hitch":{"trailer_name":"","point_auto":true,"point":[0.0,0.0,0.0],)"
        R"("yaw_limit":85.0,"pitch_limit":30.0,"roll_limit":40.0,"break_roll":0.0,"break_force":0.0,)"
        R"("trailer_brakes":true},"node":null,"trailer":null})");
}

TEST(VehicleRecordJson, ValueFormsOfTheNestedRecords) {
    NodeItem trailer = Node::create("trailer");
    json::Value value = vehicle_json::write(filled_record(trailer));
    EXPECT_EQ(member_text(value, "vehicle_type"), R"("Trailer")");
    // The frame is optional: an object when set, null when not.
    EXPECT_EQ(member_text(value, "frame"), R"({"forward":[0.0,0.0,-1.0],"up":[0.0,1.0,0.0]})");
    EXPECT_EQ(member_text(value, "wheels"),
              R"([{"node_name":"wheel_fl","node_uuid":"u-1","center":[0.5,0.25,1.0],"radius":0.30000001192092896,)"
              R"("width":0.20000000298023224,"steer":1.0,"driven":true,"handbrake":false}])");
    EXPECT_EQ(member_text(value, "seats"),
              R"([{"role":"Passenger","node_name":"seat","animation":"sit","seat_auto":true,)"
              R"("seat_position":[1.0,2.0,3.0],"seat_rotation":0.5,"hide_in_cockpit":false}])");
    EXPECT_EQ(member_text(value, "recover"), R"({"auto":true,"delay":2.0,"lift":0.5})");
    // A reference into value, which therefore has to stay alive and unchanged while it is used.
    const json::Value& controls = *value.as_object()->find("controls");
    EXPECT_EQ(member_text(controls, "gamepad"), R"({"Player":1})");
    // A key is stored as a single name, an axis as a pair of axis and direction. The two entries
    // are the whole list, with none of the defaults left in.
    EXPECT_EQ(member_text(controls, "throttle"), R"([{"Key":"ArrowUp"},{"GamepadAxis":["RightTrigger","Positive"]}])");
    // An unresolved id is written back as it stands, even when, as here, it does not look like a
    // uuid, so saving loses no link that was not found.
    EXPECT_EQ(member_text(value, "node"), R"("Car Body")");
    // The uuid belongs to the node just created, so the expected text is built from it instead of
    // being spelled out.
    EXPECT_EQ(member_text(value, "trailer"), "\"" + trailer.read()->uuid + "\"");
    // The opacity and widths keep their defaults next to the two changed fields. The colour uses
    // 0.25, 0.5 and 0.75, which a float holds exactly, so they print short.
    EXPECT_EQ(member_text(value, "tire_marks"),
              R"({"enabled":true,"opacity":0.6000000238418579,"width_auto":true,"width":0.2199999988079071,)"
              R"("segment_length":0.30000001192092896,"max_pieces":512,"color":[0.25,0.5,0.75]})");
}

TEST(VehicleRecordJson, EngineAndSoundSettings) {
    EngineSettings engine;
    engine.engine_type = EngineType::Electric;
    // Replaces the five default ratios; the written list has two entries, not seven.
    engine.gear_ratios = {3.5f, 2.0f};
    EXPECT_EQ(compact(json::to_value(engine)),
              R"({"engine_type":"Electric","idle_rpm":850.0,"max_rpm":6500.0,"max_torque":250.0,"peak_torque_rpm":4000.0,)"
              R"("gear_ratios":[3.5,2.0],"reverse_ratio":3.299999952316284,"final_drive":3.700000047683716,)"
              R"("efficiency":0.8999999761581421,"shift_up_rpm":6000.0,"shift_down_rpm":2500.0,"shift_time":0.25,)"
              R"("engine_braking":0.25,"top_speed":0.0,"max_reverse_speed":25.0})");

    VehicleSoundSettings sound;
    // The sound fields hold a general ComponentItem, so a Transformation will do: what gets
    // written is its uuid and not its contents.
    ComponentItem finished = ComponentItem::make_as<Transformation>("done");
    sound.engine_layers.push_back({RefOrValue<ComponentItem>::value(finished), 3000.0f, 0.5f});
    // The layer and the squeal share one component, so the single flag set further down must show
    // in both places.
    sound.squeal = RefOrValue<ComponentItem>::value(finished);
    std::string uuid = finished.read()->base().uuid;
    EXPECT_EQ(compact(json::to_value(sound)),
              R"({"enabled":true,"engine_layers":[{"sound":")" + uuid + R"(","rpm":3000.0,"load":0.5}],)"
              R"("squeal":")" + uuid + R"(","road":null,"scrape":null,"pitch_variation":0.019999999552965164,)"
              R"("electric_fade":true})");
    finished.write()->base_mut().remove_requested = true;  // its sound ended and it is due to go
    // Converted again because a value is a snapshot: the text checked above does not follow later
    // changes to the component.
    json::Value after = json::to_value(sound);
    // The references still hold the component, but one due for removal is written as null, so the
    // file does not point at something that will be gone. The layer itself stays, with its rpm and
    // load.
    EXPECT_EQ(member_text(after, "engine_layers"), R"([{"sound":null,"rpm":3000.0,"load":0.5}])");
    EXPECT_EQ(member_text(after, "squeal"), "null");
}

TEST(VehicleRecordJson, WhatIsWrittenReadsBackToTheSameText) {
    NodeItem trailer = Node::create("trailer");
    // Starts from the filled record, because with the defaults a field that the reader skipped
    // would still come back with the right value.
    std::string written = compact(vehicle_json::write(filled_record(trailer)));
    auto read = json::parse_as<VehicleControllerRecord>(written);
    ASSERT_TRUE(read.ok()) << read.error().message();
    // The resolved trailer comes back as its uuid, unresolved until a scene links it.
    EXPECT_EQ(compact(vehicle_json::write(*read)), written);
    // id_text gives a pointer, and the ASSERT stops the test before a null one is dereferenced on
    // the next line.
    ASSERT_NE(read->trailer.id_text(), nullptr);
    EXPECT_EQ(*read->trailer.id_text(), trailer.read()->uuid);
}

TEST(VehicleRecordJson, ReadingNamesTheMissingOrWrongField) {
    NodeItem trailer = Node::create("trailer");
    // Kept const and copied for each case, so that each error comes from a single damaged field.
    const json::Value whole = vehicle_json::write(filled_record(trailer));
    json::Value wrong_type = whole;
    (*wrong_type.as_object()->find("wheels")->as_array())[0].as_object()->set("radius", json::Value("wide"));
    json::Value missing = whole;
    // The recover settings have no optional key, so dropping lift has to fail the read rather than
    // give the default of 1.
    missing.as_object()->find("recover")->as_object()->erase("lift");
    // The path leads through the list with its index down to the field, and the message quotes the
    // value found, so the faulty wheel can be located in a large file.
    EXPECT_EQ(json::read<VehicleControllerRecord>(wrong_type).error().message(),
              R"(invalid type: string "wide", expected f32 in `wheels[0].radius`)");
    // For a missing field the path stops at the object that lacks it, and the field is named on
    // its own.
    EXPECT_EQ(json::read<VehicleControllerRecord>(missing).error().message(), "missing field `lift` in `recover`");
}

}  // namespace
}  // namespace tavik
