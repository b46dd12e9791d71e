// The body plan's springs carry the vehicle at its modelled ride height: a box
// chassis on four rays, tuned from the plan, settles with its wheels at their
// modelled centres, on the world's own ray-cast wheels and, with the same
// tuning, on the physics library's stock ray-cast vehicle, which scales its
// springs by the chassis mass as the plan assumes.

#include <memory>
#include <optional>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "engine/state/scene/scene_controller/vehicle/stock_vehicle.hpp"
#include "helper/console_log.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_build.hpp"

namespace tavik {
namespace {

struct StockWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape ground_shape{btVector3(50, 1, 50)};
    std::unique_ptr<btRigidBody> ground;
    std::optional<testing_support::StockVehicle> car;

    explicit StockWorld(const VehicleBodyPlan& plan, float drop_height) {
        world.setGravity(btVector3(0, -plan.gravity, 0));
        btTransform at;
        at.setIdentity();
        at.setOrigin(btVector3(0, -1, 0));  // top face at y = 0
        ground = std::make_unique<btRigidBody>(0.0f, nullptr, &ground_shape);
        ground->setWorldTransform(at);
        world.addRigidBody(ground.get());
        car.emplace(world, plan, btVector3(0, drop_height, 0));
    }
    ~StockWorld() {
        car.reset();
        world.removeRigidBody(ground.get());
    }
    float settle() {
        for (int i = 0; i < 60 * 8; ++i) {
            world.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
        }
        return car->body->getWorldTransform().getOrigin().y();
    }
};

VehicleControllerRecord box_car(float stiffness, float mass) {
    VehicleControllerRecord record;
    record.frame = VehicleFrame{{0, 0, 1}, {0, 1, 0}};
    record.chassis.mass = mass;
    record.suspension.stiffness = stiffness;
    record.suspension.travel = 0.25f;
    for (float z : {1.4f, -1.4f}) {
        for (float x : {-0.8f, 0.8f}) {
            VehicleWheel wheel;
            wheel.center = {x, 0.35f, z};  // the modelled wheels stand on the ground at y = 0
            wheel.radius = 0.35f;
            record.wheels.push_back(wheel);
        }
    }
    return record;
}

// The same plan built by the physics world, dropped from the same height.
float settle_on_our_wheels(const VehicleBodyPlan& plan, float drop_height) {
    console_log::set_console_enabled(false);
    NodeItem car = Node::create("car");
    car.write()->add_component(ComponentItem::make_as<Transformation>(
        "Transformation", glm::vec3(0, drop_height, 0), glm::vec3(0.0f), glm::vec3(1.0f)));
    PhysicsWorldSettings settings;
    settings.gravity = {0, -plan.gravity, 0};
    Scene scene("ride height");
    PhysicsWorld& world = *scene.physics_world;
    world.set_settings(settings);
    world.build_vehicle_body(car, vehicle_build_request(plan), plan.wheels);
    world.rebuild(true);
    for (int i = 0; i < 60 * 8; ++i) {
        world.update_settings();
        world.sync_from_scene(false, false);
        world.step(1.0f / 60.0f, false);
        world.sync_to_scene(false);
    }
    return car.read()->world_transform()[3].y;
}

TEST(VehicleRideHeight, TheLoadedChassisRestsAsModelled) {
    const BoundingBox body{{-0.9f, 0.3f, -2.2f}, {0.9f, 1.5f, 2.2f}};
    struct Case {
        float stiffness;
        float mass;
    };
    for (const Case& c : {Case{35.0f, 1300.0f}, Case{20.0f, 900.0f}, Case{80.0f, 250.0f}}) {
        SCOPED_TRACE(c.stiffness);
        const VehicleBodyPlan plan = plan_vehicle_body(box_car(c.stiffness, c.mass), {}, body, 9.81f);
        StockWorld stock(plan, 0.15f);
        const float stock_height = stock.settle();
        const float our_height = settle_on_our_wheels(plan, 0.15f);
        EXPECT_NEAR(stock_height, 0.0f, 0.01f);  // the node origin back where the model has it
        EXPECT_NEAR(our_height, 0.0f, 0.01f);
        EXPECT_NEAR(our_height, stock_height, 0.01f);
    }
}

TEST(VehicleRideHeight, WithoutKeepingTheRideHeightItSinksByTheSag) {
    const BoundingBox body{{-0.9f, 0.3f, -2.2f}, {0.9f, 1.5f, 2.2f}};
    VehicleControllerRecord record = box_car(35.0f, 1300.0f);
    record.suspension.keep_ride_height = false;
    const VehicleBodyPlan plan = plan_vehicle_body(record, {}, body, 9.81f);
    StockWorld stock(plan, 0.15f);
    EXPECT_NEAR(stock.settle(), -9.81f / (4.0f * 35.0f), 0.01f);
    EXPECT_NEAR(settle_on_our_wheels(plan, 0.15f), -9.81f / (4.0f * 35.0f), 0.01f);
}

}  // namespace
}  // namespace tavik
