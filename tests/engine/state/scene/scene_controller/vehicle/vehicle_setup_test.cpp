// The set-up's measurements on small node trees: wheel names, wheels by name
// and by shape, the forward axis and the wheel list.

#include "state/scene/scene_controller/vehicle/vehicle_setup.hpp"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include "engine/state/scene/scene_controller/vehicle/box_node.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

using testing_support::box_node;

// A car 4 m long along -z, wheels of radius 0.35 at the corners.
NodeItem car(const std::vector<std::string>& wheel_names) {
    // The tree is the root, one body and up to four wheels, so four names give the six ids that
    // ExcludedSubtreesAndFlatModels counts. The body goes in first, ahead of the wheels.
    NodeItem car = Node::create("car");
    car.write()->add_component(ComponentItem::make_as<Transformation>("Transformation"));
    box_node("body", {0, 0.9f, 0}, {1.8f, 0.8f, 4.0f}, car);
    // The first two places lie at -z, so the first two names land at the front. A centre height of
    // 0.35 equals the radius, which makes the wheels stand on y = 0.
    const glm::vec3 places[] = {{-0.8f, 0.35f, -1.4f}, {0.8f, 0.35f, -1.4f}, {-0.8f, 0.35f, 1.4f}, {0.8f, 0.35f, 1.4f}};
    for (std::size_t i = 0; i < wheel_names.size() && i < 4; ++i) {
        box_node(wheel_names[i], places[i], {0.25f, 0.7f, 0.7f}, car);
    }
    return car;
}

TEST(VehicleSetupNames, TheWheelPatternTable) {
    struct Case {
        const char* name;
        bool wheel;
    };
    // Some rows pair names that look alike: "Rad" and "rad_vl" are wheels while "radio" and
    // "radar" only begin the same way, and "Spare Wheel" holds the word wheel but is refused.
    const Case cases[] = {
        {"Wheel_FL", true},       {"rad_vl", true},    {"Rad", true},           {"front tyre", true},
        {"Felge.001", true},      {"radio", false},    {"Spare Wheel", false},  {"Steering Wheel", false},
        {"Lenkrad", false},       {"bumper", false},       {"trim", true},     {"radar", false},        {"Reifen hinten", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vehicle_setup::is_wheel_name(Node::create(c.name)), c.wheel) << c.name;
    }
    EXPECT_TRUE(vehicle_setup::names_match(Node::create("Wheel_FL"), vehicle_setup::front_pattern()));
    EXPECT_TRUE(vehicle_setup::names_match(Node::create("wheel rear"), vehicle_setup::back_pattern()));
    // "floor" begins with the same two letters that mark "Wheel_FL" as a front wheel, so letters
    // inside a longer word must not count.
    EXPECT_FALSE(vehicle_setup::names_match(Node::create("floor"), vehicle_setup::front_pattern()));
    EXPECT_TRUE(vehicle_setup::names_match(Node::create("Handlebar"), vehicle_setup::steering_wheel_pattern()));
}

