// Preparing a frame's scene render data for 10,000 meshes: a frame in which
// nothing changed must upload nothing, and one in which a few instances moved
// uploads just their records. Needs an OpenGL 4.5 context (run under xvfb-run).

#include <benchmark/benchmark.h>

#include <memory>

#include "hidden_gl.hpp"
#include "rendering/cull_records.hpp"
#include "rendering/render_nodes.hpp"
#include "rendering/scene_render_data.hpp"
#include "state/scene/components/mesh.hpp"

namespace {

using namespace tavik;

// With three instances on each node the scene holds 30,000 instances. The unchanged run reports
// its items per second in nodes, not instances.
constexpr int node_count = 10'000;

// Every node draws the same quad with three instances of its own.
std::vector<NodeItem> instanced_scene(std::vector<InstanceItem>& instances) {
    // Made once and handed to every node's Mesh, so the scene has 10,000 mesh components over one
    // mesh resource.
    MeshResourceItem quad = MeshResourceItem::make(MeshResource::quad("quad", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
    std::vector<NodeItem> roots;
    for (int i = 0; i < node_count; ++i) {
        NodeItem node = Node::create("node");
        ComponentItem mesh = ComponentItem::make_as<Mesh>("mesh");
        component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(quad);
        node.write()->add_component(mesh);
        // Appended in node order, so instance k of node i lands at instances[3 * i + k]: node 2
        // owns entries 6, 7 and 8.
        for (int k = 0; k < 3; ++k) instances.push_back(node.write()->add_instance(Instance::create_empty("i", node)));
        roots.push_back(node);
    }
    return roots;
}

void BM_PrepareUnchangedFrame(benchmark::State& state) {
    bench::HiddenGl gl;
    if (!gl.device) {
        state.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    std::vector<InstanceItem> instances;
    const std::vector<NodeItem> roots = instanced_scene(instances);
    SceneRenderData data(*gl.device);
    CullRecords cull(*gl.device);
    const std::vector<NodeItem> list = collect_render_nodes(roots, false);
    // Everything is new to the first update, so it runs ahead of the loop and its bytes stay out
    // of the sum. What the loop adds up is then the upload of unchanged frames alone.
    data.update(list);
    cull.update(list, data, true);
    std::uint64_t uploaded = 0;
    for (auto _ : state) {
        // The list is collected afresh in every pass, so the walk over the roots is part of the
        // measured time. The moved-instances run below reuses one list and leaves the cull records
        // out, so the two times do not compare directly.
        const std::vector<NodeItem> nodes = collect_render_nodes(roots, false);
        data.update(nodes);
        // The cull records are given data as input, so they follow data.update within the frame.
        cull.update(nodes, data, true);
        uploaded += data.bytes_uploaded();
    }
    state.counters["bytes_uploaded_per_frame"] = benchmark::Counter(static_cast<double>(uploaded) / state.iterations());
    state.SetItemsProcessed(state.iterations() * node_count);
}
BENCHMARK(BM_PrepareUnchangedFrame)->Unit(benchmark::kMillisecond);

void BM_PrepareFrameWithMovedInstances(benchmark::State& state) {
    bench::HiddenGl gl;
    if (!gl.device) {
        state.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    std::vector<InstanceItem> instances;
    const std::vector<NodeItem> roots = instanced_scene(instances);
    SceneRenderData data(*gl.device);
    const std::vector<NodeItem> list = collect_render_nodes(roots, false);
    data.update(list);
    const auto moved = static_cast<std::size_t>(state.range(0));
    std::uint64_t uploaded = 0;
    float x = 0.0f;
    for (auto _ : state) {
        x += 1.0f;
        for (std::size_t i = 0; i < moved; ++i) {
            // Steps of 7 through the instances, at most three of which share a node, put each
            // moved instance in a different node: entries 0, 7 and 14 belong to nodes 0, 2 and 4.
            // With 1,000 moved the last entry is 6,993, so nothing wraps or repeats, and every
            // frame moves the same set.
            auto instance = instances[i * 7 % instances.size()].write();
            // glm matrices are indexed by column first, so [3][0] is the x translation. x grows
            // each frame, so the value written differs from the last one.
            instance->world_transform[3][0] = x;
            instance->changed = true;
        }
        data.update(list);
        uploaded += data.bytes_uploaded();
    }
    state.counters["bytes_uploaded_per_frame"] = benchmark::Counter(static_cast<double>(uploaded) / state.iterations());
}
BENCHMARK(BM_PrepareFrameWithMovedInstances)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
