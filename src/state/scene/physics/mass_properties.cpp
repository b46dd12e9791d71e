/*
 * Works out volume, centroid and inertia for boxes, balls, capsules and closed triangle surfaces
 * at density 1, then merges placed shapes into one body. The primitives use closed formulas, while
 * SolidSum adds up signed tetrahedra and converts the sums at the end. body_mass turns each part
 * into the body's frame, combines them about their common centre, scales by density and finds the
 * principal axes.
 */
#include "state/scene/physics/mass_properties.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <LinearMath/btMatrix3x3.h>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace tavik {

namespace {

// The library never lets a moving body weigh less.
constexpr float least_mass = 0.001f;

constexpr double pi = std::numbers::pi;

// Turns second moments into an inertia tensor: diagonal moments 1, 2, 3 have trace 6 and give 5,
// 4, 3.
glm::dmat3 solid_inertia(const glm::dmat3& second_moment) {
    const double trace = second_moment[0][0] + second_moment[1][1] + second_moment[2][2];
    return glm::dmat3(trace) - second_moment;
}

// The tensor about a point `offset` away from the centre of a solid of volume `volume`.
glm::dmat3 shifted(const glm::dmat3& inertia, double volume, const glm::dvec3& offset) {
    // The parallel axis rule with volume as mass: volume 2 moved by (3, 0, 0) adds 0, 18, 18 on
    // the diagonal, nothing about the axis it moved along.
    return inertia + volume * (glm::dmat3(glm::dot(offset, offset)) - glm::outerProduct(offset, offset));
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool finite(const glm::quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

ShapeMass diagonal_mass(const glm::vec3& centre, double volume, const glm::dvec3& inertia) {
    glm::mat3 tensor(0.0f);
    for (int i = 0; i < 3; ++i) tensor[i][i] = static_cast<float>(inertia[i]);
    return {static_cast<float>(volume), centre, tensor};
}

}  // namespace

// Half extents 1, 2, 3 give volume 48 and inertia 208, 160, 80.
ShapeMass box_mass(const glm::vec3& centre, const glm::vec3& half_extents) {
    const glm::dvec3 h = half_extents;
    const double volume = 8.0 * h.x * h.y * h.z;
    const glm::dvec3 squared = h * h;
    return diagonal_mass(centre, volume,
                         volume / 3.0 * glm::dvec3(squared.y + squared.z, squared.x + squared.z, squared.x + squared.y));
}

ShapeMass ball_mass(const glm::vec3& centre, float radius) {
    const double r = radius;
    const double volume = 4.0 / 3.0 * pi * r * r * r;
    return diagonal_mass(centre, volume, glm::dvec3(0.4 * volume * r * r));
}

ShapeMass capsule_mass(const glm::vec3& centre, float radius, float half_height) {
    const double r = radius, length = 2.0 * static_cast<double>(half_height);
    const double cylinder = pi * r * r * length;
    const double ends = 4.0 / 3.0 * pi * r * r * r;  // the two half balls
    const double along = cylinder * r * r / 2.0 + ends * 0.4 * r * r;
    // Each half ball's centroid lies 3/8 of the radius beyond its flat face, which gives the last
    // term once the half balls are moved out by half the length. At length 0 both inertias become
    // those of a ball.
    const double across = cylinder * (length * length / 12.0 + r * r / 4.0) +
                          ends * (0.4 * r * r + length * length / 4.0 + 3.0 * length * r / 8.0);
    return diagonal_mass(centre, cylinder + ends, glm::dvec3(across, along, across));
}

void SolidSum::add_triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // The determinant is six times the signed volume of the tetrahedron from the reference point.
    // Tetrahedra outside the solid come out with the opposite sign and cancel. Corners (1,0,0),
    // (0,1,0), (0,0,1) relative to the reference give 1, so a volume of 1/6.
    const glm::dvec3 p = glm::dvec3(a) - reference_, q = glm::dvec3(b) - reference_, r = glm::dvec3(c) - reference_;
    const double det = glm::dot(p, glm::cross(q, r));
    const glm::dvec3 sum = p + q + r;
    six_volume_ += det;
    first_ += det / 4.0 * sum;
    second_ += det / 20.0 *
               (glm::outerProduct(p, p) + glm::outerProduct(q, q) + glm::outerProduct(r, r) + glm::outerProduct(sum, sum));
}

std::optional<ShapeMass> SolidSum::mass() const {
    if (!std::isfinite(six_volume_) || six_volume_ == 0.0) return std::nullopt;
    // Inward-facing triangles give every sum the other sign.
    const double sign = six_volume_ < 0.0 ? -1.0 : 1.0;
    const double volume = sign * six_volume_ / 6.0;
    // The sign and the factor 6 are in both sums and cancel here; the second moments below need
    // both put right, and are then moved from the reference to the centroid.
    const glm::dvec3 centroid = first_ / six_volume_;
    const glm::dmat3 second_about_centroid = sign / 6.0 * second_ - volume * glm::outerProduct(centroid, centroid);
    return ShapeMass{static_cast<float>(volume), glm::vec3(reference_ + centroid),
                     glm::mat3(solid_inertia(second_about_centroid))};
}

ShapeMass combined_mass(std::span<const ShapeMass> parts) {
    double volume = 0.0;
    glm::dvec3 weighted(0.0);
    for (const ShapeMass& part : parts) {
        volume += part.volume;
        weighted += static_cast<double>(part.volume) * glm::dvec3(part.centroid);
    }
    // Written this way round so that a NaN volume also ends here, as does an empty list. The zero
    // volume returned tells body_mass there is nothing to weigh.
    if (!(volume > 0.0)) return {};
    // The centre must be known before any tensor can be moved to it, hence two passes. Volumes 1
    // at x = 0 and 3 at x = 4 meet at x = 3.
    const glm::dvec3 centre = weighted / volume;
    glm::dmat3 inertia(0.0);
    for (const ShapeMass& part : parts)
        inertia += shifted(glm::dmat3(part.inertia), part.volume, glm::dvec3(part.centroid) - centre);
    return {static_cast<float>(volume), glm::vec3(centre), glm::mat3(inertia)};
}

std::optional<BodyMass> body_mass(std::span<const PlacedShape> parts, float density) {
    std::vector<ShapeMass> in_body;
    in_body.reserve(parts.size());
    for (const PlacedShape& part : parts) {
        const glm::mat3 turn = glm::mat3_cast(part.rotation);
        in_body.push_back({part.shape.volume, turn * part.shape.centroid + part.translation,
                           turn * part.shape.inertia * glm::transpose(turn)});
    }
    const ShapeMass whole = combined_mass(in_body);
    if (!(whole.volume > 0.0f)) return std::nullopt;
    BodyMass result;
    result.mass = std::max(density * whole.volume, least_mass);
    result.centre = whole.centroid;
    // Scaled by the final mass, not by the density, so a mass raised to the minimum raises the
    // inertia too: 0.0001 lifted to 0.001 at density 1 scales the tensor by 10.
    const glm::mat3 tensor = whole.inertia * (result.mass / whole.volume);

    // The tensor is symmetric; a nearly diagonal one keeps the body's own axes
    // (the library's last Jacobi step would turn them by its rounding).
    btMatrix3x3 principal(tensor[0][0], tensor[1][0], tensor[2][0], tensor[0][1], tensor[1][1], tensor[2][1],
                          tensor[0][2], tensor[1][2], tensor[2][2]);
    const float trace = tensor[0][0] + tensor[1][1] + tensor[2][2];
    const float off_diagonal = std::max({std::abs(tensor[1][0]), std::abs(tensor[2][0]), std::abs(tensor[2][1])});
    btMatrix3x3 axes = btMatrix3x3::getIdentity();
    // The limit is relative to the body's size: with a trace of 300, off-diagonal values up to
    // 0.0003 are ignored. Diagonalizing leaves the principal inertias on the diagonal of
    // `principal` and their frame in `axes`.
    if (off_diagonal > 1e-6f * trace) principal.diagonalize(axes, btScalar(1e-6), 32);
    btQuaternion turn;
    axes.getRotation(turn);
    // glm's constructor takes w first.
    result.axes = glm::normalize(glm::quat(turn.w(), turn.x(), turn.y(), turn.z()));
    // Rounding can leave a slender body's least inertia a hair below zero.
    const float largest = std::max({principal[0][0], principal[1][1], principal[2][2]});
    for (int i = 0; i < 3; ++i) result.inertia[i] = std::max(principal[i][i], 1e-6f * largest);
    // Non-finite input is caught here, after it has run through the sums. The largest inertia must
    // be above zero, or the floor above would be zero as well.
    if (!std::isfinite(result.mass) || !finite(result.centre) || !finite(result.axes) || !finite(result.inertia) ||
        !(largest > 0.0f))
        return std::nullopt;
    return result;
}

}  // namespace tavik
