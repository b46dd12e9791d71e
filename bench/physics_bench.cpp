// The physics world's frame costs: a step of a level-sized triangle mesh with
// a dozen moving bodies, and the periodic node scan, which must cost only its
// comparisons when nothing changed (against a scan that rebuilds every body).

#include <cmath>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/physics/bullet_world.hpp"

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

void BM_StepOfALevelMeshWithTwelveBodies(benchmark::State& state) {
    PhysicsWorldSettings settings;
    settings.ground_plane = false;
    BulletPhysicsWorld world(settings);
    std::vector<NodeItem> roots{body_node(terrain_mesh(224), BodyType::Static, ColliderShape::TriMesh, {0, 0, 0})};
    auto box = box_mesh();
    for (int i = 0; i < 12; ++i)
        roots.push_back(body_node(box, BodyType::Dynamic, ColliderShape::Box, {i * 3.0f - 18.0f, 2.0f, 0.0f}));
    world.scan_nodes(roots);
    world.rebuild(true);
    double moving = 0.0;
    for (auto _ : state) {
        // A body that came to rest, froze or fell asleep is thrown again, so
        // all twelve are moving in every timed step.
        for (std::size_t i = 0; i < world.bodies().size(); ++i) {
            if (world.bodies()[i].kind != BodyType::Dynamic) continue;
            const auto velocity = world.linear_velocity(i);
            if (world.bodies()[i].frozen || world.bodies()[i].held || !velocity || glm::length(*velocity) < 1.0f) {
                world.wake_body(i);
                world.set_velocities(i, {2, 6, 1}, {1, 0, 2});
            }
        }
        world.sync_from_scene(false);
        benchmark::DoNotOptimize(world.step(1.0f / 60.0f, false));
        world.sync_to_scene(false);
        for (std::size_t i = 0; i < world.bodies().size(); ++i)
            if (const auto velocity = world.linear_velocity(i); velocity && glm::length(*velocity) > 0.1f) ++moving;
    }
    // Should read 12: the bodies moving after each step, on average.
    state.counters["moving_bodies"] = benchmark::Counter(moving, benchmark::Counter::kAvgIterations);
    state.counters["triangles"] = 224.0 * 224.0 * 2.0;
}
BENCHMARK(BM_StepOfALevelMeshWithTwelveBodies)->Unit(benchmark::kMicrosecond);

std::vector<NodeItem> scan_scene(int count) {
    std::vector<NodeItem> roots;
    auto box = box_mesh();
    for (int i = 0; i < count; ++i)
        roots.push_back(body_node(box, i % 2 ? BodyType::Dynamic : BodyType::Static, ColliderShape::Box,
                                  {i * 2.0f, 1.0f, 0.0f}));
    return roots;
}

void BM_ScanOfAnUnchangedScene(benchmark::State& state) {
    BulletPhysicsWorld world;
    auto roots = scan_scene(static_cast<int>(state.range(0)));
    world.scan_nodes(roots);
    for (auto _ : state) benchmark::DoNotOptimize(world.scan_nodes(roots).added);
}
BENCHMARK(BM_ScanOfAnUnchangedScene)->Arg(200)->Unit(benchmark::kMicrosecond);

// Every node changes its shape kind between scans: every body is rebuilt.
void BM_ScanThatRebuildsEveryBody(benchmark::State& state) {
    BulletPhysicsWorld world;
    auto roots = scan_scene(static_cast<int>(state.range(0)));
    world.scan_nodes(roots);
    bool sphere = false;
    for (auto _ : state) {
        sphere = !sphere;
        for (const auto& node : roots)
            node.write()->settings.physics.shape = sphere ? ColliderShape::Sphere : ColliderShape::Box;
        benchmark::DoNotOptimize(world.scan_nodes(roots).added);
    }
}
BENCHMARK(BM_ScanThatRebuildsEveryBody)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
