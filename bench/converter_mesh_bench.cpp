// Reading legacy mesh blocks and turning them into glb meshes: the converter
// does this for every model and world cube of every level. Goal: building a
// mesh is linear in its polygons; each round builds a 1,000-polygon and a
// 30,000-polygon strip, and the counters give the median cost per polygon of
// each and their ratio (1 when linear).
//
// Where a build's memory comes from weighs as much as the build: a small build
// repeated reuses the blocks the allocator kept from the one before, while a
// large one gets its blocks fresh from the system and pays a page fault for
// each page it touches. With fresh_memory set every build of either size
// starts with the free memory given back, so both pay for their own pages;
// without it both reuse what they can. The fault counters show which was paid.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

#include "core/settings.hpp"
#include "dravon/model.hpp"
#include "glb/glb_builder.hpp"
#include "convert/mesh_builder.hpp"
#include "bench_timing.hpp"

namespace {

using namespace dravon_converter;

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put_u16(out, static_cast<std::uint16_t>(v));
    put_u16(out, static_cast<std::uint16_t>(v >> 16));
}
void put_f32(std::vector<std::uint8_t>& out, float v) { put_u32(out, std::bit_cast<std::uint32_t>(v)); }

// A strip of quads: `polygons` quads over 2 * (polygons + 1) vertices.
std::vector<std::uint8_t> strip_block(std::uint16_t polygons) {
    const auto vertices = static_cast<std::uint16_t>(2 * (polygons + 1));
    std::vector<std::uint8_t> out;
    put_u16(out, polygons);
    put_u16(out, vertices);
    for (std::uint16_t i = 0; i < polygons; ++i) {
        put_u16(out, 0x0001);
        put_u16(out, static_cast<std::uint16_t>(i % 4));
        const auto a = static_cast<std::uint16_t>(2 * i);
        for (std::uint16_t index : {a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 3),
                                    static_cast<std::uint16_t>(a + 2)}) {
            put_u16(out, index);
        }
        for (int k = 0; k < 4; ++k) put_u32(out, 0xFF808080u);
        for (int k = 0; k < 8; ++k) put_f32(out, static_cast<float>(k % 2));
    }
    for (std::uint16_t v = 0; v < vertices; ++v) {
        put_f32(out, static_cast<float>(v / 2) * 10.0f);
        put_f32(out, 0.0f);
        put_f32(out, static_cast<float>(v % 2) * 10.0f);
        put_f32(out, 0.0f);
        put_f32(out, -1.0f);
        put_f32(out, 0.0f);
    }
    return out;
}

void BM_ReadMeshBlock(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = strip_block(static_cast<std::uint16_t>(state.range(0)));
    for (auto _ : state) {
        reader::ByteReader r(bytes);
        auto block = reader::read_mesh_block(r);
        benchmark::DoNotOptimize(block);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadMeshBlock)->Arg(1000)->Arg(30000);

reader::MeshBlock strip_mesh(std::uint16_t polygons) {
    reader::ByteReader r(strip_block(polygons));
    return reader::read_mesh_block(r).value();
}

void build(const reader::MeshBlock& block, const ConvertSettings& settings) {
    glb::MeshBuilder builder({}, {}, settings);
    glb::GlbBuilder glb;
    glb::MeshGroups groups;
    for (const auto& polygon : block.polygons) builder.add_polygon(groups, block, polygon, false, 0, -1, nullptr);
    auto built = glb::build_mesh(builder, glb, "strip", std::move(groups));
    benchmark::DoNotOptimize(built);
}

void BM_BuildMesh(benchmark::State& state) {
    const reader::MeshBlock block = strip_mesh(static_cast<std::uint16_t>(state.range(0)));
    ConvertSettings settings;
    for (auto _ : state) build(block, settings);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * block.polygons.size()));
}
BENCHMARK(BM_BuildMesh)->Arg(1000)->Arg(30000);

using tavik::bench::median;

long minor_page_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct BuildCost {
    double ns_per_polygon = 0.0;
    double page_faults_per_polygon = 0.0;
};

// The time and the fresh pages of one build, per polygon.
BuildCost cost_per_polygon(const reader::MeshBlock& block, const ConvertSettings& settings, bool fresh_memory) {
    if (fresh_memory) malloc_trim(0);
    const long faults_before = minor_page_faults();
    const auto start = std::chrono::steady_clock::now();
    build(block, settings);
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const auto polygons = static_cast<double>(block.polygons.size());
    return {ns / polygons, static_cast<double>(minor_page_faults() - faults_before) / polygons};
}

void BM_BuildMeshCostPerPolygonFrom1kTo30k(benchmark::State& state) {
    const reader::MeshBlock small = strip_mesh(1000);
    const reader::MeshBlock large = strip_mesh(30000);
    ConvertSettings settings;
    const bool fresh_memory = state.range(0) != 0;
    std::vector<double> small_costs;
    std::vector<double> large_costs;
    std::vector<double> small_faults;
    std::vector<double> large_faults;
    const auto measure = [&settings, fresh_memory](const reader::MeshBlock& block, std::vector<double>& costs,
                                                   std::vector<double>& faults) {
        const BuildCost cost = cost_per_polygon(block, settings, fresh_memory);
        costs.push_back(cost.ns_per_polygon);
        faults.push_back(cost.page_faults_per_polygon);
    };
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            // Thirty small builds weigh as much as one large one.
            for (int k = 0; k < 30; ++k) measure(small, small_costs, small_faults);
            measure(large, large_costs, large_faults);
        }
    }
    state.counters["ns_per_polygon_1k"] = median(small_costs);
    state.counters["ns_per_polygon_30k"] = median(large_costs);
    state.counters["ratio"] = median(large_costs) / median(small_costs);
    // Pages first touched in the build, each fetched from the system by a fault.
    state.counters["page_faults_per_polygon_1k"] = median(small_faults);
    state.counters["page_faults_per_polygon_30k"] = median(large_faults);
}
BENCHMARK(BM_BuildMeshCostPerPolygonFrom1kTo30k)->ArgName("fresh_memory")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
