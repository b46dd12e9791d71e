// The frame's scene-graph costs. Goal: the update of a still tree of 1,000
// nodes costs at most 0.2 us per node (the counters give the cost per node
// and its ratio to the goal). A frame without worker jobs costs the drain one
// uncontended read lock. The console log is off.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "helper/concurrency/execution_queue.hpp"
#include "helper/console_log.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/state.hpp"

namespace {

using namespace tavik;

constexpr double goal_ns_per_node = 200.0;

// A node as a loaded model has it: placed by a Transformation, drawn by one
// instance with its own Transformation.
NodeItem placed_node(const std::string& name) {
    auto node = Node::create(name);
    node.write()->add_component(ComponentItem::make_as<Transformation>("t"));
    node.write()->add_instance(Instance::create("i", node, Transformation("it")));
    return node;
}

// A root over 9 nodes, each over 10, each over 10 leaves: 1,000 nodes in four levels.
NodeItem still_tree() {
    auto root = placed_node("root");
    for (int i = 0; i < 9; ++i) {
        auto branch = placed_node("branch");
        Node::add_child(root, branch);
        for (int j = 0; j < 10; ++j) {
            auto twig = placed_node("twig");
            Node::add_child(branch, twig);
            for (int k = 0; k < 10; ++k) Node::add_child(twig, placed_node("leaf"));
        }
    }
    return root;
}

void BM_NodeUpdateOfAStillTree(benchmark::State& state) {
    console_log::set_console_enabled(false);
    auto root = still_tree();
    constexpr double nodes = 1000.0;
    UpdateContext context;
    context.run_mode = 1;
    Node::update(root, context);  // first frame: every instance recomputes
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(Node::update(root, context));
    const double elapsed_ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double ns_per_node = elapsed_ns / (nodes * static_cast<double>(std::max<std::int64_t>(state.iterations(), 1)));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * nodes));
    state.counters["ns_per_node"] = ns_per_node;
    state.counters["ratio_to_goal"] = ns_per_node / goal_ns_per_node;
}
BENCHMARK(BM_NodeUpdateOfAStillTree);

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
