/*
 * Checks resize_picture and resample_weight against a slow second implementation in the test
 * itself. pattern makes the input, direct_sample computes one output channel as a plain weighted
 * sum with direct_kernel, and the main test compares every channel of every output pixel with it.
 * The other tests pin the kernel values at whole steps, the exact copy at equal size and the
 * refusal of unusable input.
 */
#include "convert/resample.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace dravon_converter::texture {
namespace {

// The kernels written out again from their textbook forms, independently of the filter.
double direct_kernel(ResampleFilter filter, double x) {
    const double d = std::abs(x);
    if (filter == ResampleFilter::Lanczos3) {
        if (d >= 3.0) return 0.0;
        // The formula below would divide zero by zero at the centre; its limit there is 1.
        if (d == 0.0) return 1.0;
        const double a = std::numbers::pi * d;
        // The product of sin(a)/a and sin(a/3)/(a/3), brought over one denominator.
        return 3.0 * std::sin(a) * std::sin(a / 3.0) / (a * a);
    }
    // The two cubic pieces meet at zero: for d = 1 this one gives (3 - 5 + 2) / 2 and the next (-1
    // + 5 - 8 + 4) / 2. At d = 2 the second gives (-8 + 20 - 16 + 4) / 2, again 0, so the curve
    // has no jump.
    if (d < 1.0) return (3.0 * d * d * d - 5.0 * d * d + 2.0) / 2.0;
    if (d < 2.0) return (-d * d * d + 5.0 * d * d - 8.0 * d + 4.0) / 2.0;
    return 0.0;
}

// A picture with detail in every channel, so rounding or a tap off by one shows.
RgbaPicture pattern(std::uint32_t width, std::uint32_t height) {
    RgbaPicture picture = RgbaPicture::filled(width, height, {0, 0, 0, 0});
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = picture.pixel(x, y);
            p[0] = static_cast<std::uint8_t>((x * 53 + y * 17) % 256);
            p[1] = static_cast<std::uint8_t>((x * y * 29 + 7) % 256);
            // A chequerboard of extreme values: the kernels' negative parts push results below 0
            // and above 255, so clamping is tested too.
            p[2] = (x + y) % 2 == 0 ? 255 : 0;
            p[3] = static_cast<std::uint8_t>(255 - (y * 31) % 256);
        }
    }
    return picture;
}

// The output pixel as one two-dimensional weighted sum over the whole input.
double direct_sample(const RgbaPicture& in, std::uint32_t out_w, std::uint32_t out_h, ResampleFilter filter,
                     std::uint32_t x, std::uint32_t y, int channel) {
    const double rx = static_cast<double>(in.width) / out_w;
    const double ry = static_cast<double>(in.height) / out_h;
    // The kernel widens only when shrinking. From 31 to 7 pixels it is stretched by about 4.43;
    // from 5 to 13 the ratio is 0.38 and the factor stays 1.
    const double sx = std::max(rx, 1.0);
    const double sy = std::max(ry, 1.0);
    // Maps pixel centres, hence the two halves. For 5 to 13, output pixel 0 falls at 0.5 * 5/13 -
    // 0.5, about -0.31, left of the first input pixel.
    const double cx = (x + 0.5) * rx - 0.5;
    const double cy = (y + 0.5) * ry - 0.5;
    double sum = 0.0;
    double weights = 0.0;
    // The margin of 40 must exceed the kernel's reach past the edge. The strongest shrink tested
    // reaches 3 * 31/7, about 13.3 pixels, from its centre; a much stronger one would need a
    // larger margin.
    for (int j = -40; j < static_cast<int>(in.height) + 40; ++j) {
        for (int i = -40; i < static_cast<int>(in.width) + 40; ++i) {
            const double w = direct_kernel(filter, (i - cx) / sx) * direct_kernel(filter, (j - cy) / sy);
            if (w == 0.0) continue;
            // Positions outside the picture take the nearest edge pixel. The clamp works on signed
            // numbers because i and j start below zero.
            const auto ci = static_cast<std::uint32_t>(std::clamp(i, 0, static_cast<int>(in.width) - 1));
            const auto cj = static_cast<std::uint32_t>(std::clamp(j, 0, static_cast<int>(in.height) - 1));
            sum += w * in.pixel(ci, cj)[channel];
            weights += w;
        }
    }
    // Dividing by the weights keeps a flat area flat, since the sampled weights need not add up to
    // 1 and grow with a widened kernel.
    return std::clamp(sum / weights, 0.0, 255.0);
}

