// The stored forms of the orbit, follow, fly and pan cameras.

#include <string>

#include <gtest/gtest.h>

#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"
#include "state/scene/camera_controller/camera_controller_json.hpp"
#include "state/scene/camera_controller/fly_controller.hpp"
#include "state/scene/camera_controller/follow_controller.hpp"
#include "state/scene/camera_controller/pan_controller.hpp"
#include "state/scene/camera_controller/target_rotation_controller.hpp"

namespace tavik {
namespace {

// Writes the controller as JSON without layout whitespace, so tests can compare whole strings. Key
// order and number formatting therefore count as part of the stored form.
std::string compact(const CameraController& controller) {
    auto value = camera_controller_json::write_camera_controller(controller);
    EXPECT_TRUE(value.ok());
    return *json::to_text(*value, {.pretty = false});
}

// Text that is not valid JSON fails the test here. Errors in the record itself are returned, so
// that callers can examine the message.
Result<std::unique_ptr<CameraController>> read(std::string_view text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value.ok()) << text;
    return camera_controller_json::read_camera_controller(*value);
}

template <typename C>
const C& as(const Result<std::unique_ptr<CameraController>>& read) {
    // The cast to a reference throws std::bad_cast if the record produced another controller type,
    // so it also checks the type. The reference points into the Result, which must be ok and must
    // outlive it.
    return dynamic_cast<const C&>(**read);
}

// Single-precision values are written widened to double.
constexpr std::string_view orbit_default =
    R"({"type":"TargetRotationController","base":{"is_enabled":true,"name":"Target Rotation Controller","icon":"⟲"},)"
    R"("data":{"offset":[0.0,0.0,0.0],"radius":3.0,"alpha":0.0,"beta":0.39269909262657166},)"
    R"("mouse_sensitivity":[0.001500000013038516,0.001500000013038516],)"
    R"("mouse_wheel_sensitivity":0.20000000298023224,"auto_rotate":null,"auto_rotate_timeout":2000,"use_bbox_center":true,)"
    R"("collision_check":false,"collision_check_offset":0.10000000149011612,"collision_zoom_speed":0.05000000074505806,)"
    R"("lateral_offset":0.0,"min_radius":0.0,"max_radius":1000.0,"follow_smoothing":0.0,"follow_smoothing_vertical":0.0})";

// The default orbit's record with one key's value replaced.
Result<std::unique_ptr<CameraController>> read_with(std::string_view key, std::string_view value) {
    auto object = json::parse(orbit_default);
    // The replacement value is itself JSON text, so a string needs its own quotes inside the
    // argument. Setting it on the parsed object leaves the other keys as they were.
    object->as_object()->set(key, *json::parse(value));
    return camera_controller_json::read_camera_controller(*object);
}

TEST(TargetRotationJson, DefaultWritesEveryKeyInOrder) {
    EXPECT_EQ(compact(TargetRotationController()), orbit_default);
}

TEST(TargetRotationJson, DefaultedKeysAndRequiredOnes) {
    // Leaves out the keys that have defaults, writes whole numbers where floats are stored, and
    // adds an unknown key with a nested value. Reading must accept all three.
    const std::string minimal =
        R"({"type":"TargetRotationController","base":{"is_enabled":false,"name":"o","icon":""},)"
        R"("data":{"offset":[1,2,3],"radius":5,"alpha":0.5,"beta":0.25},"mouse_sensitivity":[0.01,0.02],)"
        R"("mouse_wheel_sensitivity":0.3,"auto_rotate_timeout":10,"collision_check":true,)"
        R"("collision_check_offset":0.2,"collision_zoom_speed":0.1,"comment":{"any":[1]}})";
    auto read_back = read(minimal);
    ASSERT_TRUE(read_back.ok()) << read_back.error().message();
    const auto& orbit = as<TargetRotationController>(read_back);
    EXPECT_EQ(orbit.lateral_offset, 0.0f);
    EXPECT_EQ(orbit.min_radius, 0.0f);
    EXPECT_EQ(orbit.max_radius, 1000.0f);
    EXPECT_EQ(orbit.follow_smoothing, 0.0f);
    EXPECT_EQ(orbit.follow_smoothing_vertical, 0.0f);
    EXPECT_TRUE(orbit.use_bbox_center);
    EXPECT_FALSE(orbit.auto_rotate);
    EXPECT_EQ(orbit.data.offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(orbit.data.radius, 5.0f);
    EXPECT_EQ(orbit.auto_rotate_timeout, 10u);
    // The record has no key for this state, so a controller that has been read starts as if it had
    // never run.
    EXPECT_TRUE(orbit.first_update);
    EXPECT_FALSE(orbit.data.dirty);

    // The cut pieces include their trailing comma, so what remains is valid JSON and the failure
    // comes from the record reader, not the parser.
    const std::pair<std::string_view, std::string_view> broken[] = {
        {R"("collision_zoom_speed":0.1,)", "missing field `collision_zoom_speed`"},
        {R"("radius":5,)", "missing field `radius`"},
        {R"("auto_rotate_timeout":10,)", "missing field `auto_rotate_timeout`"},
    };
    for (const auto& [cut, error] : broken) {
        std::string text = minimal;
        // The piece must match the text above exactly: if find returned npos, erase would throw.
        text.erase(text.find(cut), cut.size());
        auto failed = read(text);
        ASSERT_FALSE(failed.ok()) << cut;
        EXPECT_NE(failed.error().message().find(error), std::string::npos) << failed.error().message();
    }
    // Covers a negative and a quoted number for an unsigned field, vectors one element too long or
    // too short, a number for a bool, and false where a number or null belongs.
    const std::pair<std::string_view, std::string_view> wrong_types[] = {
        {"auto_rotate_timeout", "-1"},      {"auto_rotate_timeout", R"("2000")"},
        {"mouse_sensitivity", "[1, 2, 3]"}, {"collision_check", "1"},
        {"auto_rotate", "false"},           {"data", R"({"offset":[0,0],"radius":1,"alpha":0,"beta":0})"},
    };
    for (const auto& [key, value] : wrong_types) EXPECT_FALSE(read_with(key, value).ok()) << key << " " << value;
    EXPECT_TRUE(read_with("auto_rotate", "0.5").ok());
    // Kept by the parser, refused by the record.
    std::string twice(orbit_default);
    // Inserts just before the closing brace. At this level radius is merely an unknown key,
    // because the real one sits inside data, so the error must name min_radius, which does occur
    // twice.
    twice.insert(twice.size() - 1, R"(,"radius":1,"min_radius":2)");
    auto repeated = camera_controller_json::read_camera_controller(
        *json::parse(twice, {.duplicate_keys = json::DuplicateKeys::Keep}));
    ASSERT_FALSE(repeated.ok());
    EXPECT_NE(repeated.error().message().find("duplicate field `min_radius`"), std::string::npos)
        << repeated.error().message();
}

TEST(TargetRotationJson, RoundTripKeepsTheSettingsAndDropsTheRunTimeState) {
    TargetRotationController orbit;
    orbit.auto_rotate = 0.01f;
    orbit.lateral_offset = 0.5f;
    orbit.follow_smoothing = 0.25f;
    orbit.data.alpha = -1.25f;
    // These two run-time fields get values unlike their defaults, so finding the defaults after
    // reading proves they were not stored.
    orbit.desired_radius = 9.0f;
    orbit.first_update = false;
    auto read_back = read(compact(orbit));
    ASSERT_TRUE(read_back.ok());
    const auto& again = as<TargetRotationController>(read_back);
    // Exact comparison works because widening a float to double and narrowing it again gives the
    // same float.
    EXPECT_EQ(again.auto_rotate, 0.01f);
    EXPECT_EQ(again.data.alpha, -1.25f);
    EXPECT_FALSE(again.desired_radius);
    EXPECT_TRUE(again.first_update);
    EXPECT_EQ(compact(again), compact(orbit));
}

TEST(FollowJson, OnlyTheOffsetIsRequired) {
    auto minimal = read(R"({"type":"FollowController","base":{"is_enabled":true,"name":"f","icon":"F"},)"
                        R"("data":{"offset":[0,1,-2]}})");
    ASSERT_TRUE(minimal.ok()) << minimal.error().message();
    const auto& follow = as<FollowController>(minimal);
    EXPECT_EQ(follow.data.offset, glm::vec3(0, 1, -2));
    EXPECT_EQ(follow.data.yaw, 0.0f);
    EXPECT_EQ(follow.data.pitch, 0.0f);
    // GLM's constructor takes w first, while the stored array puts it last: this identity is
    // written as [0.0,0.0,0.0,1.0].
    EXPECT_EQ(follow.basis, glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(follow.mouse_look);
    EXPECT_EQ(follow.mouse_sensitivity, glm::vec2(0.0015f));
    EXPECT_EQ(compact(follow),
              R"({"type":"FollowController","base":{"is_enabled":true,"name":"f","icon":"F"},)"
              R"("data":{"offset":[0.0,1.0,-2.0],"yaw":0.0,"pitch":0.0},"basis":[0.0,0.0,0.0,1.0],)"
              R"("mouse_look":false,"mouse_sensitivity":[0.001500000013038516,0.001500000013038516]})");
    auto no_offset = read(R"({"type":"FollowController","base":{"is_enabled":true,"name":"f","icon":"F"},"data":{}})");
    ASSERT_FALSE(no_offset.ok());
    EXPECT_NE(no_offset.error().message().find("missing field `offset`"), std::string::npos);

    FollowController turned;
    // Four halves make a unit quaternion, since 4 × 0.25 = 1, and a half survives the trip through
    // text exactly.
    turned.basis = glm::quat(0.5f, 0.5f, 0.5f, 0.5f);
    turned.mouse_look = true;
    turned.data.pitch = -0.05f;
    auto back = read(compact(turned));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(as<FollowController>(back).basis, turned.basis);
    EXPECT_EQ(compact(*back.value()), compact(turned));
}

TEST(FreeCameraJson, EveryKeyIsRequiredButTheMaximumExtent) {
    // The arguments are collision, mouse sensitivity, normal speed, fast speed and viewport_only,
    // as the expected text below shows.
    FlyController fly(true, {0.01f, 0.02f}, 0.5f, 1.5f, true);
    fly.gamepad_movement = false;
    const std::string fly_text = compact(fly);
    EXPECT_EQ(fly_text,
              R"({"type":"FlyController","base":{"is_enabled":true,"name":"Fly Controller","icon":"✈"},)"
              R"("viewport_only":true,"mouse_movement":true,"keyboard_movement":true,"gamepad_movement":false,)"
              R"("collision":true,"collision_distance":0.5,"move_speed":0.5,"move_speed_shift":1.5,)"
              R"("mouse_sensitivity":[0.009999999776482582,0.019999999552965164],)"
              R"("gamepad_sensitivity":0.029999999329447746})");
    auto fly_back = read(fly_text);
    ASSERT_TRUE(fly_back.ok());
    EXPECT_EQ(as<FlyController>(fly_back).mouse_sensitivity, glm::vec2(0.01f, 0.02f));
    EXPECT_EQ(compact(**fly_back), fly_text);

    std::string no_collision = fly_text;
    // The erased piece is 17 characters long, comma included. The closing quote in the search text
    // keeps it from matching collision_distance.
    no_collision.erase(no_collision.find(R"("collision":true,)"), 17);
    auto failed = read(no_collision);
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().message().find("missing field `collision`"), std::string::npos);

    PanController pan;
    std::string pan_text = compact(pan);
    EXPECT_EQ(pan_text,
              R"({"type":"PanController","base":{"is_enabled":true,"name":"Pan Controller","icon":"↔"},)"
              R"("viewport_only":true,"mouse_wheel_zoom":true,"keyboard_movement":true,"gamepad_movement":true,)"
              R"("move_speed":0.10000000149011612,"move_speed_shift":0.20000000298023224,"mouse_wheel_sensitivity":1.5,)"
              R"("gamepad_sensitivity":0.029999999329447746,"ortho_max_extent":200.0})");
    // Swaps the 25 characters of the optional key for an unknown one, leading comma included, so
    // the JSON stays valid. The reader must ignore the newcomer and fill in 200 for the missing
    // extent.
    pan_text.replace(pan_text.find(R"(,"ortho_max_extent":200.0)"), 25, R"(,"comment":"kept out")");
    auto pan_back = read(pan_text);
    ASSERT_TRUE(pan_back.ok()) << pan_back.error().message();
    EXPECT_EQ(as<PanController>(pan_back).ortho_max_extent, 200.0f);
    // Removes 33 characters, up to and including the comma. The quote after move_speed keeps the
    // search away from move_speed_shift, and the missing speed must make the read fail.
    pan_text.erase(pan_text.find(R"("move_speed":0.10000000149011612,)"), 33);
    EXPECT_FALSE(read(pan_text).ok());
}

}  // namespace
}  // namespace tavik
