// Mip chains are built level by level from the one before, so their cost
// follows the pixel count whatever the picture's shape: a very thin picture
// costs per pixel what a square one does.

#include <benchmark/benchmark.h>

#include "state/resources/texture.hpp"

namespace {

using namespace tavik;

void BM_MipChain(benchmark::State& state) {
    Texture texture = Texture::create("mips");
    const auto width = static_cast<std::uint32_t>(state.range(0));
    const auto height = static_cast<std::uint32_t>(state.range(1));
    texture.picture = image::Image{image::PixelKind::Rgba8, width, height,
                                   std::vector<std::uint8_t>(std::size_t(width) * height * 4, 77)};
    for (auto _ : state) benchmark::DoNotOptimize(texture.mip_chain());
    state.SetItemsProcessed(state.iterations() * std::int64_t(width) * height);
}
// Square pictures, then pictures two pixels wide (a 2x327682 picture took
// tens of seconds when each level was resampled as a general resize).
BENCHMARK(BM_MipChain)
    ->Args({256, 256})
    ->Args({1024, 1024})
    ->Args({2, 8192})
    ->Args({2, 32768})
    ->Args({2, 327682})
    ->Unit(benchmark::kMillisecond);

}  // namespace
