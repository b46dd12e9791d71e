// The vehicle controller on a real scene: set-up and its failures, placement,
// scripted driving through the per-frame update, and leaving play.

#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "state/frame_context.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"

namespace tavik {
namespace {

NodeItem box_node(const std::string& name, glm::vec3 position, glm::vec3 size, const NodeItem& parent) {
    NodeItem node = Node::create(name);
    const glm::vec3 h = size * 0.5f;
    std::vector<glm::vec3> corners;
    for (int i = 0; i < 8; ++i) {
        corners.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    }
    MeshResourceItem resource = MeshResourceItem::make(name);
    resource.write()->vertices = corners;
    ComponentItem mesh = ComponentItem::make_as<Mesh>(name);
    component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(resource);
    {
        auto guard = node.write();
        guard->add_component(
            ComponentItem::make_as<Transformation>("Transformation", position, glm::vec3(0.0f), glm::vec3(1.0f)));
        guard->add_component(mesh);
    }
    Node::add_child(parent, node);
    return node;
}

struct CarScene : ::testing::Test {
    Scene scene{"track"};
    NodeItem car = Node::create("car");
    VehicleController vehicle;
    FrameContext frame;

    void SetUp() override {
        car.write()->add_component(ComponentItem::make_as<Transformation>("Transformation"));
        box_node("body", {0, 0.9f, 0}, {1.8f, 0.8f, 4.0f}, car);
        box_node("Steering Wheel", {-0.4f, 1.2f, -0.5f}, {0.1f, 0.35f, 0.35f}, car);
        const char* names[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
        const glm::vec3 places[] = {{-0.8f, 0.35f, -1.4f}, {0.8f, 0.35f, -1.4f}, {-0.8f, 0.35f, 1.4f}, {0.8f, 0.35f, 1.4f}};
        for (int i = 0; i < 4; ++i) {
            box_node(names[i], places[i], {0.25f, 0.7f, 0.7f}, car);
        }
        scene.add_node(car);
        scene.cameras.emplace_back("main");
    }

    // One frame of play: before and after physics, with the car moved along by hand.
    void frame_at(const glm::vec3& position) {
        set_position(position);
        vehicle.update(scene, frame, 1.0f);
        vehicle.update_after_physics(scene, frame, 1.0f);
    }
    void set_position(const glm::vec3& position) {
        ComponentItem t = component::find_first<Transformation>(car.read()->components);
        auto guard = t.write();
        component::as<Transformation>(*guard)->data_mut().position = position;
        component::as<Transformation>(*guard)->update_matrix();
    }
};

TEST_F(CarScene, SetUpFindsTheWheelsAxlesSteeringWheelAndCamera) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    ASSERT_EQ(vehicle.record.wheels.size(), 4u);
    ASSERT_TRUE(vehicle.record.frame.has_value());
    EXPECT_NEAR(vehicle.record.frame->forward.z, -1.0f, 1e-5f);
    EXPECT_EQ(vehicle.record.wheels[0].steer, 1.0f);  // front, rear-driven car
    EXPECT_FALSE(vehicle.record.wheels[0].driven);
    EXPECT_TRUE(vehicle.record.wheels[2].driven);
    EXPECT_EQ(vehicle.record.steering.node_name, "Steering Wheel");
    EXPECT_EQ(vehicle.record.cam_name, "main");
    EXPECT_NEAR(vehicle.record.camera.distance, 1.3f * 4.0f + 2.5f, 1e-4f);
    ASSERT_TRUE(vehicle.body_plan.has_value());
    EXPECT_EQ(vehicle.body_plan->wheels.size(), 4u);
    ASSERT_TRUE(vehicle.chassis_box.has_value());
    EXPECT_NEAR(vehicle.chassis_box->max.z, 2.0f, 1e-5f);  // the body, without wheels or steering wheel
}

TEST_F(CarScene, SetUpFailuresNameWhatIsMissing) {
    EXPECT_EQ(vehicle.auto_setup(scene, "bus", "").error().message(), "auto setup failed - node not found");
    EXPECT_FALSE(vehicle.record.frame.has_value());
    EXPECT_EQ(vehicle.auto_setup(scene, "car", "chase").error().message(), "auto setup failed - camera not found");
    NodeItem empty = Node::create("empty");
    scene.add_node(empty);
    EXPECT_EQ(vehicle.auto_setup(scene, "empty", "").error().message(), "auto setup failed - the vehicle has no meshes");
    VehicleController trailer;
    trailer.record.vehicle_type = VehicleType::Trailer;
    scene.cameras.clear();
    EXPECT_TRUE(trailer.auto_setup(scene, "car", "").ok());  // a trailer binds no camera
    EXPECT_TRUE(trailer.body_plan.has_value());
}

TEST_F(CarScene, PlacementNeedsTheSetUpAndFacesTheHeading) {
    EXPECT_FALSE(vehicle.place_at(scene, {10, 0, 0}, {1, 0, 0}));
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    vehicle.engine.gear = 3;
    ASSERT_TRUE(vehicle.place_at(scene, {10, 0, 5}, {1, 0, 0}));
    const glm::mat4 world = car.read()->world_transform();
    EXPECT_NEAR(world[3].x, 10.0f, 1e-5f);
    const glm::vec3 nose = glm::mat3(world) * vehicle.record.frame->forward;
    EXPECT_NEAR(nose.x, 1.0f, 1e-5f);
    EXPECT_EQ(vehicle.engine.gear, 1);
    EXPECT_EQ(vehicle.engine.rpm, vehicle.record.engine.idle_rpm);
    ASSERT_TRUE(vehicle.place_at(scene, {0, 0, 0}, {0, 3, 0}));  // no horizontal heading: world +z
    EXPECT_NEAR((glm::mat3(car.read()->world_transform()) * vehicle.record.frame->forward).z, 1.0f, 1e-5f);
}

TEST_F(CarScene, ScriptedInputAcceleratesBrakesReversesAndSteers) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    vehicle.drive_input = VehicleDriveInput{1.0f, 0.0f, 0.5f, false, false};
    float z = 0.0f;
    for (int i = 0; i < 30; ++i) {
        frame_at({0, 0, z});
        z -= 0.1f;  // 6 m/s along the nose (-z)
    }
    EXPECT_GT(vehicle.engine.rpm, vehicle.record.engine.idle_rpm);
    ASSERT_EQ(vehicle.wheel_commands.size(), 4u);
    EXPECT_GT(vehicle.wheel_commands[2].engine_force, 0.0f);  // rear wheels drive
    EXPECT_GT(vehicle.wheel_commands[0].steering, 0.0f);      // front wheels turn left
    EXPECT_EQ(vehicle.wheel_commands[2].steering, 0.0f);

