// Tilt damping on a real body of the physics world, without gravity or
// damping of its own, so that only the damping changes its spin.

#include "race/damp_tilt.hpp"

#include <cmath>
#include <memory>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/state/scene/physics/physics_fixtures.hpp"

namespace tavik_quil {
namespace {

using namespace tavik;
using namespace tavik::testing;

// Puts boxes of a chosen roll into a weightless world, gives them a spin, calls damp_tilt on their
// ids and compares the spin the world then reports. The world is not stepped, so a body keeps its
// pose between calls. SetUp has to make the world before add_body fills it, and spin and up read
// it without a null check, so neither may run after a test has reset it.
struct TiltScene : ::testing::Test {
    Scene scene{"track"};

    std::uint32_t add_body(float roll_degrees, BodyType kind = BodyType::Dynamic) {
        PhysicsSettings settings = dynamic_body(ColliderShape::Box);
        settings.body_type = kind;
        NodeItem car = physics_node("car", box_mesh(glm::vec3(0.5f)), settings, {0, 2, 0});
        // The turn applies before the shift, so the box rolls about its own centre: 30 degrees
        // tips its up axis to (-0.5, 0.866, 0).
        const glm::mat4 pose = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0, 2, 0)),
                                           glm::radians(roll_degrees), glm::vec3(0, 0, 1));
        ComponentItem transformation = component::find_transformation(car.read()->components);
        component::as<Transformation>(*transformation.write())->set_from_matrix(pose);
        scene.add_node(car);
        scene.physics_world->add_nodes(scene.nodes);  // the whole scene, as its node scan hands it
        return car.read()->id;
    }
    glm::vec3 spin(std::uint32_t id) const { return scene.physics_world->body_state(id)->angular_velocity; }
    glm::vec3 up(std::uint32_t id) const {
        return scene.physics_world->body_state(id)->rotation * glm::vec3(0, 1, 0);
    }
    void SetUp() override { scene.physics_world = std::make_unique<BulletPhysicsWorld>(weightless()); }
};

void expect_near(glm::vec3 got, glm::vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(TiltScene, RollAndPitchDecayAtTheModesRateAndTheSpinAboutUpStays) {
    struct Case {
        PhysicsMode mode;
        float rate;
    };
    for (const Case c : {Case{PhysicsMode::Console, 4.0f}, Case{PhysicsMode::JuniorRc, 8.0f},
                         Case{PhysicsMode::Simulation, 0.0f}, Case{PhysicsMode::Arcade, 0.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const std::uint32_t id = add_body(30.0f);
        const glm::vec3 u = up(id);
        ASSERT_NEAR(u.y, std::cos(std::numbers::pi_v<float> / 6.0f), 1e-4f);
        const glm::vec3 about_up = u * 2.5f;
        // With u = (-0.5, 0.866, 0) this is (0.5, 0, -1.299), which still has -0.25 along u;
        // taking that out leaves (0.375, 0.217, -1.299), square to u.
        const glm::vec3 tilting = glm::vec3(0.5f, 0.0f, 0.0f) + glm::cross(u, glm::vec3(1, 0, 0)) * 1.5f;
        const glm::vec3 tilt = tilting - u * glm::dot(tilting, u);
        ASSERT_TRUE(scene.physics_world->set_body_velocities(id, {1, 2, 3}, about_up + tilt));
        // Ten steps of 0.05 s make 0.5 s, so rate 4 leaves exp(-2) = 0.135 of the tilt. Ten linear
        // factors of 1 - 4 * 0.05 would leave 0.107 and fail.
        for (int k = 0; k < 10; ++k) track::damp_tilt(scene, id, c.mode, 0.05f);
        expect_near(spin(id), about_up + tilt * std::exp(-c.rate * 0.5f));
        expect_near(scene.physics_world->body_state(id)->linear_velocity, {1, 2, 3});
    }
}

TEST_F(TiltScene, ACarOnItsSideAKinematicBodyAndAnUnknownNodeAreLeftAlone) {
    const std::uint32_t side = add_body(90.0f);
    const std::uint32_t driven = add_body(0.0f, BodyType::Kinematic);
    ASSERT_TRUE(scene.physics_world->has_body(side));
    ASSERT_TRUE(scene.physics_world->has_body(driven));
    ASSERT_NEAR(up(side).y, 0.0f, 1e-5f);
    ASSERT_TRUE(scene.physics_world->set_body_velocities(side, {0, 0, 0}, {1, 2, 3}));
    // Up is about (-1, 0, 0) here, so damping at rate 8 would shrink the y and z parts to
    // exp(-0.8) = 0.449 of themselves.
    track::damp_tilt(scene, side, PhysicsMode::JuniorRc, 0.1f);
    expect_near(spin(side), {1, 2, 3});
    track::damp_tilt(scene, driven, PhysicsMode::JuniorRc, 0.1f);
    expect_near(spin(driven), {0, 0, 0});
    track::damp_tilt(scene, side + 1000, PhysicsMode::JuniorRc, 0.1f);
    scene.physics_world.reset();
    track::damp_tilt(scene, side, PhysicsMode::JuniorRc, 0.1f);  // no world: nothing to do
}

}  // namespace
}  // namespace tavik_quil
