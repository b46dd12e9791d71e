/*
 * Turns a hull's face planes into polygons, given as lists of indices into the hull's vertices.
 * For each plane it collects the vertices lying on it, lays two axes through their centre and
 * sorts them by their angle around it. Faces with too few vertices are left out, so a polygon's
 * place in the result need not match its face's place in the hull.
 */
#include "dravon/hul.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "helper/fatal.hpp"

namespace dravon_converter::hull {

namespace {

// Lists this short are sorted by straight insertion; longer ones by the library's stable sort.
constexpr std::size_t insertion_sort_limit = 20;

// Dot product summed x, y, z in order, in f32.
float dot3(const glm::vec3& a, const glm::vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }

glm::vec3 cross3(const glm::vec3& a, const glm::vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The bits of an f32 as an integer that orders like the IEEE-754 total order.
std::int32_t total_order_key(float value) {
    auto bits = std::bit_cast<std::int32_t>(value);
    // Negative floats grow in bits as they fall in value, so their lower 31 bits are flipped. -0.0
    // becomes -1 and sorts just before +0.0, which is 0; a NaN gets a fixed place too, so the
    // sort's order stays consistent.
    if (bits < 0) bits ^= 0x7FFFFFFF;
    return bits;
}

const glm::vec3& vertex_at(std::span<const glm::vec3> vertices, std::size_t index) {
    if (index >= vertices.size()) {
        tavik::fatal(fmt::format("hull: face vertex index {} out of bounds for {} vertices", index, vertices.size()));
    }
    return vertices[index];
}

}  // namespace

FaceAngleFrame make_face_angle_frame(std::span<const glm::vec3> vertices, std::span<const std::size_t> face,
                                     const glm::vec3& normal) {
    FaceAngleFrame frame;
    // The frame refers to the caller's vertices, which must live as long as it is used.
    frame.vertices = vertices;
    // Leaves before the division by the count and before `front()`, which need at least one
    // vertex.
    if (face.empty()) return frame;
    glm::vec3 sum(0.0f);
    for (std::size_t index : face) {
        const glm::vec3& v = vertex_at(vertices, index);
        sum.x += v.x;
        sum.y += v.y;
        sum.z += v.z;
    }
    const auto count = static_cast<float>(face.size());
    frame.centre = {sum.x / count, sum.y / count, sum.z / count};
    const glm::vec3 towards_first = vertex_at(vertices, face.front()) - frame.centre;
    // The lower limit keeps a first vertex lying exactly on the centre from causing a division by
    // zero.
    const float length = std::max(std::sqrt(dot3(towards_first, towards_first)), 1e-9f);
    frame.axis_b = towards_first / length;
    frame.axis_a = cross3(normal, frame.axis_b);
    return frame;
}

float face_vertex_angle(const FaceAngleFrame& frame, std::size_t index) {
    const glm::vec3 d = vertex_at(frame.vertices, index) - frame.centre;
    // The first vertex of the face lies at angle 0. One a quarter turn back gets -π/2, so the
    // sorted polygon may start with another vertex.
    return std::atan2(dot3(d, frame.axis_a), dot3(d, frame.axis_b));
}

bool face_vertex_angle_order(const FaceAngleFrame& frame, std::size_t i, std::size_t j) {
    return total_order_key(face_vertex_angle(frame, i)) < total_order_key(face_vertex_angle(frame, j));
}

void sort_face_vertices_insert(std::vector<std::size_t>& indices, const FaceAngleFrame& frame) {
    auto before = [&frame](std::size_t i, std::size_t j) { return face_vertex_angle_order(frame, i, j); };
    if (indices.size() > insertion_sort_limit) {
        std::stable_sort(indices.begin(), indices.end(), before);
        return;
    }
    for (std::size_t k = 1; k < indices.size(); ++k) {
        const std::size_t moving = indices[k];
        std::size_t slot = k;
        // Only a strictly smaller angle moves ahead, so equal angles keep their order, as in the
        // stable sort. Angles 0, 1.5, -1.5: the last shifts both others and lands in slot 0.
        while (slot > 0 && before(moving, indices[slot - 1])) {
            indices[slot] = indices[slot - 1];
            --slot;
        }
        indices[slot] = moving;
    }
}

std::optional<std::vector<std::size_t>> face_polygon(const reader::ConvexHull& hull, const reader::Plane& face) {
    constexpr float on_plane_tolerance = 0.5f;  // file units
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < hull.vertices.size(); ++i) {
        // With normal (0, 1, 0) and distance -10, a vertex at y = 10.4 is kept and one at 10.6 is
        // not. The tolerance is in file units only for a normal of length 1.
        if (std::fabs(dot3(face.normal, hull.vertices[i]) + face.distance) <= on_plane_tolerance) kept.push_back(i);
    }
    // Two points or fewer span no polygon.
    if (kept.size() <= 2) return std::nullopt;
    const FaceAngleFrame frame = make_face_angle_frame(hull.vertices, kept, face.normal);
    sort_face_vertices_insert(kept, frame);
    return kept;
}

std::vector<std::vector<std::size_t>> face_polygons(const reader::ConvexHull& hull) {
    std::vector<std::vector<std::size_t>> polygons;
    for (const reader::Plane& face : hull.faces) {
        if (auto polygon = face_polygon(hull, face)) polygons.push_back(std::move(*polygon));
    }
    return polygons;
}

}  // namespace dravon_converter::hull
