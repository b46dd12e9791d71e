// Vehicle costs per frame: the controller's own work (demands, engine,
// per-wheel commands, wheel posing, engine sound) for a set-up car, and the
// physics world stepping the same chassis on its own ray-cast wheels against
// the physics library's stock ray-cast vehicle, both timed in the same run:
// one car on a flat ground mesh, and twelve at once on a 100k-triangle level.
// Counters give the medians and their ratio. Goal: one vehicle step at most
// 1.5x the stock vehicle's.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/state/scene/scene_controller/vehicle/stock_vehicle.hpp"
#include "engine/state/scene/scene_controller/vehicle/box_node.hpp"
#include "helper/console_log.hpp"
#include "state/frame_context.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_build.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"
#include "bench_timing.hpp"

namespace {

using namespace tavik;

using testing_support::to_bullet;

// The loops fix the wheel order: 0 and 1 are the pair at z = 1.4, which steers, and 2 and 3 the
// pair at z = -1.4, which is driven and takes the handbrake. Both drive functions below pick
// wheels by these indices, so a change of order here must be made there too.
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

// Planned on the first call and kept for the whole run, so both worlds and all their cars are
// built from the same plan, and the reference stays valid.
const VehicleBodyPlan& car_plan() {
    static const VehicleBodyPlan plan =
        plan_vehicle_body(box_car(), {}, BoundingBox{{-0.9f, 0.3f, -2.2f}, {0.9f, 1.5f, 2.2f}}, 9.81f);
    return plan;
}

using Height = std::function<float(float, float)>;

// Hills of at most 0.3 m above or below zero.
float rolling(float x, float z) { return 0.3f * std::sin(x * 0.2f) * std::cos(z * 0.3f); }
float level(float, float) { return 0.0f; }

// A grid of cells x cells squares of `cell` metres, two triangles each,
// centred on the origin: the same ground for both worlds.
std::vector<glm::vec3> grid_vertices(int cells, float cell, const Height& height) {
    // Row by row along z, so the vertex in row i and column k has index i * (cells + 1) + k, which
    // grid_triangles counts on. 40 cells of 25 m give 41 x 41 vertices from -500 to 500 m on both
    // axes.
    std::vector<glm::vec3> v;
    for (int i = 0; i <= cells; ++i) {
        for (int k = 0; k <= cells; ++k) {
            const float x = (static_cast<float>(k) - cells * 0.5f) * cell;
            const float z = (static_cast<float>(i) - cells * 0.5f) * cell;
            v.emplace_back(x, height(x, z), z);
        }
    }
    return v;
}

std::vector<Triangle> grid_triangles(int cells) {
    std::vector<Triangle> t;
    const auto side = static_cast<std::uint32_t>(cells + 1);
    for (std::uint32_t i = 0; i + 1 < side; ++i) {
        for (std::uint32_t k = 0; k + 1 < side; ++k) {
            // o is the cell's corner with the lowest x and z, o + 1 its neighbour in x and o +
            // side its neighbour in z. With 2 cells a side, side is 3, and the cell at i = 1, k =
            // 0 gives (3, 7, 4) and (3, 6, 7). Both triangles are wound so that their normals
            // point up.
            const std::uint32_t o = i * side + k;
            t.push_back({o, o + side + 1, o + 1});
            t.push_back({o, o + side, o + side + 1});
        }
    }
    return t;
}

std::unique_ptr<btTriangleMesh> stock_grid(int cells, float cell, const Height& height) {
    auto mesh = std::make_unique<btTriangleMesh>();
    const std::vector<glm::vec3> v = grid_vertices(cells, cell, height);
    for (const Triangle& t : grid_triangles(cells)) {
        // btTriangleMesh stores the corners itself, so the local vertex list may go when the
        // function returns.
        mesh->addTriangle(to_bullet(v[t[0]]), to_bullet(v[t[1]]), to_bullet(v[t[2]]));
    }
    return mesh;
}

// Where car i starts; every few seconds of driving it starts there again, so
// it never leaves the ground.
glm::vec3 start_of(int i) { return {i * 6.0f - 33.0f, 1.0f, 0.0f}; }
// At one step of 1/60 s per frame this is five seconds of driving between restarts.
constexpr int frames_per_run = 300;

struct StockCar {
    testing_support::StockVehicle car;
    btVector3 start;

