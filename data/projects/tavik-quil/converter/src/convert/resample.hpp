#pragma once
// Picture resampling with a separable filter: every output pixel is the
// normalised, kernel-weighted sum of the input pixels around its centre, first
// across the rows, then down the columns. When shrinking, the kernel is widened
// by the shrink factor so that every input pixel contributes.

#include <cstdint>

#include "glb/png_codec.hpp"
#include "helper/result.hpp"

namespace dravon_converter::texture {

enum class ResampleFilter : std::uint8_t {
    Lanczos3,    // sinc(x) sinc(x / 3) for |x| < 3: sharp, with a slight ring
    CatmullRom,  // the cubic through the neighbouring samples, support 2
};

// The kernel's weight at distance `x` (in input pixels at scale 1).
double resample_weight(ResampleFilter filter, double x);

// `picture` resized to width × height; each channel (alpha included) is filtered
// on its own, samples beyond an edge repeat the edge. Fails on an empty input or
// output, or an output whose byte count does not fit.
tavik::Result<RgbaPicture> resize_picture(const RgbaPicture& picture, std::uint32_t width, std::uint32_t height,
                                          ResampleFilter filter);

}  // namespace dravon_converter::texture
