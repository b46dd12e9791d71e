// Vehicle costs per frame: the controller's own work (demands, engine,
// per-wheel commands, wheel posing, engine sound) for a set-up car, and the
// physics library's stock ray-cast vehicle stepping the same chassis, alone
// on a flat ground and twelve at once on a 100k-triangle level, as the
// reference the engine's own ray-cast wheels are measured against.

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "state/frame_context.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_build.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace {

using namespace tavik;

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

VehicleControllerRecord box_car() {
    VehicleControllerRecord record;
    record.frame = VehicleFrame{{0, 0, 1}, {0, 1, 0}};
    for (float z : {1.4f, -1.4f}) {
        for (float x : {-0.8f, 0.8f}) {
            VehicleWheel wheel;
            wheel.center = {x, 0.35f, z};
            wheel.radius = 0.35f;
            wheel.steer = z > 0 ? 1.0f : 0.0f;
            wheel.driven = wheel.handbrake = z < 0;
            record.wheels.push_back(wheel);
        }
    }
    return record;
}

const VehicleBodyPlan& car_plan() {
    static const VehicleBodyPlan plan =
        plan_vehicle_body(box_car(), {}, BoundingBox{{-0.9f, 0.3f, -2.2f}, {0.9f, 1.5f, 2.2f}}, 9.81f);
    return plan;
}

// A rolling terrain of cells x cells squares, two triangles each.
std::unique_ptr<btTriangleMesh> terrain(int cells) {
    auto mesh = std::make_unique<btTriangleMesh>();
    auto height = [](float x, float z) { return 0.3f * std::sin(x * 0.2f) * std::cos(z * 0.3f); };
    for (int i = 0; i < cells; ++i) {
        for (int k = 0; k < cells; ++k) {
            const float x0 = static_cast<float>(k - cells / 2), z0 = static_cast<float>(i - cells / 2);
            const btVector3 a(x0, height(x0, z0), z0), b(x0 + 1, height(x0 + 1, z0), z0);
            const btVector3 c(x0, height(x0, z0 + 1), z0 + 1), d(x0 + 1, height(x0 + 1, z0 + 1), z0 + 1);
            mesh->addTriangle(a, d, b);
            mesh->addTriangle(a, c, d);
        }
    }
    return mesh;
}

struct StockCar {
    btBoxShape box;
    btCompoundShape shape;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;

    StockCar(btDiscreteDynamicsWorld& world, const VehicleBodyPlan& plan, const btVector3& at)
        : box(bt(plan.box.size * 0.5f)) {
        btTransform child;
        child.setIdentity();
        child.setOrigin(bt(plan.box.center));
        shape.addChildShape(child, &box);
        btTransform start;
        start.setIdentity();
        start.setOrigin(at);
        motion = std::make_unique<btDefaultMotionState>(start);
        body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(plan.mass, motion.get(), &shape, bt(plan.inertia)));
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        world.addAction(vehicle.get());
        for (const WheelSpec& spec : plan.wheels) {
            tuning.m_suspensionStiffness = spec.tuning.suspension_stiffness;
            tuning.m_suspensionCompression = spec.tuning.suspension_compression;
            tuning.m_suspensionDamping = spec.tuning.suspension_relaxation;
            tuning.m_maxSuspensionTravelCm = spec.tuning.max_suspension_travel * 100.0f;
            tuning.m_frictionSlip = spec.tuning.friction_slip;
            tuning.m_maxSuspensionForce = spec.tuning.max_suspension_force;
            vehicle->addWheel(bt(spec.connection), bt(spec.direction), bt(spec.axle), spec.rest_length, spec.radius,
                              tuning, spec.connection.z > 0.0f);
        }
    }
    void drive(float force, float steering) {
        for (int i = 0; i < vehicle->getNumWheels(); ++i) {
            vehicle->applyEngineForce(i >= 2 ? force : 0.0f, i);
            vehicle->setSteeringValue(i < 2 ? steering : 0.0f, i);
        }
    }
};

