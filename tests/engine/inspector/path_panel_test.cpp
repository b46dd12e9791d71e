// The path camera's panel on the recording InspectorUi with scripted input.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/inspector/recording_inspector_ui.hpp"
#include "state/scene/camera_controller/camera_controller_panels.hpp"
#include "state/scene/camera_controller/path_controller.hpp"

namespace tavik {
namespace {

using testing::Click;
using testing::RecordingInspectorUi;
using testing::WidgetKind;

// An open path of these points, its table built.
BezierPath open_path(std::vector<glm::vec3> positions) {
    BezierPath path;
    for (const glm::vec3& pos : positions) path.points.push_back({pos, glm::vec3(0.0f), glm::vec3(0.0f)});
    path.rebuild_length_table();
    return path;
}

bool draw(PathController& controller, RecordingInspectorUi& ui) {
    return inspector::path_controller_panel(controller, {}, ui);
}

TEST(PathPanel, AnIdlePanelWritesNothingAndAWriteBackMarksThePathDirty) {
    PathController controller;
    const PathControllerData before = controller.data;
    RecordingInspectorUi ui;
    EXPECT_FALSE(draw(controller, ui));
    EXPECT_FALSE(controller.path_dirty);
    EXPECT_EQ(controller.data.speed, before.speed);
    EXPECT_EQ(ui.clashes(), std::vector<std::string>{});
    const auto texts = ui.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Length: " + fmt::format("{:.2f}", before.path.total_length())),
              texts.end());