TEST(Resample, MatchesADirectEvaluationOfTheKernel) {
    struct Case {
        ResampleFilter filter;
        std::uint32_t in_w, in_h, out_w, out_h;
    };
    const Case cases[] = {
        {ResampleFilter::Lanczos3, 5, 4, 13, 9},    // enlarged both ways
        {ResampleFilter::Lanczos3, 31, 12, 7, 5},   // shrunk: the kernel widens
        {ResampleFilter::Lanczos3, 9, 20, 17, 6},   // wider and lower at once
        {ResampleFilter::CatmullRom, 5, 4, 13, 9},
        {ResampleFilter::CatmullRom, 31, 12, 7, 5},
    };
    for (const Case& c : cases) {
        const RgbaPicture in = pattern(c.in_w, c.in_h);
        const auto out = resize_picture(in, c.out_w, c.out_h, c.filter);
        ASSERT_TRUE(out.ok()) << out.error().to_string();
        ASSERT_EQ(out->width, c.out_w);
        ASSERT_EQ(out->height, c.out_h);
        for (std::uint32_t y = 0; y < c.out_h; ++y) {
            for (std::uint32_t x = 0; x < c.out_w; ++x) {
                for (int ch = 0; ch < 4; ++ch) {
                    const double expected = direct_sample(in, c.out_w, c.out_h, c.filter, x, y, ch);
                    // Rounding to a whole byte accounts for up to 0.5; the remaining 0.01 is for
                    // differences in floating-point arithmetic.
                    ASSERT_NEAR(out->pixel(x, y)[ch], expected, 0.51)
                        << c.in_w << "x" << c.in_h << " -> " << c.out_w << "x" << c.out_h << " at (" << x << ", "
                        << y << ") channel " << ch;
                }
            }
        }
    }
}

TEST(Resample, KernelsAreOneAtTheCentreAndZeroAtOtherWholeSteps) {
    for (const ResampleFilter filter : {ResampleFilter::Lanczos3, ResampleFilter::CatmullRom}) {
        EXPECT_DOUBLE_EQ(resample_weight(filter, 0.0), 1.0);
        // The sine of a floating-point multiple of pi is not exactly zero, so a tolerance is
        // needed here.
        for (const double x : {-3.0, -2.0, -1.0, 1.0, 2.0, 3.0, 4.5}) EXPECT_NEAR(resample_weight(filter, x), 0.0, 1e-12);
        for (const double x : {0.3, 1.7, 2.4}) {
            EXPECT_NEAR(resample_weight(filter, x), direct_kernel(filter, x), 1e-12);
            EXPECT_DOUBLE_EQ(resample_weight(filter, -x), resample_weight(filter, x));
        }
    }
    // The same size reproduces the picture exactly: both kernels interpolate.
    const RgbaPicture in = pattern(6, 5);
    // At equal size each output centre falls on an input pixel, so one weight is 1 and the others
    // are 0.
    EXPECT_EQ(resize_picture(in, 6, 5, ResampleFilter::Lanczos3)->pixels, in.pixels);
    EXPECT_EQ(resize_picture(in, 6, 5, ResampleFilter::CatmullRom)->pixels, in.pixels);
}

TEST(Resample, EmptyOrShortPicturesAndImpossibleSizesFail) {
    const RgbaPicture in = pattern(4, 4);
    EXPECT_FALSE(resize_picture(RgbaPicture{}, 4, 4, ResampleFilter::Lanczos3).ok());
    EXPECT_FALSE(resize_picture(in, 0, 4, ResampleFilter::Lanczos3).ok());
    EXPECT_FALSE(resize_picture(in, 4, 0, ResampleFilter::CatmullRom).ok());
    RgbaPicture short_rows = in;
    // Leaves 48 bytes where 4 * 4 pixels of four channels need 64, while width and height still
    // say 4.
    short_rows.pixels.resize(4 * 4 * 3);
    const auto refused = resize_picture(short_rows, 8, 8, ResampleFilter::Lanczos3);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), "cannot resize a 4×4 picture");
    // The pixel count alone just fits into 64 bits, but four bytes for each pixel do not, so a
    // wrapped size must not be used.
    EXPECT_FALSE(resize_picture(in, 0xFFFFFFFFu, 0xFFFFFFFFu, ResampleFilter::Lanczos3).ok());
}

}  // namespace
}  // namespace dravon_converter::texture
