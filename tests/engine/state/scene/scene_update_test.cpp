/*
 * Runs whole frames through state.update and reads their order back from a log. In Frame the fake
 * physics world, the controllers, the cameras and the observers write into one shared Log, so a
 * single list shows how the phases interleave. Frame::run clears that log, updates once and
 * returns a copy. Tests that need more place a callback on a controller or an observer, and with
 * the default settings the scene runs in mode 3.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/state/scene/scene_fakes.hpp"
#include "state/scene/components/material.hpp"
#include "state/state.hpp"

namespace tavik {
namespace {

using testing::FakeMesh;
using testing::FakePhysicsWorld;
using testing::Log;
using testing::LoggingComponent;
using testing::RecordingCameraController;
using testing::RecordingController;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// One active scene with a physics world, a Pre and a Post controller, a root
// carrying a logging component, a game camera and an internal (editor) camera.
struct Frame {
    // Declared first so that it outlives the state, whose objects were given its address. The
    // observers also capture this, so a Frame must stay where it was built.
    Log log;
    State state{AudioOutputHandle::make()};
    Scene& scene = state.add_scene("main");
    FakePhysicsWorld* physics = nullptr;

    Frame() {
        auto world = std::make_unique<FakePhysicsWorld>(&log);
        physics = world.get();
        scene.physics_world = std::move(world);
        // The order of insertion is part of the fixture: tests reach pre and post as
        // controllers[0] and controllers[1], and the game camera as cameras[0].
        scene.controllers.push_back(std::make_unique<RecordingController>("pre", ControllerPhase::Pre, &log));
        scene.controllers.push_back(std::make_unique<RecordingController>("post", ControllerPhase::Post, &log));
        NodeItem root = scene.add_empty_node("root");
        root.write()->add_component(ComponentItem::make_as<LoggingComponent>("c", &log));
        add_camera("game", false);
        add_camera("editor", true);
        scene.pre_update_observers.add([this](Scene&) { log.push_back("pre observers"); });
        scene.post_update_observers.add([this](Scene&) { log.push_back("post observers"); });
    }
    Camera& add_camera(const std::string& name, bool internal) {
        Camera camera(name);
        if (internal) camera.tags.emplace("__internal_editor", TagData{});
        camera.controller = std::make_unique<RecordingCameraController>(name, &log);
        scene.cameras.push_back(std::move(camera));
        return scene.cameras.back();
    }
    // Clearing first leaves the entries of this one frame in the result, without those of the
    // set-up or of earlier frames.
    Log run() {
        log.clear();
        state.update(0, 1.0f, 0);
        return log;
    }
};

struct ModeCase {
    std::uint8_t run_mode;
    bool paused;
    bool edit_mode;
    std::vector<std::string> expected;
};

class SceneUpdateOrder : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SceneUpdateOrder, FollowsTheRunModeGating) {
    const ModeCase& c = GetParam();
    Frame frame;
    frame.state.run_mode = c.run_mode;
    frame.state.paused = c.paused;
    frame.state.edit_mode = c.edit_mode;
    EXPECT_THAT(frame.run(), ElementsAreArray(c.expected));
}

// Each list is the complete log of the first frame. "pre asked" appears twice because Pre
// controllers are asked before the components update and again after the physics. Being asked does
// not mean running: in mode 2 the world is stepped with np=0, yet neither controller updates. Of
// these rows only the first uses the game camera. Mode 3 when paused gives the components mode 1,
// np=1 and the editor camera, and differs from plain mode 1 just by the entry "physics on".
INSTANTIATE_TEST_SUITE_P(
    RunModes, SceneUpdateOrder,
    ::testing::Values(
        ModeCase{3, false, false,
                 {"physics on", "pre observers", "physics settings", "pre asked", "pre update", "component c mode 3",
                  "physics sync from np=0", "physics step np=0", "physics sync to np=0", "pre asked", "pre after",
                  "camera game mode 3", "post asked", "post update", "post observers"}},
        ModeCase{2, false, false,
                 {"physics on", "pre observers", "physics settings", "pre asked", "component c mode 2",
                  "physics sync from np=0", "physics step np=0", "physics sync to np=0", "pre asked",
                  "camera editor mode 2", "post asked", "post observers"}},
        ModeCase{1, false, false,
                 {"pre observers", "physics settings", "pre asked", "component c mode 1", "physics sync from np=1",
                  "physics step np=1", "physics sync to np=1", "pre asked", "camera editor mode 1", "post asked",
                  "post observers"}},
        // Paused or editing: the world stays on but is not stepped, no scene
        // controller runs, components still update.
        ModeCase{3, true, false,
                 {"physics on", "pre observers", "physics settings", "pre asked", "component c mode 1",
                  "physics sync from np=1", "physics step np=1", "physics sync to np=1", "pre asked",
                  "camera editor mode 1", "post asked", "post observers"}},
        ModeCase{2, false, true,
                 {"physics on", "pre observers", "physics settings", "pre asked", "component c mode 1",
                  "physics sync from np=1", "physics step np=1", "physics sync to np=1", "pre asked",
                  "camera editor mode 1", "post asked", "post observers"}}));

// The second scene does not become active by being added, so its world logs nothing until
// set_active_scene turns it on.
TEST(SceneUpdate, InactiveScenesAreNotUpdatedAndTheirWorldStaysOff) {
    Frame frame;
    Scene& other = frame.state.add_scene("other");
    Log other_log;
    other.physics_world = std::make_unique<FakePhysicsWorld>(&other_log);
    frame.run();
    EXPECT_TRUE(other_log.empty());
    frame.state.set_active_scene(other.id);
    EXPECT_THAT(other_log, ElementsAre("physics on"));
}

TEST(SceneUpdate, EmptyWorldIsNotSteppedAndStepLengthIsFrameFactorOverSixty) {
    Frame frame;
    frame.state.update(0, 2.0f, 0);
    EXPECT_FLOAT_EQ(frame.physics->last_step, 2.0f / 60.0f);
    frame.physics->content = false;
    Log log = frame.run();
    EXPECT_EQ(std::count(log.begin(), log.end(), "physics step np=0"), 0);
}

TEST(SceneUpdate, PeriodicScanRunsEveryTenthFrame) {
    Frame frame;
    frame.physics->periodic_node_scan = true;
    std::vector<int> scanned;
    // The scan falls on the first frame and then on each tenth after it; 21 frames take in three
    // scans, so both the start and the spacing are checked.
    for (int f = 1; f <= 21; ++f) {
        Log log = frame.run();
        if (std::find(log.begin(), log.end(), "physics scan 1") != log.end()) scanned.push_back(f);
    }
    EXPECT_THAT(scanned, ElementsAre(1, 11, 21));
}

TEST(SceneUpdate, AttachedRootLeavesTheRootListAtTheStartOfTheNextFrame) {
    Frame frame;
    NodeItem a = frame.scene.nodes[0];
    NodeItem b = frame.scene.add_empty_node("b");
    std::vector<std::size_t> roots_seen;
    auto* pre = static_cast<RecordingController*>(frame.scene.controllers[0].get());
    pre->on_update = [&](Scene& scene) {
        // The size is noted before b is attached. b keeps its place in the root list for the rest
        // of that frame, giving 2 and 2, and the next frame starts without it, giving 1 and 1.
        roots_seen.push_back(scene.nodes.size());
        if (roots_seen.size() == 1) Node::add_child(a, b);
    };
    frame.scene.post_update_observers.add([&](Scene& scene) { roots_seen.push_back(scene.nodes.size()); });
    frame.run();
    frame.run();
    EXPECT_THAT(roots_seen, ElementsAre(2, 2, 1, 1));
}

TEST(SceneUpdate, ControllersAddedDuringTheirPhaseRunFromTheNextWalk) {
    Frame frame;
    auto* pre = static_cast<RecordingController*>(frame.scene.controllers[0].get());
    bool added = false;
    pre->on_update = [&](Scene& scene) {
        EXPECT_TRUE(scene.controllers.empty());  // lent out while running
        if (added) return;
        added = true;
        // Added during the Pre update walk, this one misses that walk but is there for the later
        // after walk of the same frame. The Post walk has not begun, so late post is already
        // updated in this frame.
        scene.controllers.push_back(std::make_unique<RecordingController>("late pre", ControllerPhase::Pre, &frame.log));
        scene.controllers.push_back(
            std::make_unique<RecordingController>("late post", ControllerPhase::Post, &frame.log));
    };
    Log first = frame.run();
    EXPECT_EQ(std::count(first.begin(), first.end(), "late pre update"), 0);
    EXPECT_EQ(std::count(first.begin(), first.end(), "late pre after"), 1);
    EXPECT_EQ(std::count(first.begin(), first.end(), "late post update"), 1);
    ASSERT_EQ(frame.scene.controllers.size(), 4u);
    // The lent controllers go back first and the new ones follow, so pre and post keep indexes 0
    // and 1.
    EXPECT_EQ(frame.scene.controllers[2]->base().name, "late pre");
    Log second = frame.run();
    EXPECT_EQ(std::count(second.begin(), second.end(), "late pre update"), 1);
}

// Differs from gating by run mode, where a controller is still asked but not updated.
TEST(SceneUpdate, DisabledControllerIsNeitherAskedNorUpdated) {
    Frame frame;
    static_cast<RecordingController*>(frame.scene.controllers[0].get())->header.is_enabled = false;
    Log log = frame.run();
    EXPECT_EQ(std::count(log.begin(), log.end(), "pre asked"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "pre update"), 0);
}

TEST(SceneUpdate, CameraAddedByACameraControllerIsDropped) {
    Frame frame;
    auto* game = static_cast<RecordingCameraController*>(frame.scene.cameras[0].controller.get());
    // The list is lent out during the camera phase, and putting it back replaces whatever was
    // added meanwhile. Controllers are treated differently: those added during their phase are
    // kept.
    game->on_update = [](Scene& scene) {
        EXPECT_TRUE(scene.cameras.empty());
        scene.cameras.emplace_back("spawned");
    };
    frame.run();
    ASSERT_EQ(frame.scene.cameras.size(), 2u);
    EXPECT_EQ(frame.scene.cameras[0].name, "game");
    EXPECT_EQ(frame.scene.find_camera("spawned"), nullptr);
}

TEST(SceneUpdate, ControllerStoredOnACameraDuringItsUpdateGivesWayToTheLentOne) {
    Frame frame;
    Camera* game = &frame.scene.cameras[0];
    auto* first = static_cast<RecordingCameraController*>(game->controller.get());
    // The controller is lent out while it runs, so the successor lands in the camera's slot and is
    // then overwritten when the lent one returns. The camera's address is taken before the frame,
    // so lending the list must not relocate its entries.
    first->on_update = [&frame, game](Scene&) {
        game->controller = std::make_unique<RecordingCameraController>("successor", &frame.log);
    };
    frame.run();
    Log log = frame.run();
    EXPECT_EQ(std::count(log.begin(), log.end(), "camera successor mode 3"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "camera game mode 3"), 1);
    EXPECT_EQ(game->controller.get(), first);
}

TEST(SceneUpdate, ListenerEarsComeFromTheCamerasInUseAndChangeOnlyWhenDifferent) {
    Frame frame;
    Camera& second = frame.add_camera("second", false);
    // Looking along -Z from x = 10 puts the left ear at x = 9. The internal camera adds no pair,
    // which leaves two.
    camera::set_eye_and_dir(second.data, glm::vec3(10, 0, 0), glm::vec3(0, 0, -1));
    // The flag is seen by the rest of the frame; the state clears it once every sound had its update.
    std::vector<bool> seen;
    frame.scene.post_update_observers.add(
        [&](Scene&) { seen.push_back(frame.state.frame_context.audio_output.read()->listener_changed); });
    frame.run();
    {
        auto audio = frame.state.frame_context.audio_output.read();
        ASSERT_EQ(audio->listener_ears.size(), 2u);
        EXPECT_FLOAT_EQ(audio->listener_ears[1][0], 9.0f);  // left ear one unit left of the second eye
        EXPECT_FALSE(audio->listener_changed);
    }
    frame.run();
    // The second frame finds the same ears, so the flag is not raised again.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(SceneUpdate, InternalSceneLeavesTheListenerAlone) {
    Frame frame;
    frame.scene.tags.emplace("__internal_scene", TagData{});
    frame.run();
    auto audio = frame.state.frame_context.audio_output.read();
    EXPECT_EQ(audio->listener_ears, std::vector<EarPair>{start_up_ear_pair});
    EXPECT_FALSE(audio->listener_changed);
}

TEST(SceneUpdate, RequestedDeletionHappensAfterThePostControllersAndIsAnnounced) {
    Frame frame;
    NodeItem doomed = frame.scene.add_empty_node("doomed");
    NodeItem child = frame.scene.add_empty_node("child", doomed);
    ComponentItem material = ComponentItem::make_as<Material>("paint");
    doomed.write()->add_component(material);
    frame.scene.insert_material(material);
    doomed.write()->remove_requested = true;
    const std::uint32_t doomed_id = doomed.read()->id;
    const std::uint32_t child_id = child.read()->id;

    auto* post = static_cast<RecordingController*>(frame.scene.controllers[1].get());
    // Runs inside the frame: the request was made before it, yet the node must still be found
    // here.
    post->on_update = [&](Scene& scene) { EXPECT_TRUE(scene.find_node_by_id(doomed_id)); };
    frame.run();
    EXPECT_FALSE(frame.scene.find_node_by_id(doomed_id));
    // A deletion by request leaves the materials in the scene. The removed ids, parent first, have
    // moved to the state, and the scene's list is empty again.
    EXPECT_TRUE(frame.scene.material_by_id(material.read()->id()));
    EXPECT_THAT(frame.state.removed_node_ids, ElementsAre(doomed_id, child_id));
    EXPECT_TRUE(frame.scene.removed_node_ids.empty());
}

TEST(SceneUpdate, SkinnedMeshesAreDeformedOrTheirBoundsUpdated) {
    Frame frame;
    NodeItem joint = frame.scene.add_empty_node("joint");
    NodeItem skinned = frame.scene.add_empty_node("skinned");
    auto mesh = ComponentItem::make_as<FakeMesh>(std::vector<glm::vec3>{}, &frame.log);
    auto bounds_mesh = ComponentItem::make_as<FakeMesh>(std::vector<glm::vec3>{}, &frame.log);
    // This mesh asks for bounds in place of a deformation, so the two components on one node take
    // the two different paths.
    component::as<FakeMesh>(*bounds_mesh.write())->skin_bounds_only = true;
    {
        auto n = skinned.write();
        n->skin_joints.push_back(RefOrValue<NodeItem>::value(joint));
        n->add_component(mesh);
        n->add_component(bounds_mesh);
    }
    Log log = frame.run();
    auto deformed = std::find(log.begin(), log.end(), "animate skin 1");
    ASSERT_NE(deformed, log.end());
    EXPECT_EQ(*(deformed + 1), "skin bounds 1");
    // The deformation has to come before the physics sync of the same frame.
    EXPECT_LT(deformed - log.begin(), std::find(log.begin(), log.end(), "physics sync from np=0") - log.begin());
}

}  // namespace
}  // namespace tavik
