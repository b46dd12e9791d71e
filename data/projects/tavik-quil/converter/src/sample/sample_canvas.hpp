#pragma once
// A picture the sample draws in code: flat shapes of one colour each over a
// background, without smoothing, so that the same bytes come out on every run.
// Shapes are given in texels and clipped to the picture; a pixel is covered
// when its centre is inside the shape.

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "dravon/legacy_writer.hpp"

namespace dravon_converter::sample {

using Pixel = std::array<std::uint8_t, 3>;

// A small, fixed grain in -16..15 for pixel (x, y): the same bytes on every run.
int grain(std::uint32_t x, std::uint32_t y);
// `base` with the grain of pixel (x, y), half of it at `strength` 1.
Pixel grained(Pixel base, std::uint32_t x, std::uint32_t y, int strength = 1);
// `from` moved towards `to` by `share` (0 to 1).
Pixel mix(Pixel from, Pixel to, float share);
// The unit vector at `angle` radians from +x towards +y (down the picture).
inline glm::vec2 along_angle(float angle) { return {std::cos(angle), std::sin(angle)}; }

class Canvas {
public:
    Canvas(std::uint32_t width, std::uint32_t height, Pixel background);

    void set(std::uint32_t x, std::uint32_t y, Pixel colour);

    // Every pixel in [low, high) whose centre passes `inside`.
    void fill(glm::vec2 low, glm::vec2 high, Pixel colour, const std::function<bool(glm::vec2)>& inside);
    void rect(glm::vec2 low, glm::vec2 high, Pixel colour);
    void disc(glm::vec2 centre, float radius, Pixel colour);
    void ellipse(glm::vec2 centre, glm::vec2 radii, Pixel colour);
    void ring(glm::vec2 centre, float outer, float inner, Pixel colour);
    // An elliptic ring `width` thick inside the ellipse of `radii`.
    void ellipse_ring(glm::vec2 centre, glm::vec2 radii, float width, Pixel colour);
    // A stroke of `width` with round ends.
    void line(glm::vec2 from, glm::vec2 to, float width, Pixel colour);
    // Filled by the even-odd rule, so the corners may go either way round.
    void polygon(std::span<const glm::vec2> corners, Pixel colour);
    void polygon(std::initializer_list<glm::vec2> corners, Pixel colour);
    // A rectangle with corners rounded by `radius`.
    void rounded_rect(glm::vec2 low, glm::vec2 high, float radius, Pixel colour);

    legacy_writer::LegacyFileBuilder bmp() const;

private:
    std::uint32_t width_;
    std::uint32_t height_;
    std::vector<Pixel> pixels_;
};

// A cell of a page: shapes given in the cell's own texels from its top left.
class Cell {
public:
    Cell(Canvas& canvas, glm::vec2 origin) : canvas_(canvas), origin_(origin) {}

    void rect(glm::vec2 low, glm::vec2 high, Pixel colour) { canvas_.rect(origin_ + low, origin_ + high, colour); }
    void disc(glm::vec2 centre, float radius, Pixel colour) { canvas_.disc(origin_ + centre, radius, colour); }
    void ellipse(glm::vec2 centre, glm::vec2 radii, Pixel colour) { canvas_.ellipse(origin_ + centre, radii, colour); }
    void ring(glm::vec2 centre, float outer, float inner, Pixel colour) {
        canvas_.ring(origin_ + centre, outer, inner, colour);
    }
    void ellipse_ring(glm::vec2 centre, glm::vec2 radii, float width, Pixel colour) {
        canvas_.ellipse_ring(origin_ + centre, radii, width, colour);
    }
    void line(glm::vec2 from, glm::vec2 to, float width, Pixel colour) {
        canvas_.line(origin_ + from, origin_ + to, width, colour);
    }
    // Strokes through the points one after another.
    void path(std::span<const glm::vec2> points, float width, Pixel colour);
    void path(std::initializer_list<glm::vec2> points, float width, Pixel colour) {
        path(std::span<const glm::vec2>(points.begin(), points.size()), width, colour);
    }
    void polygon(std::span<const glm::vec2> corners, Pixel colour);
    void polygon(std::initializer_list<glm::vec2> corners, Pixel colour) {
        polygon(std::span<const glm::vec2>(corners.begin(), corners.size()), colour);
    }
    void rounded_rect(glm::vec2 low, glm::vec2 high, float radius, Pixel colour) {
        canvas_.rounded_rect(origin_ + low, origin_ + high, radius, colour);
    }

private:
    Canvas& canvas_;
    glm::vec2 origin_;
};

}  // namespace dravon_converter::sample
