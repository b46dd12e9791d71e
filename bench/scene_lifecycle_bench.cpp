// Picking tests every instance of every mesh node: the box pre-test must keep
// the cost of the instances off the ray small. A frame's state update in
// which no stored resource was flagged or changed costs what it costs over
// empty stores, however many are stored: each round times an update of empty
// stores and then ours, and the counters give the medians and their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "helper/hash.hpp"
#include "state/scene/components/component_roles.hpp"
#include "state/scene/components/scene_roles.hpp"
#include "state/scene/scene.hpp"
#include "state/state.hpp"
#include "bench_timing.hpp"

namespace {

using namespace tavik;

// A unit box whose exact test is a fixed answer: the benchmark measures the
// candidate walk and the box test, not a triangle test.
class BoxMesh final : public Component, public MeshRole, public MeshPickRole {
public:
    BoxMesh() : base_(ComponentBase::create("mesh", "Mesh", "")) {}
    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return "Mesh"; }
    std::optional<BoundingBox> own_box() const override { return local_bounds(); }
    std::optional<BoundingSphere> own_sphere() const override { return std::nullopt; }
    float bounds_scale() const override { return 1.0f; }
    std::optional<BoundingBox> data_box() const override { return std::nullopt; }
    BoundingBox local_bounds() const override { return {glm::vec3(-0.5f), glm::vec3(0.5f)}; }
    std::optional<MeshRayHit> raycast(const Ray&, const Ray&, const glm::mat4&, const glm::mat4&,
                                      const std::optional<std::vector<glm::mat4>>&,
                                      const std::optional<std::vector<float>>&, bool, bool) const override {
        return MeshRayHit{1.0f, glm::vec3(0, 0, 1), 0};
    }

private:
    ComponentBase base_;
};

void BM_PickThroughAGridOfInstances(benchmark::State& state) {
    Scene scene("grid");
    NodeItem node = scene.add_empty_node("crates");
    node.write()->add_component(ComponentItem::make_as<BoxMesh>());
    const int side = static_cast<int>(state.range(0));
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y) {
            InstanceItem instance = node.write()->add_instance(Instance::create_empty("crate", node));
            instance.write()->world_transform = glm::translate(glm::mat4(1.0f), glm::vec3(x * 2, y * 2, -10));
        }
    const std::vector<NodeItem> candidates{node};
    const Ray ray{glm::vec3(0, 0, 0), glm::vec3(0, 0, -1)};
    for (auto _ : state) benchmark::DoNotOptimize(scene.pick_meshes(candidates, ray, PickOptions{}, {}));
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_PickThroughAGridOfInstances)->Arg(10)->Arg(100);

using tavik::bench::median;

// The mean time of an update over 100 frames, in nanoseconds.
double update_ns(State& engine, std::uint64_t& frame) {
    constexpr int frames = 100;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) benchmark::DoNotOptimize(engine.update(0, 1.0f, frame++));
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_StoreUpkeepWithNothingFlagged(benchmark::State& state) {
    State engine;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        Texture texture;
        texture.id = static_cast<std::uint32_t>(i);
        texture.hash = hash::xxh3_128_hex(std::to_string(i));
        engine.add_texture_handle(TextureItem::make(std::move(texture)), "");
        auto mesh = MeshResourceItem::make("mesh");
        mesh.write()->vertices = {glm::vec3(static_cast<float>(i))};
        mesh.write()->update_hash();
        engine.add_mesh_resources(mesh, "");
    }
    State empty;
    std::uint64_t frame = 0;
    std::uint64_t empty_frame = 0;
    std::vector<double> ours;
    std::vector<double> reference;
    for (auto _ : state) {
        reference.push_back(update_ns(empty, empty_frame));
        ours.push_back(update_ns(engine, frame));
    }
    state.counters["ours_ns"] = median(ours);
    state.counters["reference_ns"] = median(reference);
    state.counters["ratio"] = median(ours) / median(reference);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreUpkeepWithNothingFlagged)->Arg(1000)->Arg(10000);

}  // namespace
