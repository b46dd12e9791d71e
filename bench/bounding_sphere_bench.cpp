// The renderer folds every drawn copy of a mesh into one sphere each time the
// copies change: one pass, no allocation, for tens of thousands of copies.

#include <benchmark/benchmark.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "helper/bounding_sphere.hpp"

namespace {

// Deterministic, so every run merges the same set. Copy i stands at (0.37i, 0.011i, -0.23i), is
// turned i radians about y and scaled by one of five sizes: copy 7 lands at (2.59, 0.077, -1.61)
// with scale 1.2.
std::vector<glm::mat4> scattered_copies(std::size_t count) {
    std::vector<glm::mat4> matrices;
    matrices.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float f = static_cast<float>(i);
        // Scale and turn act before the translation, so neither moves a copy's position.
        matrices.push_back(glm::translate(glm::mat4(1.0f), {f * 0.37f, f * 0.011f, -f * 0.23f}) *
                           glm::rotate(glm::mat4(1.0f), f, glm::vec3(0, 1, 0)) *
                           glm::scale(glm::mat4(1.0f), glm::vec3(1.0f + (i % 5) * 0.1f)));
    }
    return matrices;
}

// The sphere encloses the box: its half diagonal is sqrt(1 + 0.25 + 4), about 2.29.
const tavik::MeshBounds mesh{tavik::BoundingBox{{-1, -0.5f, -2}, {1, 0.5f, 2}}, tavik::BoundingSphere{{0, 0, 0}, 2.3f}};

void BM_MergeAllCopies(benchmark::State& state) {
    const auto matrices = scattered_copies(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(tavik::bounds::merge_bounding_spheres(mesh, std::nullopt, matrices));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MergeAllCopies)->Arg(1'000)->Arg(50'000);

// Each iteration starts from the same kept sphere over the first 49,000 copies, so the merge
// always adds exactly 1,000. The appended values are indices into the full matrix list.
void BM_GrowByAppendedCopies(benchmark::State& state) {
    const auto matrices = scattered_copies(50'000);
    const auto kept = tavik::bounds::merge_bounding_spheres(mesh, std::nullopt, std::span(matrices).first(49'000));
    std::vector<std::uint32_t> appended;
    for (std::uint32_t i = 49'000; i < 50'000; ++i) appended.push_back(i);
    for (auto _ : state) benchmark::DoNotOptimize(tavik::bounds::merge_bounding_spheres_b(mesh, kept, appended, matrices));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(appended.size()));
}
BENCHMARK(BM_GrowByAppendedCopies);

}  // namespace
