#pragma once
// BezierPath: a piecewise cubic Bezier curve in 3D, open or closed, with an
// arc-length table so that callers can move along it at an even speed.
// The table is runtime data: callers rebuild it after changing the points.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace tavik {

struct PathPoint {
    glm::vec3 pos{0.0f};
    glm::vec3 handle_in{0.0f};   // relative to pos
    glm::vec3 handle_out{0.0f};  // relative to pos

    bool operator==(const PathPoint&) const = default;
};

struct PathLengthSample {
    std::uint64_t segment = 0;
    float length = 0.0f;  // accumulated from the path's start
    float t = 0.0f;       // local parameter within the segment
};

struct PathPosition {
    std::size_t segment = 0;
    float t = 0.0f;
};

class BezierPath {
public:
    static constexpr int samples_per_segment = 64;

    std::vector<PathPoint> points;
    bool closed = false;

    // A closed four-point approximation of a horizontal circle, table built.
    static BezierPath circle(const glm::vec3& centre, float radius);

    // n points: n - 1 segments open, n closed (the last runs back to point 0).
    std::size_t segment_count() const;
    // Segment must be below the number of points.
    glm::vec3 point(std::size_t segment, float t) const;
    glm::vec3 tangent(std::size_t segment, float t) const;  // not normalised

    void rebuild_length_table();
    std::optional<PathPosition> sample_at_length(float distance) const;

    const std::vector<PathLengthSample>& length_table() const { return length_table_; }
    float total_length() const { return total_length_; }

private:
    struct Controls {
        glm::vec3 c0, c1, c2, c3;
    };
    Controls controls(std::size_t segment) const;

    std::vector<PathLengthSample> length_table_;
    float total_length_ = 0.0f;
};

}  // namespace tavik
