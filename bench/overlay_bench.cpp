// Filling the 2D overlay of one frame as a busy HUD would: panels with rounded,
// stroked edges, rings and 1,600 glyphs in 40 text runs. The game does this every
// frame before the pass uploads it.

#include <benchmark/benchmark.h>

#include <string>

#include "rendering/overlay/fixed_cell_font.hpp"

namespace {

using namespace tavik::overlay;

void BM_OverlayOfABusyHud(benchmark::State& state) {
    const FixedCellFont font{.page = {tavik::gpu::TextureHandle{1}, {}}};
    const std::string line(40, 'A');
    OverlayList list;
    for (auto _ : state) {
        for (int panel = 0; panel < 30; ++panel) {
            const glm::vec2 at(20.0f * panel, 10.0f);
            list.add_rect({at, at + glm::vec2(120, 40)}, Rgba(4, 10, 34, 176), {2.5f, Rgba(28, 44, 168, 255)}, 8.0f);
        }
        for (int ring = 0; ring < 10; ++ring)
            list.add_circle({50.0f * ring, 300.0f}, 18.0f, Rgba(0), {1.5f, Rgba(81, 230, 72, 230)});
        for (int row = 0; row < 40; ++row)
            add_glyphs(list, font, font.glyph_quads(line, {10.0f, 16.0f * row}, {8, 16}), Rgba(255));
        benchmark::DoNotOptimize(list.batches().data());
        list.clear();
    }
}
BENCHMARK(BM_OverlayOfABusyHud);

}  // namespace
