// The converter's PNG writer against stb's writer as it comes (its own deflate
// at level 8 and its choice among five row filters), on the same pictures in
// one run: the sample installation's pictures and a painted-looking 256x256
// page. Goal: at most half the time (`time_ratio`) with files at most 10 %
// larger (`size_ratio`).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "glb/png_codec.hpp"
#include "sample/sample_installation.hpp"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

using dravon_converter::texture::RgbaPicture;

// Every picture of the sample installation, and a page of soft shapes with grain.
std::vector<RgbaPicture> pictures() {
    std::vector<RgbaPicture> out;
    auto files = dravon_converter::sample::installation_files();
    // A failed installation or an undecodable picture is skipped without an error. The painted
    // page below is added in every case, so the list is never empty; the `pictures` counter shows
    // how many were used.
    if (files) {
        for (const auto& file : *files) {
            if (!file.path.ends_with(".bmp")) continue;
            auto picture = dravon_converter::texture::decode_picture_rgba(file.bytes);
            if (picture) out.push_back(std::move(*picture));
        }
    }
    RgbaPicture painted{256, 256, std::vector<std::uint8_t>(256 * 256 * 4)};
    // A fixed seed gives the same grain in every run, so file sizes can be compared between runs.
    std::uint32_t seed = 1;
    for (std::uint32_t y = 0; y < 256; ++y) {
        for (std::uint32_t x = 0; x < 256; ++x) {
            for (std::uint32_t c = 0; c < 3; ++c) {
                // The unsigned product wraps at 32 bits, which is well defined. The grain is taken
                // from the top byte because the low bits of such a generator repeat after short
                // periods.
                seed = seed * 1664525u + 1013904223u;
                const double wave = 60.0 * std::sin(x * 0.05 + c) * std::cos(y * 0.07);
                // The wave stays within -60 to 60 and the grain within 0 to 23, so the sum fits a
                // byte without clamping. The first value has wave 0 and top byte 60, so grain 12,
                // and gives 140.
                painted.pixels[(y * 256 + x) * 4 + c] = static_cast<std::uint8_t>(128.0 + wave + (seed >> 24) % 24);
            }
            painted.pixels[(y * 256 + x) * 4 + 3] = 255;
        }
    }
    out.push_back(std::move(painted));
    return out;
}

// Output callback for stb: `context` is the vector `stock_stb` passes in. Appending keeps the
// result right however many pieces the data comes in.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

std::size_t stock_stb(const RgbaPicture& picture) {
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(&append, &out, static_cast<int>(picture.width), static_cast<int>(picture.height), 4,
                           picture.pixels.data(), static_cast<int>(picture.width * 4));
    return out.size();
}

std::size_t converter_writer(const RgbaPicture& picture) {
    const auto encoded = dravon_converter::texture::encode_png_rgba(picture);
    // A failed encode adds zero bytes to the total.
    return encoded ? encoded->size() : 0;
}

// Both writers run through this one loop, so their times include the same overhead, output
// allocation among it.
template <typename Encode>
std::pair<double, std::size_t> encode_all(const std::vector<RgbaPicture>& all, Encode encode) {
    const auto start = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    for (const auto& picture : all) bytes += encode(picture);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), bytes};
}

void BM_PngWriterAgainstStockStb(benchmark::State& state) {
    const std::vector<RgbaPicture> all = pictures();
    std::vector<double> ours_times;
    std::vector<double> stock_times;
    std::size_t ours_bytes = 0;
    std::size_t stock_bytes = 0;
    for (auto _ : state) {
        // Both writers run in each iteration, so a slow spell of the machine tends to affect both
        // sides of the ratio.
        const auto [ours, ours_size] = encode_all(all, converter_writer);
        const auto [stock, stock_size] = encode_all(all, stock_stb);
        ours_times.push_back(ours);
        stock_times.push_back(stock);
        // Sizes are overwritten, not summed: each pass encodes the same pictures.
        ours_bytes = ours_size;
        stock_bytes = stock_size;
    }
    std::sort(ours_times.begin(), ours_times.end());
    std::sort(stock_times.begin(), stock_times.end());
    // The median: of nine sorted times, index 4 is the middle one, so a single slow pass hardly
    // shifts it.
    const double ours = ours_times[ours_times.size() / 2];
    const double stock = stock_times[stock_times.size() / 2];
    state.counters["pictures"] = static_cast<double>(all.size());
    state.counters["ours_ms"] = ours * 1000.0;
    state.counters["stock_ms"] = stock * 1000.0;
    state.counters["time_ratio"] = ours / stock;
    state.counters["size_ratio"] = static_cast<double>(ours_bytes) / static_cast<double>(stock_bytes);
}
BENCHMARK(BM_PngWriterAgainstStockStb)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
