// The frame's scene-graph costs. Goal: the node update of a still scene of
// 10,000 nodes costs at most 0.2 us per node, timed as the frame step runs it
// (the scene update's walk over its root nodes), with the nodes as 10,000
// roots and as one tree; the counters give the cost per node and its ratio to
// the goal, and the same for a frame in which one node moved. A frame without
// worker jobs costs the drain one uncontended read lock. The console log is
// off.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "helper/concurrency/execution_queue.hpp"
#include "helper/console_log.hpp"
#include "state/frame_context.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"
#include "state/state.hpp"

namespace {

using namespace tavik;

constexpr double goal_ns_per_node = 200.0;
constexpr int scene_nodes = 10000;

// A node as a loaded model has it: placed by a Transformation, drawn by one
// instance with its own Transformation.
NodeItem placed_node(const std::string& name) {
    auto node = Node::create(name);
    node.write()->add_component(ComponentItem::make_as<Transformation>("t"));
    node.write()->add_instance(Instance::create("i", node, Transformation("it")));
    return node;
}

// A scene without physics, controllers or cameras, so that its update is the
// walk over its nodes: 10,000 roots, or a root over 9 nodes, each over 10,
// each over 10, each over 10 leaves (10,000 nodes in five levels). Answers
// the leaves, in order.
std::vector<NodeItem> fill(Scene& scene, bool tree) {
    scene.physics_world.reset();
    std::vector<NodeItem> leaves;
    if (!tree) {
        for (int i = 0; i < scene_nodes; ++i) {
            leaves.push_back(placed_node("node"));
            scene.add_node(leaves.back());
        }
        return leaves;
    }
    auto root = placed_node("root");
    scene.add_node(root);
    for (int i = 0; i < 9; ++i) {
        auto branch = placed_node("branch");
        Node::add_child(root, branch);
        for (int j = 0; j < 10; ++j) {
            auto bough = placed_node("bough");
            Node::add_child(branch, bough);
            for (int k = 0; k < 10; ++k) {
                auto twig = placed_node("twig");
                Node::add_child(bough, twig);
                for (int l = 0; l < 10; ++l) {
                    leaves.push_back(placed_node("leaf"));
                    Node::add_child(twig, leaves.back());
                }
            }
        }
    }
    return leaves;
}

void move(const NodeItem& node, float x) {
    ComponentItem t = component::find_first<Transformation>(node.read()->components);
    auto guard = t.write();
    component::as<Transformation>(*guard)->data_mut().position.x = x;
    component::as<Transformation>(*guard)->update_matrix();
}

// Frames of the scene update with nothing changed (moved_nodes 0) or with
// one node moved before each frame (1), a different one each time.
void node_update_frames(benchmark::State& state, bool moved) {
    console_log::set_console_enabled(false);
    const bool tree = state.range(0) == 1;
    Scene scene("still");
    const std::vector<NodeItem> leaves = fill(scene, tree);
    FrameContext frame;
    std::uint64_t count = 0;
    scene.update(frame, 0, 1.0f, count, 1);  // first frame: every instance recomputes
    double elapsed_ns = 0.0;
    for (auto _ : state) {
        ++count;
        if (moved) move(leaves[(count * 7919) % leaves.size()], static_cast<float>(count % 100));
        const auto start = std::chrono::steady_clock::now();
        scene.update(frame, count * 16667, 1.0f, count, 1);
        elapsed_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    const double frames = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    const double ns_per_node = elapsed_ns / (scene_nodes * frames);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * scene_nodes);
    state.counters["ns_per_node"] = ns_per_node;
    state.counters["ratio_to_goal"] = ns_per_node / goal_ns_per_node;
    state.counters["moved_nodes"] = moved ? 1 : 0;
}

void BM_NodeUpdateOfAStillTree(benchmark::State& state) { node_update_frames(state, false); }
BENCHMARK(BM_NodeUpdateOfAStillTree)->ArgName("tree")->Arg(0)->Arg(1);

void BM_NodeUpdateWithOneMovedNode(benchmark::State& state) { node_update_frames(state, true); }
BENCHMARK(BM_NodeUpdateWithOneMovedNode)->ArgName("tree")->Arg(0)->Arg(1);

void BM_DrainOfAnEmptyQueue(benchmark::State& state) {
    State engine_state;
    for (auto _ : state) engine_state.execution_queue.drain(engine_state);
}
BENCHMARK(BM_DrainOfAnEmptyQueue);

void BM_PostAndDrain(benchmark::State& state) {
    State engine_state;
    int ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) engine_state.execution_queue.post([&ran](State&) { ++ran; });
        engine_state.execution_queue.drain(engine_state);
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_PostAndDrain);

}  // namespace
