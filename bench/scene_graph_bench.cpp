// The frame's scene-graph costs: the node update walks every node, copies each
// component list once and lends each component out while it runs; a frame
// without worker jobs costs the drain one uncontended read lock; instances of
// a still node must not recompute.

#include <benchmark/benchmark.h>

#include "helper/concurrency/execution_queue.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/state.hpp"

namespace {

using namespace tavik;

// A root with `breadth` children, each with `breadth` leaves; every node has
// two Transformations and one instance.
NodeItem build_tree(int breadth) {
    auto make = [](const std::string& name) {
        auto node = Node::create(name);
        node.write()->add_component(ComponentItem::make_as<Transformation>("t"));
        node.write()->add_component(ComponentItem::make_as<Transformation>("u"));
        node.write()->add_instance(Instance::create("i", node, Transformation("it")));
        return node;
    };
    auto root = make("root");
    for (int i = 0; i < breadth; ++i) {
        auto child = make("child");
        Node::add_child(root, child);
        for (int j = 0; j < breadth; ++j) Node::add_child(child, make("leaf"));
    }
    return root;
}

void BM_NodeUpdateOfAStillTree(benchmark::State& state) {
    auto root = build_tree(static_cast<int>(state.range(0)));
    UpdateContext context;
    context.run_mode = 1;
    Node::update(root, context);  // first frame: every instance recomputes
    for (auto _ : state) benchmark::DoNotOptimize(Node::update(root, context));
    const auto nodes = 1 + state.range(0) + state.range(0) * state.range(0);
    state.SetItemsProcessed(state.iterations() * nodes);
}
BENCHMARK(BM_NodeUpdateOfAStillTree)->Arg(4)->Arg(16)->Arg(32);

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