    ui.next_frame();
    ui.script("speed", 4.0);
    EXPECT_TRUE(draw(controller, ui));
    EXPECT_EQ(controller.data.speed, 4.0f);
    EXPECT_TRUE(controller.path_dirty);
}

// A separator stands before "Path Points"; each point's rows sit in a frame of
// their own, closed by a separator inside it.
TEST(PathPanel, EachPointIsFramedAndEndsWithASeparator) {
    PathController controller;
    controller.data.path = open_path({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    RecordingInspectorUi ui;
    draw(controller, ui);
    const auto& widgets = ui.widgets();
    const auto header = std::find_if(widgets.begin(), widgets.end(),
                                     [](const auto& widget) { return widget.kind == WidgetKind::header; });
    ASSERT_NE(header, widgets.end());
    ASSERT_NE(header, widgets.begin());
    EXPECT_EQ((header - 1)->kind, WidgetKind::separator);
    std::vector<std::string> framed;
    for (auto at = header; at != widgets.end(); ++at) {
        if (at->kind != WidgetKind::frame) continue;
        const auto end = std::find_if(at, widgets.end(), [](const auto& w) { return w.kind == WidgetKind::frame_end; });
        ASSERT_NE(end, widgets.end());
        EXPECT_EQ((end - 1)->kind, WidgetKind::separator);
        EXPECT_GT(at->value, 0.0) << "an inner margin";
        framed.push_back((at + 1)->text);
        at = end;
    }
    EXPECT_EQ(framed, (std::vector<std::string>{"Point 0", "Point 1", "Point 2"}));
    EXPECT_TRUE(ui.scopes_balanced());
}

TEST(PathPanel, AZeroLengthPathShowsAndStoresProgressZero) {
    PathController controller;
    controller.data.path = open_path({{1, 1, 1}, {1, 1, 1}});
    ASSERT_EQ(controller.data.path.total_length(), 0.0f);
    controller.data.progress = 3.0f;
    RecordingInspectorUi ui;
    ui.script("progress", 0.5);
    EXPECT_TRUE(draw(controller, ui));
    EXPECT_EQ(ui.find("progress")->value, 0.0);
    EXPECT_EQ(controller.data.progress, 0.0f);
}

TEST(PathPanel, ResetGivesProgressZeroAndDirectionOneInPingPong) {
    PathController controller;
    controller.data.loop_mode = PathLoopMode::PingPong;
    controller.data.progress = 7.0f;
    controller.data.direction = -1.0f;
    RecordingInspectorUi ui;
    ui.script("\u23EE Reset", Click{});
    EXPECT_TRUE(draw(controller, ui));
    EXPECT_EQ(controller.data.progress, 0.0f);
    EXPECT_EQ(controller.data.direction, 1.0f);
    EXPECT_EQ(controller.data.loop_mode, PathLoopMode::PingPong);
}

TEST(PathPanel, PointInsertionAndDeletion) {
    struct Case {
        std::vector<glm::vec3> points;
        std::string request;
        std::vector<glm::vec3> expected;
    };
    const std::vector<Case> cases = {
        // After the last point of an open two-point path: halfway back to the first.
        {{{0, 0, 0}, {4, 0, 2}}, "1/\u2795", {{0, 0, 0}, {4, 0, 2}, {2, 0, 1}}},
        // A lone point gets its follower one unit along +x.
        {{{1, 2, 3}}, "0/\u2795", {{1, 2, 3}, {2, 2, 3}}},
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, "1/\U0001F5D1", {{0, 0, 0}, {2, 0, 0}}},
    };
    for (const Case& c : cases) {
        PathController controller;
        controller.data.path = open_path(c.points);
        RecordingInspectorUi ui;
        ui.script(c.request, Click{});
        EXPECT_TRUE(draw(controller, ui)) << c.request;
        std::vector<glm::vec3> positions;
        for (const PathPoint& point : controller.data.path.points) positions.push_back(point.pos);
        EXPECT_EQ(positions, c.expected) << c.request;
        EXPECT_TRUE(controller.path_dirty);
    }
    // Two points have no delete button.
    PathController pair;
    pair.data.path = open_path({{0, 0, 0}, {1, 0, 0}});
    RecordingInspectorUi ui;
    draw(pair, ui);
    EXPECT_EQ(ui.find("0/\U0001F5D1"), nullptr);
    EXPECT_EQ(ui.find("1/\U0001F5D1"), nullptr);
    EXPECT_NE(ui.find("1/\u2795"), nullptr);
}

TEST(PathPanel, TheCircleWinsOverPointsMovedInTheSameFrame) {
    PathController controller;
    controller.data.path = open_path({{0, 0, 0}, {1, 0, 0}});
    RecordingInspectorUi ui;
    ui.script("0/pos_x", 9.0);
    ui.script("Reset to default circle", Click{});
    EXPECT_TRUE(draw(controller, ui));
    EXPECT_EQ(controller.data.path.points, BezierPath::circle({0, 1, 0}, 5.0f).points);
    EXPECT_TRUE(controller.data.path.closed);
}

TEST(PathPanel, KeepHidesUpInTheFrameItIsChosen) {
    PathController controller;
    RecordingInspectorUi ui;
    ui.script("path_orientation", Click{});
    ui.script("path_orientation/Keep", Click{});
    EXPECT_TRUE(draw(controller, ui));
    EXPECT_EQ(controller.data.orientation, PathOrientation::Keep);
    EXPECT_EQ(ui.find("up_x"), nullptr);
    EXPECT_EQ(ui.find("look_at_x"), nullptr);
    ui.next_frame();
    controller.data.orientation = PathOrientation::LookAt;
    draw(controller, ui);
    EXPECT_NE(ui.find("look_at_x"), nullptr);
    EXPECT_NE(ui.find("up_x"), nullptr);
}

TEST(PathPanel, AfterOneStepTheLengthIsTheEditedPaths) {
    PathController controller;
    controller.data.path = open_path({{0, 0, 0}, {2, 0, 0}});
    ASSERT_NEAR(controller.data.path.total_length(), 2.0f, 1e-4f);
    RecordingInspectorUi ui;
    ui.script("1/pos_x", 5.0);
    EXPECT_TRUE(draw(controller, ui));
    ASSERT_TRUE(controller.path_dirty);
    CameraData camera;
    path_camera::step(controller.data, controller.path_dirty, std::nullopt, camera, 1.0f);
    EXPECT_FALSE(controller.path_dirty);
    EXPECT_NEAR(controller.data.path.total_length(), 5.0f, 1e-4f);
}

}  // namespace
}  // namespace tavik