    vehicle.drive_input = VehicleDriveInput{0.0f, 1.0f, 0.0f, false, false};
    frame_at({0, 0, z - 0.1f});
    EXPECT_GT(vehicle.wheel_commands[0].brake, 0.0f);
    EXPECT_FALSE(vehicle.reverse);
    // Standing: the brake engages reverse and drives backwards.
    frame_at({0, 0, z - 0.1f});
    frame_at({0, 0, z - 0.1f});
    EXPECT_TRUE(vehicle.reverse);
    EXPECT_EQ(vehicle.engine.gear, -1);
    EXPECT_LT(vehicle.wheel_commands[2].engine_force, 0.0f);
}

TEST_F(CarScene, TheCameraFollowsAndLeavingPlayPutsTheWheelsBack) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    ComponentItem wheel = component::find_first<Transformation>(
        node::find_node_by_name(scene.nodes, "Wheel_FL").read()->components);
    const glm::mat4 rest = component::as<Transformation>(*wheel.read())->matrix();
    vehicle.run_mode_changed(scene, 1, 3);
    vehicle.drive_input = VehicleDriveInput{1.0f, 0.0f, 1.0f, false, false};
    float z = 0.0f;
    for (int i = 0; i < 20; ++i) {
        frame_at({0, 0, z});
        z -= 0.2f;
    }
    EXPECT_NE(component::as<Transformation>(*wheel.read())->matrix(), rest);  // spun and steered
    const glm::vec3 eye = scene.cameras[0].data.eye_pos;
    EXPECT_GT(eye.z, z);  // behind the car, which drives toward -z
    vehicle.run_mode_changed(scene, 3, 1);
    const glm::mat4 back = component::as<Transformation>(*wheel.read())->matrix();
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(back[c][r], rest[c][r], 1e-5f);
        }
    }
    EXPECT_EQ(vehicle.engine.gear, 1);
}

TEST_F(CarScene, ATrailerIsFoundByNameAtPlayStartAndNeverTheVehicleItself) {
    NodeItem trailer = Node::create("trailer");
    trailer.write()->add_component(ComponentItem::make_as<Transformation>(
        "Transformation", glm::vec3(0, 0, 4), glm::vec3(0.0f), glm::vec3(1.0f)));
    box_node("drawbar", {0, 0.5f, -2.0f}, {0.1f, 0.1f, 1.0f}, trailer);
    scene.add_node(trailer);
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    vehicle.record.hitch.trailer_name = "car";
    vehicle.run_mode_changed(scene, 1, 3);
    frame_at({0, 0, 0});
    EXPECT_FALSE(vehicle.hitch_request.has_value());

    vehicle.record.trailer = {};
    vehicle.record.hitch.trailer_name = "trailer";
    vehicle.record.hitch.break_force = 3.0f;
    vehicle.run_mode_changed(scene, 1, 3);
    frame_at({0, 0, 0});
    ASSERT_TRUE(vehicle.hitch_request.has_value());
    EXPECT_FLOAT_EQ((*vehicle.hitch_request)[7], 3000.0f);
    // The drawbar's tip, 1.5 m behind the car's origin (the car faces -z).
    EXPECT_NEAR(vehicle.record.hitch.point.z, 1.5f, 1e-4f);
    EXPECT_NEAR(vehicle.record.hitch.point.y, 0.5f, 0.06f);
}

TEST_F(CarScene, RemovingTheVehicleNodeLeavesAControllerThatDoesNothing) {
    ASSERT_TRUE(vehicle.auto_setup(scene, "car", "").ok());
    vehicle.node_removed(car);
    EXPECT_FALSE(vehicle.record.node.resolved());
    vehicle.drive_input = VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false};
    frame_at({0, 0, -1});
    EXPECT_TRUE(vehicle.wheel_commands.empty());
}

}  // namespace
}  // namespace tavik
