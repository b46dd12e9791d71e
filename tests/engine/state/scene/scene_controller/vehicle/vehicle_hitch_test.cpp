// The hitch: the coupling request, the trailer's brake and the hitch-point names.

#include "state/scene/scene_controller/vehicle/vehicle_hitch.hpp"

#include <limits>
#include <optional>
#include <numbers>

#include <gtest/gtest.h>

#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

// Compares the hitch helpers with hand-worked values, from the settings of a tow vehicle to the
// point where a trailer is coupled. One group turns settings and coupling status into limits,
// brake and spring load, each with a fallback for broken or missing values. The other builds small
// node trees and looks for the hitch point, first by a part's name and then by the shape of the
// front end.
TEST(VehicleHitch, TheRequestCarriesRadiansAndNewtons) {
    VehicleHitchSettings hitch;
    hitch.point = {0, 0.5f, -2.5f};
    // Limits are held to 0 to 180 degrees before they become radians, so 200 ends as pi and -10 as
    // zero. The break force is given in kilonewtons: 2.5 becomes 2500.
    hitch.yaw_limit = 200.0f;
    hitch.pitch_limit = -10.0f;
    hitch.roll_limit = 90.0f;
    hitch.break_force = 2.5f;
    const CouplingParameters request = vehicle_hitch::coupling_request(hitch);
    EXPECT_EQ(request.hitch_point, glm::vec3(0, 0.5f, -2.5f));
    EXPECT_FLOAT_EQ(request.yaw_limit, std::numbers::pi_v<float>);
    EXPECT_EQ(request.pitch_limit, 0.0f);
    EXPECT_FLOAT_EQ(request.roll_limit, std::numbers::pi_v<float> / 2.0f);
    EXPECT_EQ(request.break_angle, 0.0f);  // never tears off by roll
    EXPECT_FLOAT_EQ(request.break_load, 2500.0f);
    hitch.break_force = 0.0f;
    // One broken coordinate resets the whole point to the origin, not just its x.
    hitch.point.x = std::numeric_limits<float>::quiet_NaN();  // as a broken file may hold
    EXPECT_EQ(vehicle_hitch::coupling_request(hitch).break_load, 0.0f);
    EXPECT_EQ(vehicle_hitch::coupling_request(hitch).hitch_point, glm::vec3(0.0f));
}

// Without a working coupling the trailer must hold itself, so the status brake of 0.2 counts only
// while coupled. On the towing side, passed_brake hands the pedal on or, with trailer brakes off,
// nothing.
TEST(VehicleHitch, AnUncoupledOrTornOffTrailerBrakesFully) {
    CouplingStatus status;
    status.brake = 0.2f;
    EXPECT_EQ(vehicle_hitch::trailer_brake(std::nullopt), 1.0f);
    status.state = CouplingState::Broken;
    EXPECT_EQ(vehicle_hitch::trailer_brake(status), 1.0f);
    status.state = CouplingState::Coupled;
    EXPECT_EQ(vehicle_hitch::trailer_brake(status), 0.2f);
    VehicleHitchSettings hitch;
    EXPECT_EQ(vehicle_hitch::passed_brake(hitch, 0.7f), 0.7f);
    hitch.trailer_brakes = false;
    EXPECT_EQ(vehicle_hitch::passed_brake(hitch, 0.7f), 0.0f);
    EXPECT_EQ(coupling_state_name(CouplingState::Coupled), "Coupled");
}

// The scale is (weight + carried - taken) / weight: (10000 + 2000 - 2500) / 10000 = 0.95. A weight
// or load that can't be used leaves the springs at 1, and the result is capped at 10.
TEST(VehicleHitch, TheSpringsCarryTheWeightWithWhatTheCouplingsRestOnThem) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::optional<float> weight;
        float carried;
        float taken;
        float scale;
    };
    const Case cases[] = {
        {"uncoupled", 10000.0f, 0.0f, 0.0f, 1.0f},
        {"a trailer on the hitch", 10000.0f, 2000.0f, 0.0f, 1.2f},
        {"towed, the tow vehicle takes some off", 10000.0f, 0.0f, 2500.0f, 0.75f},
        {"both at once", 10000.0f, 2000.0f, 2500.0f, 0.95f},
        {"all of it taken (no wheels of its own)", 10000.0f, 0.0f, 10000.0f, 0.0f},
        {"no weight known", std::nullopt, 2000.0f, 0.0f, 1.0f},
        {"no weight", 0.0f, 2000.0f, 0.0f, 1.0f},
        {"a weight that is not a number", nan, 2000.0f, 0.0f, 1.0f},
        {"a load that is not a number", 10000.0f, nan, 0.0f, 1.0f},
        {"a load beyond reason", 1000.0f, 1e9f, 0.0f, 10.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(vehicle_hitch::load_scale(c.weight, c.carried, c.taken), c.scale, 1e-5f) << c.what;
    }
}

