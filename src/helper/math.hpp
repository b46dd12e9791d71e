#pragma once
// Small geometric functions shared by the transforms, the look-at, the pose
// layering, picking and the animation samplers. All are pure.
//
// Conventions: matrices are column-major and act on column vectors (M·v);
// T·R·S applies scale first; the world is right-handed with +Y up and a look
// rotation turns −Z towards its target. glm::quat stores x, y, z, w but its
// constructor takes w first.

#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tavik {

// A transform as three optional parts; an absent part is that part's identity.
struct TrsParts {
    std::optional<glm::vec3> translation;
    std::optional<glm::quat> rotation;
    std::optional<glm::vec3> scale;

    bool operator==(const TrsParts&) const = default;
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f};
};

namespace math {

inline const glm::quat identity_quat{1.0f, 0.0f, 0.0f, 0.0f};

// Values that must never become zero (scales, quaternion lengths): a magnitude
// below 1e-6 becomes 1e-8.
inline constexpr float small_value_limit = 1e-6f;
inline constexpr float small_value_replacement = 1e-8f;
float guard_small(float value);
glm::vec3 guard_small(const glm::vec3& value);
// A quaternion whose four components are all below the limit gets w = 1e-8.
glm::quat guard_small(const glm::quat& value);

// Rz · Ry · Rx: x is applied first, then y, then z.
glm::mat4 matrix_from_euler_angles(const glm::vec3& angles);
// The rotation matrix of a quaternion, not normalised first (a quaternion of
// length l also scales by l²).
glm::mat4 quat_matrix(const glm::quat& q);
glm::mat4 trs_matrix(const TrsParts& parts);
// Translation, scale (column lengths; zero stays zero) and rotation, all present.
TrsParts decompose_trs(const glm::mat4& m);
// The rotation of an affine matrix; the basis columns are normalised first.
glm::quat rotation_from_matrix(const glm::mat4& m);
// The trace-method conversion of an orthonormal 3×3 into a quaternion.
glm::quat quat_from_rotation(const glm::mat3& r);
// Basis columns divided by their lengths, translation dropped.
glm::mat4 normalized_basis(const glm::mat4& m);
// No element is NaN or infinite.
bool is_finite(const glm::mat4& m);
// Turns −Z towards `direction`; falls back to other side axes when `up` is
// parallel to it. Zero vectors give a non-finite result.
glm::quat look_rotation(const glm::vec3& direction, const glm::vec3& up);
// Origin as a point (divided by w; w = 0 gives zero), direction as a vector
// (only kept when its w stays 0).
Ray transform_ray(const Ray& ray, const glm::mat4& m);

// Morph-target weights: every list has one entry per target, all of equal length.
std::vector<float> lerp_weights(std::span<const float> a, std::span<const float> b, float t);
// Cubic Hermite interpolation of the cubic-spline sampler: keys k0 and k1,
// out-tangent b0 of the first key, in-tangent a1 of the second, dt between them.
std::vector<float> cubic_spline_weights(float t, float dt, std::span<const float> k0, std::span<const float> b0,
                                        std::span<const float> a1, std::span<const float> k1);

}  // namespace math
}  // namespace tavik
