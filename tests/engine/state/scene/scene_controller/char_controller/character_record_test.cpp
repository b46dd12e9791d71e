// The stored form of the character controller record and its settings.

#include "state/scene/scene_controller/char_controller/character_record.hpp"

#include <gtest/gtest.h>

#include "engine/helper/record_keys.hpp"
#include "helper/json/parse.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

using testing_support::check_record_keys;
using testing_support::compact_json;

// Compared character for character, so key order and number form count as much as the values.
// Floats are written as the double they widen to, which is why 0.1f appears as
// 0.10000000149011612. The text also serves below as a valid base object in which a test changes
// one key at a time.
constexpr std::string_view new_controller =
    R"({"type":"CharacterController","base":{"is_enabled":true,"name":"Character Controller","phase":"Pre"},)"
    R"("node_name":"","cam_name":"","fade_speed":0.10000000149011612,"movement_speed":0.029999999329447746,)"
    R"("movement_speed_fast":0.11999999731779099,"fly_speed":0.09000000357627869,"fly_speed_fast":0.23999999463558197,)"
    R"("rotation_speed":0.05999999865889549,"control_mode":"CameraRelative","perspective":"FirstAndThirdPerson",)"
    R"("turn_speed":12.0,"idle_turn":true,"idle_turn_speed":2.0,"rotation_follow_angle_speed":0.07500000298023224,)"
    R"("direction":[0.0,0.0,-1.0],"fall_velocity":6.0,"fall_stop_height":0.10000000149011612,"rotation_offset":0.0,)"
    R"("collision":{"capsule_auto":true,"capsule_radius":0.30000001192092896,"capsule_half_height":0.5,)"
    R"("capsule_center_offset":0.800000011920929,"offset":0.0010000000474974513,"slide":true,)"
    R"("snap_to_ground":0.029999999329447746,"autostep_height":0.30000001192092896,)"
    R"("autostep_min_width":0.15000000596046448,"max_slope_climb_angle":0.7853981852531433,)"
    R"("min_slope_slide_angle":0.7853981852531433,"push_bodies":true,"push_mass":70.0,"roll_height_factor":0.5,)"
    R"("crouch_height_factor":0.6499999761581421},"animation":{"locomotion_in_place":true,"in_place_x":true,)"
    R"("in_place_y":false,"in_place_z":true},"camera":{"eye_auto":true,"eye_offset":1.600000023841858,)"
    R"("follow_auto":true,"follow_offset":1.0},"gravity":9.8100004196167,"jump_force":5.0,"max_fall_speed":30.0,)"
    R"("jumps":0,"max_jumps":2,"fly_mode":false,"physics":true,"falling":true,"grounded":false,"strafe":true,)"
    R"("update_only_on_move":false,"node":null})";

TEST(CharacterRecordJson, ANewControllerIsWrittenWholeWithTheTypeFirst) {
    // A field added, renamed, reordered or given another default in the record fails here until
    // the text above is changed with it.
    EXPECT_EQ(compact_json(character_json::write(CharacterControllerRecord{})), new_controller);
}

TEST(CharacterRecordJson, EachRecordsLeftOutKeys) {
    // Each pair is a key that may be missing from stored text and the JSON text of the value it
    // then takes. The eleven collision keys not listed are required.
    check_record_keys(CharCollisionSettings{}, {{"push_bodies", "true"},
                                                {"push_mass", "70.0"},
                                                {"roll_height_factor", "0.5"},
                                                {"crouch_height_factor", "0.6499999761581421"}});
    // An empty list means no key may be left out.
    check_record_keys(CharAnimationSettings{}, {});
    check_record_keys(CharCameraSettings{}, {});
    // Off the new controller's values, so that a left-out key shows its own default.
    CharacterControllerRecord record;
    record.control_mode = CharControlMode::Tank;
    record.perspective = CharPerspective::ThirdPersonOnly;
    record.turn_speed = 3.0f;
    record.idle_turn = false;
    record.idle_turn_speed = 4.0f;
    record.collision.capsule_radius = 0.25f;
    record.animation.in_place_y = true;
    record.camera.eye_offset = 1.7f;
    // An id stands in for a node, so the record can be written without a scene or a real node.
    record.node = RefOrValue<NodeItem>::id("u-1");
    const CharacterControllerRecord fresh;
    // A missing collision, animation or camera falls back as a whole object. The expected text
    // therefore comes from the fresh record: the capsule radius must return to 0.3, not stay at
    // the 0.25 set above.
    check_record_keys(record, {{"control_mode", R"("CameraRelative")"},
                               {"perspective", R"("FirstAndThirdPerson")"},
                               {"turn_speed", "12.0"},
                               {"idle_turn", "true"},
                               {"idle_turn_speed", "2.0"},
                               {"collision", compact_json(json::to_value(fresh.collision))},
                               {"animation", compact_json(json::to_value(fresh.animation))},
                               {"camera", compact_json(json::to_value(fresh.camera))}});
}