// Capitals, umlauts, spaces and underscores must not hide a match, while fragments such as "king"
// alone must not make one.
TEST(VehicleHitch, HitchPointNames) {
    for (const char* name : {"Anhängerkupplung", "KingPin_front", "trailer hitch ball", "KÖNIGSZAPFEN", "Zugöse"}) {
        EXPECT_TRUE(vehicle_hitch::names_hitch_point(name)) << name;
    }
    for (const char* name : {"axle", "king", "coup"}) {
        EXPECT_FALSE(vehicle_hitch::names_hitch_point(name)) << name;
    }
}

// An empty parent makes a root. There is no rotation and unit scale, so a root's vertices are just
// moved by the position.
NodeItem mesh_node(const std::string& name, std::vector<glm::vec3> vertices, glm::vec3 position, const NodeItem& parent) {
    NodeItem node = Node::create(name);
    MeshResourceItem resource = MeshResourceItem::make(name);
    resource.write()->vertices = std::move(vertices);
    ComponentItem mesh = ComponentItem::make_as<Mesh>(name);
    component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(resource);
    node.write()->add_component(
        ComponentItem::make_as<Transformation>("Transformation", position, glm::vec3(0.0f), glm::vec3(1.0f)));
    node.write()->add_component(mesh);
    if (parent) {
        Node::add_child(parent, node);
    }
    return node;
}

TEST(VehicleHitch, TheHitchPointIsANamedPartOrTheMiddleOfTheFrontTip) {
    const glm::vec3 forward{0, 0, 1};
    // A wedge whose tip at z = 2 spans x -0.2..0.2 at height 0.5.
    NodeItem trailer = mesh_node("trailer", {{-1, 0, -2}, {1, 0, -2}, {-0.2f, 0.5f, 2.0f}, {0.2f, 0.5f, 2.0f},
                                             {0.0f, 0.5f, 1.99f}},
                                 {0, 0, 0}, {});
    std::optional<glm::vec3> tip = vehicle_hitch::measure_hitch_point(trailer, glm::mat4(1.0f), forward);
    ASSERT_TRUE(tip.has_value());
    EXPECT_NEAR(tip->x, 0.0f, 1e-6f);
    EXPECT_NEAR(tip->y, 0.5f, 1e-6f);
    // This is the middle of the tip's extent, (2.0 + 1.99) / 2. The mean of its three vertices
    // would be about 1.997.
    EXPECT_NEAR(tip->z, 1.995f, 1e-6f);

    NodeItem kingpin = Node::create("KingPin_front");
    kingpin.write()->add_component(
        ComponentItem::make_as<Transformation>("Transformation", glm::vec3(0, 0.8f, 1.5f), glm::vec3(0.0f), glm::vec3(1.0f)));
    Node::add_child(trailer, kingpin);
    // The named part now wins over the tip, although it lies farther back, at z = 1.5.
    tip = vehicle_hitch::measure_hitch_point(trailer, glm::mat4(1.0f), forward);
    ASSERT_TRUE(tip.has_value());
    EXPECT_NEAR(tip->y, 0.8f, 1e-6f);  // its origin: it has no mesh
    EXPECT_FALSE(vehicle_hitch::measure_hitch_point(Node::create("bare"), glm::mat4(1.0f), forward).has_value());
}

TEST(VehicleHitch, ATrailerOfOnlyNonFiniteVerticesShowsNoHitchPoint) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const std::vector<glm::vec3> broken{{nan, 0, 0}, {0, nan, inf}, {-inf, 1, nan}};
    const NodeItem trailer = mesh_node("trailer", broken, {0, 0, 0}, {});
    EXPECT_FALSE(vehicle_hitch::measure_hitch_point(trailer, glm::mat4(1.0f), {0, 0, 1}).has_value());
    mesh_node("hitch", broken, {0, 0, 1}, trailer);
    EXPECT_FALSE(vehicle_hitch::measure_hitch_point(trailer, glm::mat4(1.0f), {0, 0, 1}).has_value());

    // One finite vertex among them is the tip.
    const NodeItem mixed = mesh_node("mixed", {{nan, 0, 5}, {0.5f, 0.25f, 1.0f}, {0, inf, 9}}, {0, 0, 0}, {});
    // A vertex with one bad coordinate is dropped whole. The two broken ones have z of 5 and 9 and
    // would otherwise move the tip forward.
    const std::optional<glm::vec3> tip = vehicle_hitch::measure_hitch_point(mixed, glm::mat4(1.0f), {0, 0, 1});
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(*tip, glm::vec3(0.5f, 0.25f, 1.0f));
}

}  // namespace
}  // namespace tavik
