// The scene update of a still scene of 10,000 nodes that keeps the physics
// world every scene has, in play: each node a static box collider placed by a
// Transformation and drawn by one instance, as 10,000 roots and as one tree of
// five levels. Goal: at most 0.2 us a node for the whole frame step (this
// scene update and the renderer's update; the renderer's part is timed in
// SceneRendererUpdate). The console log is off.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "helper/console_log.hpp"
#include "state/frame_context.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene.hpp"

namespace {

using namespace tavik;

constexpr double goal_ns_per_node = 200.0;
constexpr int scene_nodes = 10000;

NodeItem box_node(const MeshResourceItem& box, float x) {
    return testing::physics_node("box", box, testing::static_body(ColliderShape::Box), {x, 0.0f, 0.0f});
}

void fill(Scene& scene, bool tree) {
    const MeshResourceItem box = testing::box_mesh({0.5f, 0.5f, 0.5f});
    int made = 0;
    const auto next = [&] { return box_node(box, static_cast<float>(made++) * 2.0f); };
    if (!tree) {
        for (int i = 0; i < scene_nodes; ++i) scene.add_node(next());
        return;
    }
    NodeItem root = next();
    scene.add_node(root);
    for (int i = 0; i < 9; ++i) {
        NodeItem branch = next();
        Node::add_child(root, branch);
        for (int j = 0; j < 10; ++j) {
            NodeItem bough = next();
            Node::add_child(branch, bough);
            for (int k = 0; k < 10; ++k) {
                NodeItem twig = next();
                Node::add_child(bough, twig);
                for (int l = 0; l < 10; ++l) Node::add_child(twig, next());
            }
        }
    }
}

void BM_SceneUpdateOfAStillSceneWithItsPhysicsWorld(benchmark::State& state) {
    console_log::set_console_enabled(false);
    Scene scene("still");
    fill(scene, state.range(0) == 1);
    scene.physics_world->rebuild(true);
    FrameContext frame;
    std::uint64_t count = 0;
    for (int i = 0; i < 20; ++i, ++count) scene.update(frame, count * 16667, 1.0f, count, 3);
    double elapsed_ns = 0.0;
    for (auto _ : state) {
        ++count;
        const auto start = std::chrono::steady_clock::now();
        scene.update(frame, count * 16667, 1.0f, count, 3);
        elapsed_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    const double frames = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    const double ns_per_node = elapsed_ns / (scene_nodes * frames);
    state.counters["ns_per_node"] = ns_per_node;
    state.counters["ratio_to_goal"] = ns_per_node / goal_ns_per_node;
    state.counters["colliders"] = static_cast<double>(scene.physics_world->collider_count());
}
BENCHMARK(BM_SceneUpdateOfAStillSceneWithItsPhysicsWorld)->ArgName("tree")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