TEST(CharacterRecordJson, ValuesAndTheReadOnlyKey) {
    // Parses a new copy for every call, so changes don't add up. The value is JSON text and is
    // dereferenced unchecked: it must parse, and a string needs its own quotes. A key the base
    // text lacks is added.
    auto with = [&](std::string_view key, std::string_view value) {
        auto object = json::parse(new_controller);
        object->as_object()->set(key, *json::parse(value));
        return json::read<CharacterControllerRecord>(*object);
    };
    // The three jumps values fail as negative, fractional and one above the 32-bit unsigned
    // maximum of 4294967295. Enum names are case-sensitive, a direction needs three numbers, and a
    // nested object that is present must carry its required keys, although leaving out the whole
    // object is accepted.
    for (const auto& [key, value] : {std::pair{"jumps", "-1"}, std::pair{"jumps", "1.5"}, std::pair{"jumps", "4294967296"},
                                     std::pair{"control_mode", R"("tank")"}, std::pair{"direction", "[1, 2]"},
                                     std::pair{"collision", "{}"}, std::pair{"animation", R"({"in_place_x": true})"}}) {
        EXPECT_FALSE(with(key, value).ok()) << key << " " << value;
    }
    auto tank = with("control_mode", R"("Tank")");
    ASSERT_TRUE(tank.ok());
    EXPECT_EQ(tank->control_mode, CharControlMode::Tank);
    // A whole number without a decimal point is accepted for a float field.
    auto whole_fade = with("fade_speed", "1");
    ASSERT_TRUE(whole_fade.ok());
    EXPECT_EQ(whole_fade->fade_speed, 1.0f);
    // Leaves out the four optional keys, so push_mass must come back as 70. The climb angle of 45
    // is kept as it stands: reading neither converts it from degrees nor limits it.
    auto radians = with("collision", R"({"capsule_auto": true, "capsule_radius": 0.3, "capsule_half_height": 0.5,
        "capsule_center_offset": 0.8, "offset": 0.001, "slide": true, "snap_to_ground": 0.03, "autostep_height": 0.3,
        "autostep_min_width": 0.15, "max_slope_climb_angle": 45, "min_slope_slide_angle": 0.5})");
    ASSERT_TRUE(radians.ok()) << radians.error().message();
    EXPECT_EQ(radians->collision.max_slope_climb_angle, 45.0f);
    EXPECT_EQ(radians->collision.push_mass, 70.0f);

    // This key is accepted on reading and sets the flag, but it is dropped on writing, so a file
    // loses it at the next save.
    auto legacy = with("rotation_follow", "true");
    ASSERT_TRUE(legacy.ok());
    EXPECT_TRUE(legacy->rotation_follow);
    EXPECT_FALSE(character_json::write(*legacy).as_object()->contains("rotation_follow"));
}

TEST(CharacterRecordJson, WhatIsWrittenReadsBackToTheSameText) {
    NodeItem body = Node::create("body");
    CharacterControllerRecord record;
    record.node_name = "body";
    // The record holds the node itself here, yet the written form is just its uuid.
    record.node = RefOrValue<NodeItem>::value(body);
    record.direction = {1, 0, 0};
    // The largest value the field takes; one more is rejected in the test above.
    record.jumps = 4294967295u;
    // 0.35 has no exact float form, so this checks that the longer decimal text reads back to the
    // same float.
    record.collision.autostep_height = 0.35f;
    record.fly_mode = true;
    const std::string written = compact_json(character_json::write(record));
    auto read = json::parse_as<CharacterControllerRecord>(written);
    ASSERT_TRUE(read.ok()) << read.error().message();
    ASSERT_NE(read->node.id_text(), nullptr);
    EXPECT_EQ(*read->node.id_text(), body.read()->uuid);  // unresolved until a scene links it
    // The second write starts from an unresolved id and the first from a real node. Equal text
    // shows that saving before the link is made loses nothing.
    EXPECT_EQ(compact_json(character_json::write(*read)), written);
}

}  // namespace
}  // namespace tavik