TEST(VehicleSetupWheels, FourNamedWheelsFaceFromBackToFront) {
    const NodeItem vehicle = car({"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"});
    // The spare and the steering wheel are thin, round and named like wheels. The count of four
    // below holds only if both are left out.
    box_node("Spare Wheel", {0, 0.6f, 1.9f}, {0.2f, 0.6f, 0.6f}, vehicle);
    box_node("Steering Wheel", {-0.4f, 1.1f, -0.6f}, {0.1f, 0.4f, 0.4f}, vehicle);
    const vehicle_setup::VehicleSpace space = vehicle_setup::vehicle_space(vehicle.read()->world_transform());
    const vehicle_setup::NodeBoxes boxes = vehicle_setup::node_boxes(vehicle, space.to_vehicle, {});
    const std::vector<vehicle_setup::WheelCandidate> wheels = vehicle_setup::find_wheels(vehicle, boxes, space);
    ASSERT_EQ(wheels.size(), 4u);
    EXPECT_NEAR(wheels[0].radius, 0.35f, 1e-5f);
    EXPECT_NEAR(wheels[0].center.z, -1.4f, 1e-5f);
    // The front names sit at z = -1.4 and the rear ones at 1.4, so the way from back to front is
    // -2.8 along z, which normalizes to -1.
    const glm::vec3 forward = vehicle_setup::forward_axis(VehicleForward::Auto, wheels, space);
    EXPECT_NEAR(forward.z, -1.0f, 1e-5f);  // front wheels sit at -z
    const std::vector<VehicleWheel> list = vehicle_setup::wheel_list(wheels, VehicleFrame{forward, space.up});
    EXPECT_EQ(list[0].node_name, "Wheel_FL");
    // With forward along -z and up along y the side axis is x, where the wheel box measures 0.25.
    EXPECT_NEAR(list[0].width, 0.25f, 1e-5f);
}

TEST(VehicleSetupWheels, OneNamedWheelFallsBackToTheShapeSearch) {
    // Only the first name matches the wheel pattern. One match is not enough to trust the names,
    // so all four wheels must be found by their boxes.
    const NodeItem vehicle = car({"Wheel", "a", "b", "c"});
    const vehicle_setup::VehicleSpace space = vehicle_setup::vehicle_space(vehicle.read()->world_transform());
    const vehicle_setup::NodeBoxes boxes = vehicle_setup::node_boxes(vehicle, space.to_vehicle, {});
    const std::vector<vehicle_setup::WheelCandidate> wheels = vehicle_setup::find_wheels(vehicle, boxes, space);
    EXPECT_EQ(wheels.size(), 4u);  // the body is too flat and too high to pass
    // No front or back names: the wheels spread along z, and the model's +z is kept as it is.
    const glm::vec3 forward = vehicle_setup::forward_axis(VehicleForward::Auto, wheels, space);
    EXPECT_NEAR(forward.z, 1.0f, 1e-5f);
    // A chosen world axis wins over what the wheels suggest, although they still spread along z.
    EXPECT_NEAR(vehicle_setup::forward_axis(VehicleForward::WorldPosX, wheels, space).x, 1.0f, 1e-5f);
}

TEST(VehicleSetupWheels, ExcludedSubtreesAndFlatModels) {
    const NodeItem vehicle = car({"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"});
    const vehicle_setup::VehicleSpace space = vehicle_setup::vehicle_space(glm::mat4(1.0f));
    // The third argument names the nodes to skip. With the ids of the whole tree in it, nothing is
    // left to measure.
    EXPECT_TRUE(vehicle_setup::node_boxes(vehicle, space.to_vehicle, vehicle_setup::subtree_ids(vehicle)).empty());
    EXPECT_EQ(vehicle_setup::subtree_ids(vehicle).size(), 6u);

    NodeItem flat = Node::create("flat");
    // The boxes have no height, so half of it would be a radius of zero. The expected 0.01 is the
    // lower limit, not half of the 0.6 length. Two matching names are enough here for the search
    // by name.
    box_node("Wheel_FL", {1, 0, 1}, {0.3f, 0.0f, 0.6f}, flat);
    box_node("Wheel_RR", {1, 0, -1}, {0.3f, 0.0f, 0.6f}, flat);
    const vehicle_setup::NodeBoxes boxes = vehicle_setup::node_boxes(flat, space.to_vehicle, {});
    const std::vector<vehicle_setup::WheelCandidate> wheels = vehicle_setup::find_wheels(flat, boxes, space);
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0].radius, 0.01f);
    // Forward parallel to up leaves no side axis to measure a width along.
    EXPECT_EQ(vehicle_setup::wheel_list(wheels, VehicleFrame{{0, 1, 0}, {0, 1, 0}})[0].width, 0.0f);
}

}  // namespace
}  // namespace tavik
