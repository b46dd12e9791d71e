/*
 * Replaces the logo on one texture page by working on an enlarged copy of its wood. wood_logo
 * drives the steps: wood_patch builds a plain 128-pixel square from the page, relief turns the
 * resized logo and the rings into a depth field and a mask, box_blur softens both, and carve
 * shades the wood with them. The result is shrunk and copied back into the page. The helpers index
 * without bounds checks on the page or the wood, so they depend on the sizes wood_logo has checked
 * or produced. The encoded page is swapped in as the last step, so an earlier return leaves it as
 * it was.
 */
#include "convert/wood_logo.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "convert/resample.hpp"
#include "core/text.hpp"

namespace dravon_converter::frontend {

using texture::ResampleFilter;
using texture::RgbaPicture;

namespace {

constexpr std::size_t page_f = 5;
constexpr std::uint32_t patch_size = 128;
constexpr std::uint32_t patch_top = 128;  // the counter region's first page row
// 496 plus a margin of 8 on each side fills the 512 samples of the relief, which centres the logo
// across.
constexpr std::uint32_t logo_width = 496;
constexpr std::uint32_t logo_left = 8;
// Taller logos would only be cut off the field; this bounds what a crafted picture can cost.
constexpr std::uint64_t logo_height_limit = 8192;
constexpr std::string_view logo_file = "tavik-quil_alpha.png";

// Clean wood: the counter region's rows above and below the old logo, walked
// back and forth to fill the whole patch.
RgbaPicture wood_patch(const RgbaPicture& page) {
    // Page rows relative to patch_top: 0 to 17 and 106 to 127, 40 in all.
    std::vector<std::uint32_t> rows;
    for (std::uint32_t r = 0; r <= 17; ++r) rows.push_back(r);
    for (std::uint32_t r = 106; r < patch_size; ++r) rows.push_back(r);
    RgbaPicture patch = RgbaPicture::filled(patch_size, patch_size, {0, 0, 0, 255});
    std::int64_t i = 0;
    std::int64_t direction = 1;
    const auto last = static_cast<std::int64_t>(rows.size()) - 1;
    for (std::uint32_t k = 0; k < patch_size; ++k) {
        std::copy_n(page.pixel(0, patch_top + rows[static_cast<std::size_t>(i)]), std::size_t{patch_size} * 4,
                    patch.pixel(0, k));
        // Turns round at either end without using the end row twice: k = 39 takes entry 39, k = 40
        // takes entry 38, and k = 78 is back at entry 0. Turning instead of starting over avoids a
        // hard seam between the last row and the first.
        if (i + direction > last || i + direction < 0) direction = -direction;
        i += direction;
    }
    return patch;
}

float ring_depth(std::uint32_t x, std::uint32_t y) {
    const float dx = static_cast<float>(x) - 256.0f;
    const float dy = static_cast<float>(y) - 256.0f;
    // The factor brings the distance from the 512 field down to pixels of the 128 patch, so the
    // radii below are in patch pixels. A point 208 samples from the centre has r = 52 and falls in
    // the ring from 50 to 58.
    const float r = std::sqrt(dx * dx + dy * dy) * 0.25f;
    if (r < 44.0f) return -0.25f;
    if (r >= 50.0f && r < 58.0f) return -0.5f;
    return 0.0f;
}

// Depth of the relief (negative is pressed in) and the mask of what is pressed in.
void relief(const RgbaPicture& logo, std::int64_t offset, std::vector<float>& depth, std::vector<float>& mask) {
    depth.assign(std::size_t{relief_size} * relief_size, 0.0f);
    mask.assign(depth.size(), 0.0f);
    for (std::uint32_t y = 0; y < relief_size; ++y) {
        for (std::uint32_t x = 0; x < relief_size; ++x) {
            const float base = ring_depth(x, y);
            float d = base;
            const std::int64_t row = std::int64_t{y} - offset;
            // The test against logo_left must come first, since the unsigned subtraction would
            // wrap for smaller x. A logo taller than the field has a negative offset and loses
            // rows at the top and bottom: at 600 rows the offset is -44, so y = 0 shows row 44.
            if (x >= logo_left && x - logo_left < logo.width && row >= 0 && row < std::int64_t{logo.height}) {
                const std::uint8_t* p = logo.pixel(x - logo_left, static_cast<std::uint32_t>(row));
                const float a = p[3] / 255.0f;
                // Ramps from 0 at a mean brightness of 0.3 to 1 at 0.5.
                const float bright = std::clamp(((p[0] + p[1] + p[2]) / 765.0f - 0.3f) / 0.2f, 0.0f, 1.0f);
                const float low = std::min({p[0], p[1], p[2]}) / 255.0f;
                const float high = std::max({p[0], p[1], p[2]}) / 255.0f;
                // Measures how colourless the pixel is: 1 up to a channel spread of 0.2, falling
                // to 0 at 0.4.
                const float grey = std::clamp((low - high + 0.4f) / 0.2f, 0.0f, 1.0f);
                // An opaque pixel replaces the ring depth with -1, then bright grey lifts it
                // again: opaque white ends at -0.2, opaque black or a strong colour at -1. At
                // alpha 0.5 or less the rings show through.
                d = bright * a * grey * 0.8f + (a > 0.5f ? -1.0f : base);
            }
            const std::size_t i = std::size_t{y} * relief_size + x;
            depth[i] = d;
            mask[i] = std::clamp(-d, 0.0f, 1.0f);
        }
    }
}

// The wood at field size, darkened where pressed in and lit from the top left.
RgbaPicture carve(const RgbaPicture& wood, const std::vector<float>& depth, const std::vector<float>& mask) {
    RgbaPicture out = wood;
    const auto at = [&](std::int64_t x, std::int64_t y) {
        const std::int64_t last = relief_size - 1;
        // Coordinates outside the field repeat the edge sample, so the differences taken at the
        // border stay within the array.
        return depth[static_cast<std::size_t>(std::clamp<std::int64_t>(y, 0, last) * relief_size +
                                              std::clamp<std::int64_t>(x, 0, last))];
    };
    for (std::uint32_t y = 0; y < relief_size; ++y) {
        for (std::uint32_t x = 0; x < relief_size; ++x) {
            const std::int64_t sx = x;
            const std::int64_t sy = y;
            // The slope in x and y, taken over the two neighbours on each axis. The factors
            // multiply out to about 1142, so a depth difference of 0.1 across one axis shifts the
            // channels by about 57 levels.
            const float shade =
                ((at(sx + 1, sy) - at(sx - 1, sy)) * -0.5f + (at(sx, sy + 1) - at(sx, sy - 1)) * -0.5f) * 0.7f * 4.0f *
                1.6f * 255.0f;
            const float m = mask[std::size_t{y} * relief_size + x];
            const float f = 1.0f - 0.28f * m;
            std::uint8_t* p = out.pixel(x, y);
            // At full mask red and green drop to 0.72 and blue to about 0.61, which makes pressed
            // wood darker and warmer.
            const float channels[3] = {p[0] * f + shade, p[1] * f + shade, p[2] * f * (1.0f - 0.15f * m) + shade};
            // The shade can push a channel past either end, and casting such a float to a byte
            // would be undefined.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::clamp(channels[c], 0.0f, 255.0f));
            p[3] = 255;
        }
    }
    return out;
}

// One running mean along lines of `relief_size` samples `stride` apart.
void running_mean(std::vector<float>& field, std::size_t stride, std::size_t line_step, std::int64_t h) {
    const auto n = static_cast<std::int64_t>(relief_size);
    std::vector<float> line(relief_size);
    for (std::size_t l = 0; l < relief_size; ++l) {
        const std::size_t start = l * line_step;
        // The line is copied first because results overwrite the field in place while the window
        // still has to subtract the old samples.
        for (std::int64_t i = 0; i < n; ++i) line[static_cast<std::size_t>(i)] = field[start + static_cast<std::size_t>(i) * stride];
        double sum = 0.0;
        // Holds the first h samples, so that the loop adds sample h at i = 0 and the window is
        // complete from the start.
        for (std::int64_t i = 0; i < std::min(h, n); ++i) sum += line[static_cast<std::size_t>(i)];
        for (std::int64_t i = 0; i < n; ++i) {
            if (i + h < n) sum += line[static_cast<std::size_t>(i + h)];
            if (i - h - 1 >= 0) sum -= line[static_cast<std::size_t>(i - h - 1)];
            // The window shrinks at the ends: with h = 2 the first mean covers 3 samples, one in
            // the middle 5.
            const std::int64_t count = std::min(i + h, n - 1) - std::max<std::int64_t>(i - h, 0) + 1;
            field[start + static_cast<std::size_t>(i) * stride] = static_cast<float>(sum / static_cast<double>(count));
        }
    }
}

}  // namespace

std::vector<float> box_blur(std::span<const float> field, std::uint32_t radius_code) {
    std::vector<float> out(field.begin(), field.end());
    // running_mean indexes the full square unchecked, so a field of another size is returned
    // unblurred.
    if (out.size() != std::size_t{relief_size} * relief_size) return out;
    const std::int64_t h = radius_code / 2;
    for (int round = 0; round < 3; ++round) {
        running_mean(out, 1, relief_size, h);
        running_mean(out, relief_size, 1, h);
    }
    return out;
}

void wood_logo(texture::TextureList& pages, const std::filesystem::path& project_dir, const Reporter& reporter) {
    if (pages.size() <= page_f || !pages[page_f]) {
        reporter.warning_str("  wood logo: page f missing - the old logo stays");
        return;
    }
    texture::TexturePage& page = *pages[page_f];
    const auto logo_path = project_dir / logo_file;
    auto logo = texture::read_picture(logo_path);
    if (!logo) {
        reporter.warning(fmt::format("  wood logo: {}: {} - the old logo stays", text::path_text(logo_path),
                                     logo.error().to_string()));
        return;
    }
    reporter.file_read(logo_path);
    auto decoded = texture::decode_picture_rgba(page.png);
    if (!decoded) {
        reporter.warning(fmt::format("  wood logo: page f: {}", decoded.error().to_string()));
        return;
    }
    RgbaPicture picture = std::move(decoded).value();
    // wood_patch reads and the final copy writes this area without checks of their own.
    if (picture.width < patch_size || picture.height < patch_top + patch_size) {
        reporter.warning(fmt::format("  wood logo: page f: {}×{} is smaller than {}×{} - the old logo stays",
                                     picture.width, picture.height, patch_size, patch_top + patch_size));
        return;
    }

    // Keeps the proportions: a 1000×500 logo becomes 248 rows high. A very flat one can round to 0
    // and is refused below, and the clamp keeps the conversion to an integer in range.
    const double scaled = std::round(static_cast<double>(logo->height) * logo_width / logo->width);
    const auto height = static_cast<std::uint64_t>(std::clamp(scaled, 0.0, 4294967295.0));
    if (height == 0 || height > logo_height_limit) {
        reporter.warning(fmt::format("  wood logo: {}: {}×{} gives a logo {} rows high - the old logo stays",
                                     logo_file, logo->width, logo->height, height));
        return;
    }
    auto sized = texture::resize_picture(*logo, logo_width, static_cast<std::uint32_t>(height), ResampleFilter::Lanczos3);
    // The wood is enlarged four times per side, so the relief is carved finely and smoothed when
    // it is shrunk again.
    auto wood = texture::resize_picture(wood_patch(picture), relief_size, relief_size, ResampleFilter::CatmullRom);
    if (!sized || !wood) {
        reporter.warning(fmt::format("  wood logo: {} - the old logo stays", (!sized ? sized : wood).error().to_string()));
        return;
    }
    const std::int64_t offset = (std::int64_t{relief_size} - static_cast<std::int64_t>(height)) / 2;
    std::vector<float> depth;
    std::vector<float> mask;
    relief(*sized, offset, depth, mask);
    // The blur turns the steps of the relief into short ramps for carve. The mask was filled from
    // the sharp depth and gets a narrower blur, ±1 sample instead of ±2.
    depth = box_blur(depth, 4);
    mask = box_blur(mask, 2);
    auto carved = texture::resize_picture(carve(*wood, depth, mask), patch_size, patch_size, ResampleFilter::Lanczos3);
    if (!carved) return;
    for (std::uint32_t y = 0; y < patch_size; ++y) {
        // Row by row, because the page may be wider than the patch; pixels right of it keep their
        // content.
        std::copy_n(carved->pixel(0, y), std::size_t{patch_size} * 4, picture.pixel(0, patch_top + y));
    }
    auto png = texture::encode_png_rgba(picture);
    if (!png) return;
    page.png = std::move(png).value();
    reporter.info(fmt::format("  wood logo: {} carved into {} at ({}, {}) {}×{} (the DRAVON logo of the counter)",
                              logo_file, page.name, 0, patch_top, patch_size, patch_size));
}

}  // namespace dravon_converter::frontend