    StockCar(btDiscreteDynamicsWorld& world, const VehicleBodyPlan& plan, const btVector3& at)
        : car(world, plan, at), start(at) {}
    void restart() {
        btTransform at;
        // btTransform's default constructor sets nothing, so the identity supplies the upright
        // rotation before the origin is filled in.
        at.setIdentity();
        at.setOrigin(start);
        car.body->setWorldTransform(at);
        car.body->getMotionState()->setWorldTransform(at);
        // Placing a body leaves its velocities as they were. Without these two calls the car would
        // leave its start at the speed it had before.
        car.body->setLinearVelocity(btVector3(0, 0, 0));
        car.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    void drive(float force, float steering) {
        for (int i = 0; i < car.vehicle->getNumWheels(); ++i) {
            // Wheels 2 and 3 push and 0 and 1 steer, following the order in box_car. The force is
            // per wheel, so 1500 means 3000 for the car.
            car.vehicle->applyEngineForce(i >= 2 ? force : 0.0f, i);
            car.vehicle->setSteeringValue(i < 2 ? steering : 0.0f, i);
        }
    }
};

// The members stand in the order they depend on each other: the world points at the dispatcher,
// broadphase and solver, the shape at the mesh, and the ground body at the shape. Destruction runs
// the other way round, so keep this order.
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

    StockWorld(int cells, float cell, const Height& height, int car_count) {
        world.setGravity(btVector3(0, -9.81f, 0));
        mesh = stock_grid(cells, cell, height);
        ground_shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        // Zero mass makes the body static in Bullet, and without a motion state it stays at the
        // identity transform.
        ground = std::make_unique<btRigidBody>(0.0f, nullptr, ground_shape.get());
        world.addRigidBody(ground.get());
        for (int i = 0; i < car_count; ++i) {
            // Start places are 6 m apart: twelve cars run from x = -33 to x = 33, well inside the
            // 224 m level, which reaches 112 m each way. A single car starts at x = -33.
            cars.push_back(std::make_unique<StockCar>(world, car_plan(), to_bullet(start_of(i))));
        }
    }
    ~StockWorld() {
        // The cars go while the world they were built in still exists. The ground must be taken
        // out by hand, because its member is destroyed before the world, whose destructor still
        // visits every body it lists.
        cars.clear();
        world.removeRigidBody(ground.get());
    }
};

// The physics world with the same cars as vehicle bodies on the same ground.
struct OurWorld {
    Scene scene{"vehicles"};
    // Borrowed from the scene, which must be declared first and must keep its physics world as
    // long as this struct is used.
    PhysicsWorld* world = scene.physics_world.get();
    std::vector<NodeItem> cars;

    OurWorld(int cells, float cell, const Height& height, int car_count) {
        console_log::set_console_enabled(false);
        PhysicsWorldSettings settings;
        // The cars stand on the mesh alone, as in the stock world, and one substep at most matches
        // the limit passed to stepSimulation.
        settings.ground_plane = false;
        settings.max_substeps = 1;
        world->set_settings(settings);
        world->update_settings();
        NodeItem ground = Node::create("level");
        auto mesh = ComponentItem::make_as<Mesh>("Mesh");
        component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(MeshResourceItem::make(
            MeshResource::from_geometry("level", grid_vertices(cells, cell, height), grid_triangles(cells), {}, {}, {}, {})));
        {
            // The write guard ends with this block, before the ground is opened for writing again
            // to add its instance.
            auto n = ground.write();
            n->settings.physics.body_type = BodyType::Static;
            n->settings.physics.shape = ColliderShape::TriMesh;
            n->add_component(ComponentItem::make_as<Transformation>("Transformation"));
            n->add_component(mesh);
        }
        ground.write()->add_instance(Instance::create_empty("level", ground));
        world->add_nodes({ground});
        const VehicleBuildRequest request = vehicle_build_request(car_plan());
        for (int i = 0; i < car_count; ++i) {
            NodeItem car = Node::create("car");
            car.write()->add_component(ComponentItem::make_as<Transformation>(
                "Transformation", start_of(static_cast<int>(i)), glm::vec3(0.0f), glm::vec3(1.0f)));
            world->build_vehicle_body(car, request, car_plan().wheels);
            cars.push_back(car);
        }
        // Runs once, after the ground and all the cars have been handed over.
        world->rebuild(true);
    }
    void restart() {
        for (std::size_t i = 0; i < cars.size(); ++i) {
            world->set_node_body_pose(cars[i].read()->id, glm::quat(1, 0, 0, 0), start_of(static_cast<int>(i)));
        }
    }
    void drive(float force, float steering) {
        // One set of inputs serves every car, with the same split between driven and steered
        // wheels as StockCar::drive. Building it counts towards our time.
        std::vector<WheelInput> inputs(car_plan().wheels.size());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            inputs[i].engine_force = i >= 2 ? force : 0.0f;
            inputs[i].steering = i < 2 ? steering : 0.0f;
        }
        for (const NodeItem& car : cars) {
            world->set_wheel_inputs(car.read()->id, inputs);
        }
    }
    // A frame of the world as a scene runs it: poses in, the fixed step, poses out.
    void frame() {
        world->sync_from_scene(false, false);
        world->step(1.0f / 60.0f, false);
        world->sync_to_scene(false);
    }
};

