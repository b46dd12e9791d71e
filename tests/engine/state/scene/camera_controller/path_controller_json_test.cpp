// Controller headers and the path camera's records.

#include "state/scene/camera_controller/path_controller_json.hpp"

#include <string>

#include <gtest/gtest.h>

#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"
#include "state/scene/camera_controller/camera_controller_json.hpp"
#include "state/scene/scene_controller/scene_controller_json.hpp"

namespace tavik {
namespace {

// Gives "<read>" when the text parses, so a case that should fail but reads shows up as a plain
// mismatch of strings, and error() is asked for only after a failed read.
template <typename T>
std::string error_of(std::string_view text) {
    auto read = json::parse_as<T>(text);
    return read ? std::string("<read>") : read.error().message();
}

TEST(ControllerHeaderJson, PhaseDefaultsToPreAndIconIsRequired) {
    // The text has no phase key, so the Pre checked below comes from the reader's default; the
    // writer then spells that default out.
    auto scene = json::parse_as<SceneControllerBase>(R"({"is_enabled":true,"name":"Vehicle Controller"})");
    ASSERT_TRUE(scene.ok());
    EXPECT_EQ(scene->phase, ControllerPhase::Pre);
    EXPECT_EQ(*json::to_text(json::to_value(*scene), {.pretty = false}),
              R"({"is_enabled":true,"name":"Vehicle Controller","phase":"Pre"})");
    // Variant names match by exact case. Column 44 is the closing quote of "post", the last
    // character of the refused value.
    EXPECT_EQ(error_of<SceneControllerBase>(R"({"is_enabled":true,"name":"v","phase":"post"})"),
              "unknown variant `post`, expected `Pre` or `Post` in `phase` at line 1 column 44");
    // A missing key has no place of its own, so the position given is the opening brace of the
    // object that lacks it.
    EXPECT_EQ(error_of<CameraControllerBase>(R"({"is_enabled":true,"name":"p"})"),
              "missing field `icon` at line 1 column 1");
}

TEST(PathControllerJson, EmptyDataIsTheDefaultCircle) {
    auto data = json::parse_as<PathControllerData>("{}");
    ASSERT_TRUE(data.ok());
    ASSERT_EQ(data->path.points.size(), 4u);
    EXPECT_TRUE(data->path.closed);
    // The four points stand a quarter turn apart at radius 5 and height 1. A cubic that follows a
    // quarter circle needs handles of 4/3 · (√2 − 1) ≈ 0.5522847 times the radius, and 5 ×
    // 0.5522847 gives the 2.76142 checked below.
    EXPECT_EQ(data->path.points[1].pos, glm::vec3(0, 1, 5));
    EXPECT_NEAR(data->path.points[0].handle_out.z, 2.7614236f, 1e-6f);
    EXPECT_EQ(data->speed, 2.0f);
    EXPECT_EQ(data->up, glm::vec3(0, 1, 0));
    EXPECT_TRUE(data->playing);
    EXPECT_EQ(data->loop_mode, PathLoopMode::Loop);
    EXPECT_EQ(data->easing, Easing::None);

    // Defaults apply key by key: naming speed and easing replaces those two and leaves the
    // four-point circle in place.
    auto faster = json::parse_as<PathControllerData>(R"({"speed":4,"easing":"InOutFast"})");
    ASSERT_TRUE(faster.ok());
    EXPECT_EQ(faster->speed, 4.0f);
    EXPECT_EQ(faster->easing, Easing::InOutFast);
    EXPECT_EQ(faster->path.points.size(), 4u);
}

TEST(PathControllerJson, ControllerRoundTripsThroughItsTagWithoutItsLengthTable) {
    PathController controller;
    // This handle and the orientation are moved off their defaults, so a reader that merely
    // returned a fresh controller would fail the comparisons below.
    controller.data.path.points[2].handle_in = {0.25f, 0.5f, 0.75f};
    controller.data.orientation = PathOrientation::LookAt;
    auto value = camera_controller_json::write_camera_controller(controller);
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(value->as_object()->begin()->key, "type");
    auto back = camera_controller_json::read_camera_controller(*json::parse(*json::to_text(*value)));
    ASSERT_TRUE(back.ok()) << back.error().message();
    // The reader hands back a pointer to a base type; the cast proves that the tag picked the
    // right derived type.
    const auto* path = dynamic_cast<const PathController*>(back->get());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->data.path.points, controller.data.path.points);
    EXPECT_EQ(path->data.orientation, PathOrientation::LookAt);
    EXPECT_EQ(path->header.icon, controller.header.icon);
    // The length table is derived from the points and stays out of the record, so a path just read
    // has total length 0 until the table is built.
    EXPECT_TRUE(path->data.path.length_table().empty());
    EXPECT_EQ(path->data.path.total_length(), 0.0f);

