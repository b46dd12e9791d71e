#pragma once
// Mass properties of solid shapes, and of a body made of several of them: its
// mass, its centre of mass and its principal inertia with their axes.

#include <optional>
#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace tavik {

// A solid at density 1 in its shape's own frame: the volume, the centre of
// that volume and the inertia tensor about that centre.
struct ShapeMass {
    float volume = 0.0f;
    glm::vec3 centroid{0.0f};
    glm::mat3 inertia{0.0f};
};

ShapeMass box_mass(const glm::vec3& centre, const glm::vec3& half_extents);
ShapeMass ball_mass(const glm::vec3& centre, float radius);
// A capsule along Y: `half_height` is half its straight part.
ShapeMass capsule_mass(const glm::vec3& centre, float radius, float half_height);

// The solid a closed surface bounds, summed from its triangles (all facing
// outward or all inward) as tetrahedra from a reference point near them.
class SolidSum {
public:
    explicit SolidSum(const glm::vec3& reference) : reference_(reference) {}
    void add_triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    // Nothing when the triangles enclose no volume.
    std::optional<ShapeMass> mass() const;

private:
    glm::dvec3 reference_;
    double six_volume_ = 0.0;  // signed, six times the volume
    glm::dvec3 first_{0.0};    // the signed first and second moments about the reference, times 6
    glm::dmat3 second_{0.0};
};

// Solids in one frame taken as one: volumes add, the centroid is their
// volume-weighted centre, the tensors meet about it.
ShapeMass combined_mass(std::span<const ShapeMass> parts);

// A shape placed in a body's frame by a rotation and then a translation.
struct PlacedShape {
    ShapeMass shape;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 translation{0.0f};
};

// A body's mass, and the frame it turns in relative to the body's own: at the
// centre of mass, along the principal axes, with the inertia about each.
struct BodyMass {
    float mass = 0.0f;
    glm::vec3 centre{0.0f};
    glm::quat axes{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 inertia{0.0f};
};

// Nothing when the parts hold no volume or the sums are not finite.
std::optional<BodyMass> body_mass(std::span<const PlacedShape> parts, float density);

}  // namespace tavik