struct StockWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> ground_shape;
    std::unique_ptr<btRigidBody> ground;
    std::vector<std::unique_ptr<StockCar>> cars;

    StockWorld(int terrain_cells, int car_count) {
        world.setGravity(btVector3(0, -9.81f, 0));
        btTransform at;
        at.setIdentity();
        if (terrain_cells > 0) {
            mesh = terrain(terrain_cells);
            ground_shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        } else {
            ground_shape = std::make_unique<btBoxShape>(btVector3(500, 1, 500));
            at.setOrigin(btVector3(0, -1, 0));
        }
        ground = std::make_unique<btRigidBody>(0.0f, nullptr, ground_shape.get());
        ground->setWorldTransform(at);
        world.addRigidBody(ground.get());
        for (int i = 0; i < car_count; ++i) {
            cars.push_back(std::make_unique<StockCar>(world, car_plan(), btVector3(i * 6.0f - 33.0f, 1.0f, 0.0f)));
        }
    }
    ~StockWorld() {
        for (auto& car : cars) {
            world.removeAction(car->vehicle.get());
            world.removeRigidBody(car->body.get());
        }
        world.removeRigidBody(ground.get());
    }
};

void BM_StockRaycastVehicleStep(benchmark::State& state) {
    StockWorld stock(0, 1);
    int frame = 0;
    for (auto _ : state) {
        stock.cars[0]->drive(1500.0f, std::sin(++frame * 0.01f) * 0.3f);
        stock.world.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
    }
}
BENCHMARK(BM_StockRaycastVehicleStep)->Unit(benchmark::kMicrosecond);

void BM_TwelveStockVehiclesOnALevelMesh(benchmark::State& state) {
    StockWorld stock(224, 12);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (auto& car : stock.cars) {
            car->drive(1500.0f, std::sin(frame * 0.01f) * 0.3f);
        }
        stock.world.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
    }
    state.counters["triangles"] = 224.0 * 224.0 * 2.0;
}
BENCHMARK(BM_TwelveStockVehiclesOnALevelMesh)->Unit(benchmark::kMicrosecond);

NodeItem box_node(const std::string& name, glm::vec3 position, glm::vec3 size, const NodeItem& parent) {
    NodeItem node = Node::create(name);
    const glm::vec3 h = size * 0.5f;
    std::vector<glm::vec3> corners;
    for (int i = 0; i < 8; ++i) corners.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    MeshResourceItem resource = MeshResourceItem::make(name);
    resource.write()->vertices = corners;
    ComponentItem mesh = ComponentItem::make_as<Mesh>(name);
    component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(resource);
    node.write()->add_component(
        ComponentItem::make_as<Transformation>("Transformation", position, glm::vec3(0.0f), glm::vec3(1.0f)));
    node.write()->add_component(mesh);
    if (parent) Node::add_child(parent, node);
    return node;
}

// The controller's frame for one car, before and after the physics step.
void BM_VehicleControllerFrame(benchmark::State& state) {
    Scene scene("track");
    NodeItem car = box_node("car", {0, 0, 0}, {0.0f, 0.0f, 0.0f}, {});
    box_node("body", {0, 0.9f, 0}, {1.8f, 0.8f, 4.0f}, car);
    const char* names[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    const glm::vec3 places[] = {{-0.8f, 0.35f, -1.4f}, {0.8f, 0.35f, -1.4f}, {-0.8f, 0.35f, 1.4f}, {0.8f, 0.35f, 1.4f}};
    for (int i = 0; i < 4; ++i) box_node(names[i], places[i], {0.25f, 0.7f, 0.7f}, car);
    scene.add_node(car);
    scene.cameras.emplace_back("main");
    VehicleController vehicle;
    if (!vehicle.auto_setup(scene, "car", "").ok()) {
        state.SkipWithError("set-up failed");
        return;
    }
    vehicle.run_mode_changed(scene, 1, 3);
    vehicle.drive_input = VehicleDriveInput{1.0f, 0.0f, 0.3f, false, false};
    FrameContext frame;
    for (auto _ : state) {
        vehicle.update(scene, frame, 1.0f);
        vehicle.update_after_physics(scene, frame, 1.0f);
    }
}
BENCHMARK(BM_VehicleControllerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