    // Tags match by exact case too. This text also lacks base and data, yet the error names the
    // tag, so the tag is judged first.
    auto unknown = camera_controller_json::read_camera_controller(*json::parse(R"({"type":"pathcontroller"})"));
    EXPECT_EQ(unknown.error().message(),
              "unknown variant `pathcontroller`, expected one of `FlyController`, `FollowController`, `PanController`, "
              "`PathController`, `TargetRotationController` at line 1 column 1");
    // Here "type" stands after "base", so the tag is found wherever it is in the object. The data
    // key itself is required, even though an empty data object would read.
    auto no_data = camera_controller_json::read_camera_controller(
        *json::parse(R"({"base":{"is_enabled":true,"name":"p","icon":"P"},"type":"PathController"})"));
    EXPECT_EQ(no_data.error().message(), "missing field `data` at line 1 column 1");
}

TEST(PathControllerJson, WriterGivesTheLiteralRecord) {
    PathController controller;
    controller.header = {false, "Orbit", "P"};
    controller.data.path.points = {{{1.0f, 2.0f, 3.0f}, {0.5f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f}}};
    controller.data.path.closed = false;
    controller.data.loop_mode = PathLoopMode::PingPong;
    // 0.25, like the other numbers set here, is exact in binary, so its decimal text is short and
    // can be compared literally.
    controller.data.speed = 0.25f;
    controller.data.direction = -1.0f;
    auto value = camera_controller_json::write_camera_controller(controller);
    ASSERT_TRUE(value.ok());
    // Fields the test never set, such as space and easing, appear with their defaults: the writer
    // leaves no key out for being at its default.
    EXPECT_EQ(*json::to_text(*value, {.pretty = false}),
              R"({"type":"PathController","base":{"is_enabled":false,"name":"Orbit","icon":"P"},)"
              R"("data":{"path":{"points":[{"pos":[1.0,2.0,3.0],"handle_in":[0.5,0.0,0.0],)"
              R"("handle_out":[-0.5,0.0,0.0]}],"closed":false},"space":"World","loop_mode":"PingPong","orientation":"PathDirection","easing":"None",)"
              R"("speed":0.25,"look_at_pos":[0.0,0.0,0.0],"up":[0.0,1.0,0.0],"offset":[0.0,0.0,0.0],"playing":true,)"
              R"("progress":0.0,"direction":-1.0}})");
}

TEST(PathControllerJson, ReaderFailures) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // Positions follow the kind of error. A wrong variant points at the last character of its
    // string (column 23 ends "pingpong"), while a missing key or wrong array length points at the
    // opening bracket of its container: 20 is the brace of the point, 7 the bracket of [0,1].
    const Case cases[] = {
        {R"({"loop_mode":"pingpong"})",
         "unknown variant `pingpong`, expected one of `Once`, `Loop`, `PingPong` in `loop_mode` at line 1 column 23"},
        {R"({"easing":"Linear"})", "unknown variant `Linear`, expected one of `None`, `InSine`, `OutSine`, "
                                   "`InOutSine`, `InQuad`, `OutQuad`, `InOutQuad`, `InCubic`, `OutCubic`, "
                                   "`InOutCubic`, `InQuart`, `OutQuart`, `InOutQuart`, `InQuint`, `OutQuint`, "
                                   "`InOutQuint`, `InExpo`, `OutExpo`, `InOutExpo`, `InCirc`, `OutCirc`, "
                                   "`InOutCirc`, `InBack`, `OutBack`, `InOutBack`, `InElastic`, `OutElastic`, "
                                   "`InOutElastic`, `InBounce`, `OutBounce`, `InOutBounce`, `InOutFast` in `easing` "
                                   "at line 1 column 18"},
        {R"({"path":{"points":[{"pos":[0,0,0],"handle_in":[0,0,0]}],"closed":false}})",
         "missing field `handle_out` in `path.points[0]` at line 1 column 20"},
        {R"({"up":[0,1]})", "invalid length 2, expected an array of length 3 in `up` at line 1 column 7"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of<PathControllerData>(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace tavik
