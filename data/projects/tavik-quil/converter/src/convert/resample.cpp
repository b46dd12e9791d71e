/*
 * Resizes RGBA pictures in two one-dimensional passes. For each axis a table of taps is computed
 * once, holding for each output position the first input index and the weights; the table across
 * serves every row and the one down every column. The first pass fills a float buffer of output
 * width by input height, and the second reads it and rounds to bytes. Indices in the tables may
 * lie outside the picture and are clamped only when a sample is read.
 */
#include "convert/resample.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <fmt/format.h>

namespace dravon_converter::texture {

namespace {

// The value at 0 is the limit; the division would give NaN there.
double sinc(double x) {
    if (x == 0.0) return 1.0;
    const double a = std::numbers::pi * x;
    return std::sin(a) / a;
}

// The radius beyond which resample_weight() returns 0; the two have to agree, or taps are cut off
// or wasted.
double support_of(ResampleFilter filter) { return filter == ResampleFilter::Lanczos3 ? 3.0 : 2.0; }

// One output sample's taps: the first input index and the normalised weights.
struct Taps {
    // Negative near the left or top edge.
    std::int64_t first = 0;
    std::vector<float> weights;
};

std::vector<Taps> taps_for(std::uint32_t from, std::uint32_t to, ResampleFilter filter) {
    const double ratio = static_cast<double>(from) / to;
    // Enlarging keeps the kernel at its own width; only shrinking stretches it.
    const double widen = std::max(ratio, 1.0);
    const double reach = support_of(filter) * widen;
    std::vector<Taps> all(to);
    for (std::uint32_t out = 0; out < to; ++out) {
        // Maps pixel centres, not corners. From 4 to 2 pixels the ratio is 2, and output 0 has its
        // centre at 0.5, midway between inputs 0 and 1.
        const double centre = (out + 0.5) * ratio - 0.5;
        // Samples exactly at the reach weigh 0 and are left out. In the example Catmull-Rom
        // reaches 4, so the taps run from -3 to 4.
        const auto first = static_cast<std::int64_t>(std::floor(centre - reach)) + 1;
        const auto last = static_cast<std::int64_t>(std::ceil(centre + reach)) - 1;
        Taps& taps = all[out];
        taps.first = first;
        double total = 0.0;
        std::vector<double> raw;
        for (std::int64_t i = first; i <= last; ++i) {
            raw.push_back(resample_weight(filter, (static_cast<double>(i) - centre) / widen));
            total += raw.back();
        }
        // Weights that sum to 1 keep an even colour unchanged. Taps beyond the edge count too,
        // since they read the edge pixel.
        for (const double w : raw) taps.weights.push_back(static_cast<float>(total != 0.0 ? w / total : 0.0));
    }
    return all;
}

std::size_t clamped(std::int64_t i, std::uint32_t size) {
    return static_cast<std::size_t>(std::clamp<std::int64_t>(i, 0, static_cast<std::int64_t>(size) - 1));
}

}  // namespace

double resample_weight(ResampleFilter filter, double x) {
    const double d = std::abs(x);
    if (filter == ResampleFilter::Lanczos3) return d < 3.0 ? sinc(d) * sinc(d / 3.0) : 0.0;
    // Catmull-Rom: the cubic of B = 0, C = 0.5.
    if (d < 1.0) return 1.5 * d * d * d - 2.5 * d * d + 1.0;
    // Both pieces are 0 at d = 1, and this one is 0 again at d = 2, so the curve has no jumps.
    if (d < 2.0) return -0.5 * d * d * d + 2.5 * d * d - 4.0 * d + 2.0;
    return 0.0;
}

tavik::Result<RgbaPicture> resize_picture(const RgbaPicture& picture, std::uint32_t width, std::uint32_t height,
                                          ResampleFilter filter) {
    // Dividing the buffer size gives the number of whole rows without an overflow; the zero checks
    // before it protect the division.
    if (picture.width == 0 || picture.height == 0 ||
        picture.pixels.size() / 4 / picture.width < picture.height) {
        return tavik::Error(fmt::format("cannot resize a {}×{} picture", picture.width, picture.height));
    }
    constexpr std::size_t limit = std::numeric_limits<std::size_t>::max() / 4;
    // Keeps width × height × 4 within size_t, for the buffer sizes below.
    if (width == 0 || height == 0 || std::size_t{width} > limit / height) {
        return tavik::Error(fmt::format("cannot resize to {}×{}", width, height));
    }
    const std::vector<Taps> across = taps_for(picture.width, width, filter);
    const std::vector<Taps> down = taps_for(picture.height, height, filter);

    // Rows first, kept as floats so the second pass sees unrounded values.
    std::vector<float> rows(std::size_t{width} * picture.height * 4);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const Taps& taps = across[x];
            float sum[4] = {};
            for (std::size_t k = 0; k < taps.weights.size(); ++k) {
                const std::uint8_t* p = picture.pixel(static_cast<std::uint32_t>(clamped(taps.first + static_cast<std::int64_t>(k), picture.width)), y);
                for (int c = 0; c < 4; ++c) sum[c] += taps.weights[k] * p[c];
            }
            std::copy(sum, sum + 4, rows.begin() + static_cast<std::ptrdiff_t>((std::size_t{y} * width + x) * 4));
        }
    }
    RgbaPicture out;
    out.width = width;
    out.height = height;
    out.pixels.resize(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        const Taps& taps = down[y];
        for (std::uint32_t x = 0; x < width; ++x) {
            float sum[4] = {};
            for (std::size_t k = 0; k < taps.weights.size(); ++k) {
                // The buffer still has the input's height, so the row is clamped to that and not
                // to the output's.
                const std::size_t row = clamped(taps.first + static_cast<std::int64_t>(k), picture.height);
                const float* p = rows.data() + (row * width + x) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += taps.weights[k] * p[c];
            }
            std::uint8_t* q = out.pixel(x, y);
            // Both kernels have negative parts, so a sum can pass either end of the range next to
            // a hard edge. Without the clamp 260 would wrap to 4.
            for (int c = 0; c < 4; ++c) q[c] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
        }
    }
    return out;
}

}  // namespace dravon_converter::texture
