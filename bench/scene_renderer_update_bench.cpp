// The scene renderer's frame preparation (SceneRenderer::update, what the frame
// step runs) over 10,000 nodes that draw, as a flat list of roots and as a
// tree, with nothing changed and with one node moved: an unchanged frame looks
// at what was written only, so it costs little a node, and one moved node
// little more. The same at ten times the nodes shows what grows with the
// scene's size. Needs an OpenGL 4.5 context (run under xvfb-run).

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include "helper/console_log.hpp"
#include "hidden_gl.hpp"
#include "rendering/scene_renderer.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/scene.hpp"

namespace {

using namespace tavik;

constexpr int branching = 10;

NodeItem quad_node(const MeshResourceItem& quad) {
    NodeItem node = Node::create("node");
    ComponentItem mesh = ComponentItem::make_as<Mesh>("mesh");
    component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(quad);
    node.write()->add_component(mesh);
    node.write()->add_instance(Instance::create_empty("self", node));
    return node;
}

// Every node draws the same quad through an instance of its own; in the tree
// node i hangs under node (i - 1) / 10, so of 10,000 it is about four levels
// deep.
std::vector<NodeItem> build_scene(Scene& scene, bool tree, int node_count) {
    const MeshResourceItem quad =
        MeshResourceItem::make(MeshResource::quad("quad", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
    std::vector<NodeItem> nodes;
    for (int i = 0; i < node_count; ++i) {
        nodes.push_back(quad_node(quad));
        if (tree && i > 0) Node::add_child(nodes[static_cast<std::size_t>((i - 1) / branching)], nodes.back());
        else scene.add_node(nodes.back());
    }
    Camera camera("eye");
    camera.data.eye_pos = {0, 0, 4};
    camera.data.dir = {0, 0, -1};
    scene.cameras.push_back(std::move(camera));
    return nodes;
}

// Args: tree (0 a flat list, 1 a tree), moved (0 nothing changed, 1 one node
// moved each frame), nodes (how many).
void BM_SceneRendererUpdate(benchmark::State& state) {
    console_log::set_console_enabled(false);
    bench::HiddenGl gl;
    if (!gl.device) {
        state.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    const bool tree = state.range(0) != 0;
    const bool moving = state.range(1) != 0;
    const int node_count = static_cast<int>(state.range(2));
    Scene scene("bench");
    const std::vector<NodeItem> nodes = build_scene(scene, tree, node_count);
    Rendering rendering;
    rendering.ssao = false;
    SceneRenderer renderer(*gl.device, rendering, scene.settings, {.width = 64, .height = 64});
    for (int i = 0; i < 3; ++i) renderer.update(scene, rendering);

    // The last node: a leaf of the tree, placed as the node update places it.
    const InstanceItem moved = nodes.back().read()->instances.front();
    float x = 0.0f;
    std::uint64_t uploaded = 0;
    for (auto _ : state) {
        if (moving) {
            x += 0.001f;
            auto instance = moved.write();
            instance->world_transform = glm::translate(glm::mat4(1.0f), {x, 0, 0});
            instance->changed = true;
        }
        renderer.update(scene, rendering);
        uploaded += renderer.render_data().bytes_uploaded();
    }
    gl.device->submit();
    state.counters["per_node"] =
        benchmark::Counter(node_count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes_uploaded_per_frame"] = benchmark::Counter(static_cast<double>(uploaded) / state.iterations());
}
BENCHMARK(BM_SceneRendererUpdate)
    ->ArgNames({"tree", "moved", "nodes"})
    ->ArgsProduct({{0, 1}, {0, 1}, {10'000, 100'000}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
