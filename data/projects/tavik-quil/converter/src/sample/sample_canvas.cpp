/*
 * Rasterises flat shapes into a row-major pixel array. The shape methods hand fill a bounding box
 * and an inside test; fill tries the centre of each pixel in the box and paints through set, which
 * drops what lies off the picture. Later shapes overwrite earlier ones, so callers draw from back
 * to front. Cell only adds its origin before passing shapes on, so a shape larger than its cell
 * reaches into the neighbouring one.
 */
#include "sample/sample_canvas.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace dravon_converter::sample {

// A hash of the position in unsigned arithmetic, where overflow wraps in a defined way. The shifts
// fold high bits into the low five that are kept; (0, 0) hashes to 0 and gives -16.
int grain(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 31u) - 16;
}

Pixel grained(Pixel base, std::uint32_t x, std::uint32_t y, int strength) {
    // Integer division rounds towards zero, so strength 1 gives -8 to 7. All three channels get
    // the same shift, and the clamp stops 250 + 7 from wrapping round to 1.
    const int g = grain(x, y) * strength / 2;
    const auto at = [&](std::uint8_t channel) { return static_cast<std::uint8_t>(std::clamp(channel + g, 0, 255)); };
    return {at(base[0]), at(base[1]), at(base[2])};
}

// Rounds to the nearest value, halves upwards: 10 towards 20 by 0.25 is 12.5 and gives 13.
Pixel mix(Pixel from, Pixel to, float share) {
    const float t = std::clamp(share, 0.0f, 1.0f);
    Pixel out{};
    for (std::size_t c = 0; c < 3; ++c)
        out[c] = static_cast<std::uint8_t>(std::lround(static_cast<float>(from[c]) + (static_cast<float>(to[c]) - static_cast<float>(from[c])) * t));
    return out;
}

Canvas::Canvas(std::uint32_t width, std::uint32_t height, Pixel background)
    : width_(width), height_(height), pixels_(std::size_t{width} * height, background) {}

void Canvas::set(std::uint32_t x, std::uint32_t y, Pixel colour) {
    if (x < width_ && y < height_) pixels_[std::size_t{y} * width_ + x] = colour;
}

// The box must enclose the whole shape, as pixels outside it are never tested. It is rounded
// outwards: 2.3 to 5.2 tries columns 2 to 5, and `inside` decides about the edges.
void Canvas::fill(glm::vec2 low, glm::vec2 high, Pixel colour, const std::function<bool(glm::vec2)>& inside) {
    const auto first = [](float v, std::uint32_t size) {
        // Clamped before the cast, because converting a negative float to an unsigned integer is
        // undefined. A box wholly off the picture shrinks to an empty range.
        return static_cast<std::uint32_t>(std::clamp(std::floor(v), 0.0f, static_cast<float>(size)));
    };
    const auto last = [](float v, std::uint32_t size) {
        return static_cast<std::uint32_t>(std::clamp(std::ceil(v), 0.0f, static_cast<float>(size)));
    };
    for (std::uint32_t y = first(low.y, height_); y < last(high.y, height_); ++y) {
        for (std::uint32_t x = first(low.x, width_); x < last(high.x, width_); ++x) {
            if (inside(glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f))) set(x, y, colour);
        }
    }
}

void Canvas::rect(glm::vec2 low, glm::vec2 high, Pixel colour) {
    // Half-open, so rectangles that share an edge never paint the same pixel: 1 to 3 covers
    // columns 1 and 2.
    fill(low, high, colour, [&](glm::vec2 p) { return p.x >= low.x && p.x < high.x && p.y >= low.y && p.y < high.y; });
}

void Canvas::disc(glm::vec2 centre, float radius, Pixel colour) { ellipse(centre, glm::vec2(radius), colour); }

void Canvas::ellipse(glm::vec2 centre, glm::vec2 radii, Pixel colour) {
    fill(centre - radii, centre + radii, colour, [&](glm::vec2 p) {
        // Scaling by the radii turns the ellipse into the unit circle.
        const glm::vec2 d = (p - centre) / radii;
        return glm::dot(d, d) <= 1.0f;
    });
}