using tavik::bench::median;

template <typename F>
double microseconds(F&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Both worlds get the same ground, start places, force and steering, and are timed one after the
// other in each pass, so a change in the machine's load tends to reach both. The time the
// benchmark itself reports covers both worlds and the restarts; the counters are what to compare.
void measure_against_stock(benchmark::State& state, int cells, float cell, const Height& height, int car_count) {
    StockWorld stock(cells, cell, height, car_count);
    OurWorld ours(cells, cell, height, car_count);
    std::vector<double> our_times, stock_times;
    int frame = 0;
    for (auto _ : state) {
        // True on the very first pass, then every 300 frames. Restarting lies outside both timed
        // sections.
        if (frame % frames_per_run == 0) {
            for (auto& car : stock.cars) car->restart();
            ours.restart();
        }
        // frame advances here, once per pass. The angle swings between -0.3 and 0.3 and repeats
        // after about 628 frames, so a restart does not meet the same steering each time.
        const float steering = std::sin(++frame * 0.01f) * 0.3f;
        stock_times.push_back(microseconds([&] {
            for (auto& car : stock.cars) car->drive(1500.0f, steering);
            // The time passed in equals the fixed step, so each call advances the stock world by
            // one step, as frame does for ours.
            stock.world.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
        }));
        our_times.push_back(microseconds([&] {
            ours.drive(1500.0f, steering);
            ours.frame();
        }));
    }
    state.counters["ours_us"] = median(our_times);
    state.counters["stock_us"] = median(stock_times);
    state.counters["ratio"] = median(our_times) / median(stock_times);
    // Two triangles a cell: 3,200 for 40 cells a side and 100,352 for 224.
    state.counters["triangles"] = 2.0 * cells * cells;
}

// One car on the ground plane's mesh: a 1 km square of 40 x 40 cells.
void BM_VehicleStepAgainstStockVehicle(benchmark::State& state) { measure_against_stock(state, 40, 25.0f, level, 1); }
BENCHMARK(BM_VehicleStepAgainstStockVehicle)->Unit(benchmark::kMicrosecond);

void BM_TwelveVehiclesOnALevelMeshAgainstStock(benchmark::State& state) {
    measure_against_stock(state, 224, 1.0f, rolling, 12);
}
BENCHMARK(BM_TwelveVehiclesOnALevelMeshAgainstStock)->Unit(benchmark::kMicrosecond);

using testing_support::box_node;

// The controller's frame for one car, before and after the physics step.
void BM_VehicleControllerFrame(benchmark::State& state) {
    Scene scene("track");
    NodeItem car = box_node("car", {0, 0, 0}, {0.0f, 0.0f, 0.0f}, {});
    box_node("body", {0, 0.9f, 0}, {1.8f, 0.8f, 4.0f}, car);
    const char* names[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    const glm::vec3 places[] = {{-0.8f, 0.35f, -1.4f}, {0.8f, 0.35f, -1.4f}, {-0.8f, 0.35f, 1.4f}, {0.8f, 0.35f, 1.4f}};
    // The front pair sits at z = -1.4 here, the opposite end from the steered wheels of box_car,
    // so the two cars face different ways.
    for (int i = 0; i < 4; ++i) box_node(names[i], places[i], {0.25f, 0.7f, 0.7f}, car);
    scene.add_node(car);
    scene.cameras.emplace_back("main");
    VehicleController vehicle;
    // Set-up is given the scene and the name "car", so the node has to be in the scene by now. If
    // it fails the run is reported as an error and nothing is timed.
    if (!vehicle.auto_setup(scene, "car", "").ok()) {
        state.SkipWithError("set-up failed");
        return;
    }
    vehicle.run_mode_changed(scene, 1, 3);
    // Set once and held, so every timed frame works on the same input.
    vehicle.set_drive_input(VehicleDriveInput{1.0f, 0.0f, 0.3f, false, false});
    FrameContext frame;
    // No physics step runs between the two calls, so the time is the controller's own work.
    for (auto _ : state) {
        vehicle.update(scene, frame, 1.0f);
        vehicle.update_after_physics(scene, frame, 1.0f);
    }
}
BENCHMARK(BM_VehicleControllerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
