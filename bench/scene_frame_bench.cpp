// Preparing and submitting whole frames of 10,000 meshes through the scene
// renderer, half of them behind a wall, with occlusion culling off and on in
// the same run: the counters give the draw calls submitted and the objects the
// GPU still draws. Needs an OpenGL 4.5 context (run under xvfb-run).

#include <benchmark/benchmark.h>

#include <vector>

#include "hidden_gl.hpp"
#include "rendering/render_state.hpp"
#include "rendering/scene_renderer.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/scene.hpp"

namespace {

using namespace tavik;

constexpr int mesh_count = 10'000;
constexpr int grid_side = 50;  // each half is a 50 x 100 grid
constexpr std::uint32_t frame_size = 256;

// A square of side `side` facing +z with its lower left corner at `at`.
void add_quad(Scene& scene, glm::vec3 at, float side) {
    NodeItem node = Node::create("quad");
    ComponentItem mesh = ComponentItem::make_as<Mesh>("mesh");
    component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(MeshResourceItem::make(
        MeshResource::quad("quad", at, at + glm::vec3(side, 0, 0), at + glm::vec3(side, side, 0), at + glm::vec3(0, side, 0))));
    node.write()->add_component(mesh);
    node.write()->add_instance(Instance::create_empty("self", node));
    scene.add_node(node);
}

// The camera looks down -z at a wall across the view; half of the quads stand
// in front of it, the other half straight behind them.
void build_scene(Scene& scene) {
    add_quad(scene, {-20, -20, 0}, 40.0f);  // the wall
    for (int i = 0; i < mesh_count / 2; ++i) {
        const float x = -2.0f + 0.04f * static_cast<float>(i % (2 * grid_side));
        const float y = -1.0f + 0.04f * static_cast<float>(i / (2 * grid_side));
        add_quad(scene, {x, y, 1.0f}, 0.03f);
        add_quad(scene, {x, y, -1.0f}, 0.03f);
    }
    Camera camera("eye");
    camera.data.eye_pos = {0, 0, 4};
    camera.data.dir = {0, 0, -1};
    scene.cameras.push_back(std::move(camera));
}

void BM_SceneFrameHalfBehindAWall(benchmark::State& state) {
    bench::HiddenGl gl;
    if (!gl.device) {
        state.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    Rendering rendering;
    rendering.ssao = false;
    rendering.shadow = false;
    rendering.occlusion_culling = state.range(0) != 0;
    ResourceStores stores;
    Scene scene("bench");
    build_scene(scene);
    {
        SceneRenderer renderer(*gl.device, rendering, scene.settings,
                               SceneRendererOptions{.width = frame_size, .height = frame_size});
        RenderState render_state(*gl.device);
        const gpu::TextureHandle target = bench::render_target(*gl.device, frame_size, frame_size);
        Scene* scenes[] = {&scene};
        std::vector<CameraStats> stats;
        const auto frame = [&] {
            renderer.update(scene, rendering);
            render_state.update(stores, scenes, renderer.draw_lists().materials);
            stats = renderer.render_camera({target, {}, frame_size, frame_size}, scene, render_state, 3);
            gl.device->submit();
        };
        // Visibility arrives some frames after it is asked for; time the settled frames.
        for (int i = 0; i < 100 && (i < 3 || (rendering.occlusion_culling && stats.at(0).hidden_objects.empty())); ++i)
            frame();
        for (auto _ : state) frame();
        const std::size_t hidden = stats.empty() ? 0 : stats[0].hidden_objects.size();
        state.counters["draw_calls"] = stats.empty() ? 0 : stats[0].draw_calls;
        state.counters["objects_drawn"] = static_cast<double>(mesh_count + 1 - hidden);
        gl.device->destroy(target);
    }
    state.SetItemsProcessed(state.iterations() * mesh_count);
}
BENCHMARK(BM_SceneFrameHalfBehindAWall)->ArgName("occlusion")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
