// Per-frame costs of the animation helpers: processor skinning of a mesh
// (four matrix-point products per vertex, no allocation per vertex) and the
// path camera's arc-length sampling (one bisection, no curve evaluation).

#include <benchmark/benchmark.h>

#include <glm/ext/matrix_transform.hpp>

#include "helper/curve.hpp"
#include "state/scene/components/skinning.hpp"

namespace {

void skin_positions(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<glm::vec3> positions(n, glm::vec3(1, 2, 3));
    std::vector<glm::uvec4> joints(n, glm::uvec4(0, 1, 2, 3));
    // The four weights sum to 1 and all four joints count. Matrix j shifts by j on each axis, so
    // linear blending shifts by 0 * 0.4 + 1 * 0.3 + 2 * 0.2 + 3 * 0.1 = 1, and (1, 2, 3) comes out
    // as (2, 3, 4).
    std::vector<glm::vec4> weights(n, glm::vec4(0.4f, 0.3f, 0.2f, 0.1f));
    std::vector<glm::mat4> matrices;
    for (int j = 0; j < 4; ++j) matrices.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(static_cast<float>(j))));
    std::vector<glm::vec3> out;
    out.reserve(n);
    for (auto _ : state) {
        // clear keeps the capacity reserved above, so up to n points go in again without an
        // allocation in the timed loop.
        out.clear();
        tavik::mesh::skin_positions(positions, joints, weights, matrices, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(n));
}
BENCHMARK(skin_positions)->Arg(1 << 12)->Arg(1 << 16);

void sample_path_at_length(benchmark::State& state) {
    const tavik::BezierPath path = tavik::BezierPath::circle({0, 1, 0}, 5.0f);
    float d = 0.0f;
    for (auto _ : state) {
        d += 0.37f;
        // Starting over past the end keeps d between 0 and the path's length, while the uneven
        // step keeps asking for different places along it.
        if (d > path.total_length()) d = 0.0f;
        benchmark::DoNotOptimize(path.sample_at_length(d));
    }
}
BENCHMARK(sample_path_at_length);

void rebuild_path_table(benchmark::State& state) {
    tavik::BezierPath path = tavik::BezierPath::circle({0, 1, 0}, 5.0f);
    for (auto _ : state) {
        // Rebuilds the table of the same path in place. Reading the length afterwards gives the
        // optimiser a result it has to keep.
        path.rebuild_length_table();
        benchmark::DoNotOptimize(path.total_length());
    }
}
BENCHMARK(rebuild_path_table);

}  // namespace
