/*
 * Checks when a camera runs its controller, what it does with the controller's answer, and which
 * defaults new cameras and follow controllers start with. The step tests put a fake controller
 * into a Camera, call update_controller with scene tags, a frame factor and a run mode, and then
 * look at the return value, the fake's call count and the camera data. The camera owns the
 * controller, so the tests keep a raw pointer to it and compare that pointer after the step to
 * show that the same object is back in place.
 */
#include <gtest/gtest.h>

#include "state/scene/camera.hpp"
#include "state/scene/camera_controller/camera_controller.hpp"
#include "state/scene/camera_controller/follow_controller.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

// Stands in for a real controller. It moves the eye but never sets data.changed or touches the
// matrices, so when a test finds those altered, update_controller did it. The answer field decides
// whether the step reports a change.
struct RecordingController final : CameraController {
    CameraControllerBase header{true, "recording", "R"};
    bool answer = true;
    int calls = 0;
    NodeItem seen_node;
    const CameraControllerBase& base() const override { return header; }
    CameraControllerBase& base_mut() override { return header; }
    std::string_view tag_name() const override { return "Recording"; }
    bool update_camera(const NodeItem& node, Scene*, UpdateContext&, CameraData& data, float) override {
        ++calls;
        seen_node = node;
        data.eye_pos = {0, 0, 5};
        return answer;
    }
};

RecordingController* install(Camera& camera) {
    auto controller = std::make_unique<RecordingController>();
    // The raw pointer has to be taken before the move, which empties the unique_ptr. It stays
    // valid only while the camera keeps this controller.
    RecordingController* raw = controller.get();
    camera.controller = std::move(controller);
    return raw;
}

TEST(CameraRecord, NewCameraDefaults) {
    const Camera a("a");
    const Camera b("b");
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.uuid, b.uuid);
    EXPECT_EQ(a.name, "a");
    EXPECT_TRUE(a.enabled);
    EXPECT_FALSE(a.controller);
    EXPECT_TRUE(a.node.is_none());
    const CameraData& d = a.data;
    EXPECT_EQ(d.viewport, CameraViewport{});
    EXPECT_EQ(d.resolution_aspect_ratio, 1.0f);
    EXPECT_EQ(d.resolution_width, 0u);
    // The field of view is in radians: half of pi is 90 degrees.
    EXPECT_FLOAT_EQ(d.fovy, static_cast<float>(M_PI / 2));
    EXPECT_EQ(d.left_ear_pos, glm::vec3(-1, 0, 0));
    EXPECT_EQ(d.right_ear_pos, glm::vec3(1, 0, 0));
    EXPECT_TRUE(d.use_target_node_for_ears);
    EXPECT_EQ(d.dir, glm::vec3(0, 0, -1));
    EXPECT_EQ(d.left, -1.0f);
    EXPECT_EQ(d.top, 1.0f);
    EXPECT_EQ(d.clipping_near, 0.1f);
    EXPECT_EQ(d.clipping_far, 1000.0f);
    EXPECT_EQ(d.projection_type, CameraProjectionType::Perspective);
    EXPECT_EQ(d.culling_mask, 0xFFFFFFFFu);
    EXPECT_FALSE(d.changed);
}

TEST(CameraControllerStep, WithoutAControllerNothingHappens) {
    Camera camera("c");
    UpdateContext context;
    EXPECT_FALSE(camera.update_controller({}, nullptr, context, 1.0f, 3));
    EXPECT_FALSE(camera.controller);
}

TEST(CameraControllerStep, DisabledControllerIsPutBackUntouched) {
    Camera camera("c");
    RecordingController* controller = install(camera);
    // Mode 3 would run an enabled controller on a plain camera, so the false result below comes
    // from this flag alone.
    controller->header.is_enabled = false;
    UpdateContext context;
    EXPECT_FALSE(camera.update_controller({}, nullptr, context, 1.0f, 3));
    EXPECT_EQ(camera.controller.get(), controller);
    EXPECT_EQ(controller->calls, 0);
    EXPECT_FALSE(camera.data.changed);

    EXPECT_FALSE(camera.update_controller({}, nullptr, context, 1.0f, 0));  // run mode 0: the controller's test
    EXPECT_EQ(controller->calls, 0);
}

TEST(CameraControllerStep, WhoMayControlByRunModeAndTags) {
    const Tags internal = {{"__internal_editor", TagData{}}};
    const Tags plain = {{"cars", TagData{}}};
    // An internal tag on either the scene or the camera is enough to run in mode 1, where a plain
    // camera stays idle. The tag does not widen the modes: the internal camera is refused in mode
    // 3, where the plain one runs.
    struct Case {
        const char* what;
        Tags scene_tags, camera_tags;
        bool enabled;
        std::uint8_t run_mode;
        bool runs;
    };
    const Case cases[] = {
        {"plain camera in mode 3", plain, plain, true, 3, true},
        {"plain camera in mode 1", plain, {}, true, 1, false},
        {"internal camera in mode 1", {}, internal, true, 1, true},
        {"internal camera in mode 3", {}, internal, true, 3, false},
        {"internal scene in mode 1", internal, {}, true, 1, true},
        {"internal scene, disabled camera", internal, {}, false, 3, false},
        {"short tag name is not internal", {{"__internal", TagData{}}}, {}, true, 1, false},
    };
    for (const Case& c : cases) {
        Camera camera("c");
        camera.enabled = c.enabled;
        camera.tags = c.camera_tags;
        // A new camera and controller per case keep the call count at zero beforehand, so it must
        // end at exactly 1 or 0.
        RecordingController* controller = install(camera);
        UpdateContext context;
        EXPECT_EQ(camera.update_controller(c.scene_tags, nullptr, context, 1.0f, c.run_mode), c.runs) << c.what;
        EXPECT_EQ(controller->calls, c.runs ? 1 : 0) << c.what;
        EXPECT_EQ(camera.controller.get(), controller) << c.what;
    }
}