void Canvas::ring(glm::vec2 centre, float outer, float inner, Pixel colour) {
    fill(centre - outer, centre + outer, colour, [&](glm::vec2 p) {
        const float d = glm::length(p - centre);
        return d <= outer && d >= inner;
    });
}

void Canvas::ellipse_ring(glm::vec2 centre, glm::vec2 radii, float width, Pixel colour) {
    // Keeps the divisor above zero when `width` reaches or exceeds a radius.
    const glm::vec2 inner = glm::max(radii - width, glm::vec2(0.001f));
    fill(centre - radii, centre + radii, colour, [&](glm::vec2 p) {
        const glm::vec2 d = (p - centre) / radii;
        const glm::vec2 e = (p - centre) / inner;
        return glm::dot(d, d) <= 1.0f && glm::dot(e, e) >= 1.0f;
    });
}

void Canvas::line(glm::vec2 from, glm::vec2 to, float width, Pixel colour) {
    const float half = width / 2.0f;
    const glm::vec2 along = to - from;
    const float length_squared = glm::dot(along, along);
    fill(glm::min(from, to) - half, glm::max(from, to) + half, colour, [&](glm::vec2 p) {
        // The nearest point of the segment; clamping t to its ends is what makes them round. Equal
        // end points leave t at 0 and draw a disc.
        const float t = length_squared > 0.0f ? std::clamp(glm::dot(p - from, along) / length_squared, 0.0f, 1.0f) : 0.0f;
        return glm::length(p - (from + t * along)) <= half;
    });
}

void Canvas::polygon(std::span<const glm::vec2> corners, Pixel colour) {
    if (corners.size() < 3) return;
    glm::vec2 low = corners.front(), high = corners.front();
    for (const glm::vec2& c : corners) low = glm::min(low, c), high = glm::max(high, c);
    fill(low, high, colour, [&](glm::vec2 p) {
        bool inside = false;
        // j trails i and starts at the last corner, so the closing edge is counted too.
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const glm::vec2 a = corners[i], b = corners[j];
            // Counts the edges crossed by a ray towards +x. The one-sided comparison counts a
            // corner at the ray's height consistently and skips level edges, so b.y - a.y is never
            // zero here.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
        }
        return inside;
    });
}

void Canvas::polygon(std::initializer_list<glm::vec2> corners, Pixel colour) {
    polygon(std::span<const glm::vec2>(corners.begin(), corners.size()), colour);
}

void Canvas::rounded_rect(glm::vec2 low, glm::vec2 high, float radius, Pixel colour) {
    fill(low, high, colour, [&](glm::vec2 p) {
        // Nearest point of the rectangle shrunk by `radius`, which must not exceed half the
        // shorter side. For 0 to 10 with radius 2, the centre (0.5, 0.5) lies 2.12 from (2, 2) and
        // stays unpainted.
        const glm::vec2 nearest = glm::clamp(p, low + radius, high - radius);
        return p.x >= low.x && p.x < high.x && p.y >= low.y && p.y < high.y && glm::length(p - nearest) <= radius;
    });
}

legacy_writer::LegacyFileBuilder Canvas::bmp() const { return legacy_writer::bmp_file(width_, height_, pixels_); }

void Cell::path(std::span<const glm::vec2> points, float width, Pixel colour) {
    // Starts at 1, so fewer than two points draw nothing. The round ends of neighbouring strokes
    // overlap and close the joints.
    for (std::size_t i = 1; i < points.size(); ++i) line(points[i - 1], points[i], width, colour);
}

void Cell::polygon(std::span<const glm::vec2> corners, Pixel colour) {
    std::vector<glm::vec2> moved;
    moved.reserve(corners.size());
    for (const glm::vec2& c : corners) moved.push_back(origin_ + c);
    canvas_.polygon(moved, colour);
}

}  // namespace dravon_converter::sample
