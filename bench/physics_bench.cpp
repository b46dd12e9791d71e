// The physics world's frame costs: a step of a level-sized triangle mesh with
// a dozen moving bodies, rays over that level with and without a filter, and
// the periodic node scan, which must cost only its comparisons when nothing
// changed (against a scan that rebuilds every body). Each world is a scene's.

#include <chrono>
#include <cmath>
#include <random>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"

namespace {

using namespace tavik;

MeshResourceItem box_mesh() {
    std::vector<glm::vec3> v;
    for (int i = 0; i < 8; ++i) v.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    std::vector<Triangle> t{{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    return MeshResourceItem::make(MeshResource::from_geometry("box", std::move(v), std::move(t), {}, {}, {}, {}));
}

// A rolling terrain of cells x cells squares, two triangles each.
MeshResourceItem terrain_mesh(std::uint32_t cells) {
    std::vector<glm::vec3> v;
    std::vector<Triangle> t;
    const float size = 1.0f;
    for (std::uint32_t i = 0; i <= cells; ++i)
        for (std::uint32_t k = 0; k <= cells; ++k) {
            float x = (static_cast<float>(k) - cells * 0.5f) * size, z = (static_cast<float>(i) - cells * 0.5f) * size;
            v.emplace_back(x, 0.3f * std::sin(x * 0.2f) * std::cos(z * 0.3f), z);
        }
    for (std::uint32_t i = 0; i < cells; ++i)
        for (std::uint32_t k = 0; k < cells; ++k) {
            std::uint32_t o = i * (cells + 1) + k;
            t.push_back({o, o + cells + 2, o + 1});
            t.push_back({o, o + cells + 1, o + cells + 2});
        }
    return MeshResourceItem::make(MeshResource::from_geometry("terrain", std::move(v), std::move(t), {}, {}, {}, {}));
}

NodeItem body_node(const MeshResourceItem& mesh, BodyType type, ColliderShape shape, glm::vec3 at) {
    NodeItem node = Node::create("body");
    auto transformation = ComponentItem::make_as<Transformation>("Transformation");
    component::as<Transformation>(*transformation.write())->set_from_matrix(glm::translate(glm::mat4(1.0f), at));
    auto mesh_component = ComponentItem::make_as<Mesh>("Mesh");
    component::as<Mesh>(*mesh_component.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(mesh);
    {
        auto n = node.write();
        n->settings.physics.body_type = type;
        n->settings.physics.shape = shape;
        n->add_component(transformation);
        n->add_component(mesh_component);
    }
    node.write()->add_instance(Instance::create_empty("i", node));
    return node;
}

// The level of 224 x 224 cells (100,352 triangles) with twelve crates above it.
struct LevelWithCrates {
    Scene scene{"level"};
    PhysicsWorld& world = *scene.physics_world;
    std::vector<NodeItem> roots{body_node(terrain_mesh(224), BodyType::Static, ColliderShape::TriMesh, {0, 0, 0})};
    std::vector<std::uint32_t> crates;

    LevelWithCrates() {
        PhysicsWorldSettings settings;
        settings.ground_plane = false;
        world.set_settings(settings);
        world.update_settings();
        auto box = box_mesh();
        for (int i = 0; i < 12; ++i) {
            roots.push_back(body_node(box, BodyType::Dynamic, ColliderShape::Box, {i * 3.0f - 18.0f, 2.0f, 0.0f}));
            crates.push_back(roots.back().read()->id);
        }
        world.add_nodes(roots);
    }
};

void BM_StepOfALevelMeshWithTwelveBodies(benchmark::State& state) {
    LevelWithCrates level;
    PhysicsWorld& world = level.world;
    world.rebuild(true);
    double moving = 0.0;
    for (auto _ : state) {
        // A body that came to rest, froze or fell asleep is thrown again, so
        // all twelve are moving in every timed step.
        for (std::uint32_t id : level.crates) {
            const std::optional<BodyState> body = world.body_state(id);
            if (!body || body->sleeping || glm::length(body->linear_velocity) < 1.0f)
                world.set_body_velocities(id, {2, 6, 1}, {1, 0, 2});
        }
        world.sync_from_scene(false, false);
        benchmark::DoNotOptimize(world.step(1.0f / 60.0f, false));
        world.sync_to_scene(false);
        for (std::uint32_t id : level.crates)
            if (const auto body = world.body_state(id); body && glm::length(body->linear_velocity) > 0.1f) ++moving;
    }
    // Should read 12: the bodies moving after each step, on average.
    state.counters["moving_bodies"] = benchmark::Counter(moving, benchmark::Counter::kAvgIterations);
    state.counters["triangles"] = 224.0 * 224.0 * 2.0;
}
BENCHMARK(BM_StepOfALevelMeshWithTwelveBodies)->Unit(benchmark::kMicrosecond);

// 1,000 slanted rays down onto the level, cast unfiltered, then against
// fixed colliders only, then against moving ones only, each thousand timed
// on its own: a filter should cost at most 1.2 times the unfiltered rays.
void BM_ThousandRaysOnTheLevelByFilter(benchmark::State& state) {
    LevelWithCrates level;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-100.0f, 100.0f), near(-0.3f, 0.3f);
    const glm::vec3 direction{0.1f, -1.0f, 0.05f};
    // Every fourth ray aims at a crate (its top at y = 2.5, where the slant has carried the ray).
    const glm::vec3 drift = direction * 7.5f;
    std::vector<glm::vec3> origins;
    for (int i = 0; i < 1000; ++i) {
        const float crate_x = -18.0f + 3.0f * static_cast<float>((i / 4) % 12);
        origins.push_back(i % 4 ? glm::vec3(across(random), 10.0f, across(random))
                                : glm::vec3(crate_x - drift.x + near(random), 10.0f, -drift.z + near(random)));
    }
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> spent[3]{};
    double hits[3]{};
    const RayFilter filters[3]{RayFilter::All, RayFilter::FixedOnly, RayFilter::MovingOnly};
    int first = 0;
    for (auto _ : state) {
        // Each filter goes first in turn, so none gains from the caches the others warmed.
        first = (first + 1) % 3;
        for (int k = 0; k < 3; ++k) {
            const int f = (first + k) % 3;
            const auto start = Clock::now();
            for (const glm::vec3& origin : origins) {
                const std::optional<RayHit> hit = level.world.cast_ray({origin, direction, 50.0f, filters[f]});
                hits[f] += hit ? 1.0 : 0.0;
                benchmark::DoNotOptimize(hit);
            }
            spent[f] += Clock::now() - start;
        }
    }
    state.counters["fixed_only_over_all"] = spent[1] / spent[0];
    state.counters["moving_only_over_all"] = spent[2] / spent[0];
    state.counters["all_us_per_1000"] = benchmark::Counter(spent[0].count() * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["hits_all"] = benchmark::Counter(hits[0], benchmark::Counter::kAvgIterations);
    state.counters["hits_moving"] = benchmark::Counter(hits[2], benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ThousandRaysOnTheLevelByFilter)->Unit(benchmark::kMillisecond);

std::vector<NodeItem> scan_scene(int count) {
    std::vector<NodeItem> roots;
    auto box = box_mesh();
    for (int i = 0; i < count; ++i)
        roots.push_back(body_node(box, i % 2 ? BodyType::Dynamic : BodyType::Static, ColliderShape::Box,
                                  {i * 2.0f, 1.0f, 0.0f}));
    return roots;
}

void BM_ScanOfAnUnchangedScene(benchmark::State& state) {
    Scene scene("scan");
    PhysicsWorld& world = *scene.physics_world;
    auto roots = scan_scene(static_cast<int>(state.range(0)));
    world.add_nodes(roots);
    for (auto _ : state) {
        world.add_nodes(roots);
        benchmark::DoNotOptimize(world.collider_count());
    }
}
BENCHMARK(BM_ScanOfAnUnchangedScene)->Arg(200)->Unit(benchmark::kMicrosecond);

// Every node changes its shape kind between scans: every body is rebuilt.
void BM_ScanThatRebuildsEveryBody(benchmark::State& state) {
    Scene scene("scan");
    PhysicsWorld& world = *scene.physics_world;
    auto roots = scan_scene(static_cast<int>(state.range(0)));
    world.add_nodes(roots);
    bool sphere = false;
    for (auto _ : state) {
        sphere = !sphere;
        for (const auto& node : roots)
            node.write()->settings.physics.shape = sphere ? ColliderShape::Sphere : ColliderShape::Box;
        world.add_nodes(roots);
        benchmark::DoNotOptimize(world.collider_count());
    }
}
BENCHMARK(BM_ScanThatRebuildsEveryBody)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
