#pragma once
// Orders the vertices of a convex hull face around its centre. Hull files store
// each face as a plane only, so the corners collected on a plane come in vertex
// order and must be sorted into a winding before they make a polygon.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "dravon/hul_file.hpp"

namespace dravon_converter::hull {

// The polygon of one face: the hull's vertices within 0.5 file units of the
// face plane, wound counter-clockwise seen from the side the normal points to;
// none when two or fewer lie on it.
std::optional<std::vector<std::size_t>> face_polygon(const reader::ConvexHull& hull, const reader::Plane& face);
// One polygon per usable face, in face order (may be shorter than the faces).
std::vector<std::vector<std::size_t>> face_polygons(const reader::ConvexHull& hull);

// What every comparison reads; borrowed, never changed.
struct FaceAngleFrame {
    std::span<const glm::vec3> vertices;  // the hull's vertices
    glm::vec3 centre{0.0f};  // a point on the face
    glm::vec3 axis_a{0.0f};  // two directions in the face's plane
    glm::vec3 axis_b{0.0f};
};

// The frame of a face with more than two collected vertices: centre at their
// mean, axis_b towards the first of them, axis_a = normal x axis_b. Keys then
// grow counter-clockwise about the normal, the first vertex at 0.
FaceAngleFrame make_face_angle_frame(std::span<const glm::vec3> vertices, std::span<const std::size_t> face,
                                     const glm::vec3& normal);

// The vertex's angle about the centre, in single precision.
float face_vertex_angle(const FaceAngleFrame& frame, std::size_t index);

// True when vertex i sorts before vertex j: angles under the IEEE total order.
bool face_vertex_angle_order(const FaceAngleFrame& frame, std::size_t i, std::size_t j);

// Stable ascending sort by that order; equal angles keep their collected order.
void sort_face_vertices_insert(std::vector<std::size_t>& indices, const FaceAngleFrame& frame);

}  // namespace dravon_converter::hull