TEST(CameraControllerStep, ChangedCameraGetsItsProjectionRebuilt) {
    Camera camera("c");
    camera.node = RefOrValue<NodeItem>::value(Node::create("rig"));
    RecordingController* controller = install(camera);
    UpdateContext context;
    EXPECT_TRUE(camera.update_controller({}, nullptr, context, 1.0f, 3));
    EXPECT_TRUE(controller->seen_node.same(camera.node.unwrap()));
    EXPECT_TRUE(camera.data.changed);
    // GLM matrices are indexed by column first, so [3][2] is the z translation. An eye at z = 5
    // looking down −z shifts the world by −5.
    EXPECT_FLOAT_EQ(camera.data.view[3][2], -5.0f);  // the view follows the moved eye

    // Clears the flag and view left by the first step, so that a second rebuild would show. The
    // controller still moves the eye this time, but answers false.
    camera.data = CameraData{};
    controller->answer = false;
    EXPECT_FALSE(camera.update_controller({}, nullptr, context, 1.0f, 3));
    EXPECT_EQ(camera.data.view, glm::mat4(0.0f));  // not rebuilt
}

// Stores a new controller in its own camera while it runs, as a controller
// handing over to another would.
struct HandingOverController final : CameraController {
    CameraControllerBase header{true, "handing over", "H"};
    Camera* camera = nullptr;
    bool* replacement_dropped = nullptr;
    bool hand_over = true;
    const CameraControllerBase& base() const override { return header; }
    CameraControllerBase& base_mut() override { return header; }
    std::string_view tag_name() const override { return "HandingOver"; }
    // The assignment to camera->controller destroys whatever the camera holds at that moment. This
    // object can survive its own call only because the camera has given up ownership for the
    // duration of the update.
    bool update_camera(const NodeItem&, Scene*, UpdateContext&, CameraData&, float) override {
        if (!hand_over) return false;
        struct Replacement final : CameraController {
            CameraControllerBase header{true, "replacement", "N"};
            bool* dropped = nullptr;
            // Writes through the pointer without a null check, so dropped must be set before a
            // Replacement can be destroyed.
            ~Replacement() override { *dropped = true; }
            const CameraControllerBase& base() const override { return header; }
            CameraControllerBase& base_mut() override { return header; }
            std::string_view tag_name() const override { return "Replacement"; }
            bool update_camera(const NodeItem&, Scene*, UpdateContext&, CameraData&, float) override { return false; }
        };
        auto replacement = std::make_unique<Replacement>();
        replacement->dropped = replacement_dropped;
        camera->controller = std::move(replacement);
        return false;
    }
};

TEST(CameraControllerStep, TheLentControllerGoesBackWhetherOrNotAnotherWasStoredMeanwhile) {
    for (bool hand_over : {true, false}) {
        Camera camera("c");
        bool replacement_dropped = false;
        auto controller = std::make_unique<HandingOverController>();
        HandingOverController* lent = controller.get();
        lent->camera = &camera;
        lent->replacement_dropped = &replacement_dropped;
        lent->hand_over = hand_over;
        camera.controller = std::move(controller);
        UpdateContext context;
        EXPECT_FALSE(camera.update_controller({}, nullptr, context, 1.0f, 3));
        EXPECT_EQ(camera.controller.get(), lent) << "hand over: " << hand_over;
        // The replacement is destroyed when the lent controller returns to its slot. Without a
        // handover none was created, and the flag stays false.
        EXPECT_EQ(replacement_dropped, hand_over);
    }
}

TEST(FollowControllerRecord, Defaults) {
    const FollowController f;
    EXPECT_TRUE(f.base().is_enabled);
    EXPECT_EQ(f.base().name, "Follow Controller");
    EXPECT_EQ(f.base().icon, "\U0001F463");
    EXPECT_EQ(f.data.offset, glm::vec3(0));
    EXPECT_EQ(f.data.yaw, 0.0f);
    EXPECT_EQ(f.data.pitch, 0.0f);
    EXPECT_EQ(f.basis.x, 0.0f);
    // With x at 0 and w at 1 this is the identity rotation, so an untouched follow camera has no
    // turn of its own.
    EXPECT_EQ(f.basis.w, 1.0f);
    EXPECT_FALSE(f.mouse_look);
    EXPECT_EQ(f.mouse_sensitivity, glm::vec2(0.0015f));
    EXPECT_FALSE(f.data.changed);
    EXPECT_FALSE(f.runs_in_mode(0));
    EXPECT_TRUE(f.runs_in_mode(1));
    EXPECT_EQ(FollowController::tag, "FollowController");
}

}  // namespace
}  // namespace tavik
