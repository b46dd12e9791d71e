#pragma once
// The numbers behind the keyframe motion of moving level objects: legacy
// rotation matrices and their quaternions, evenly spaced key times, the head's
// mouth curve, circle positions, and legacy keys turned into glTF values.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace dravon_converter::motion {

// Nine values, three rows in storage order: the images of the legacy x, y and z
// axes (for an object: right = up × look, up, look). Legacy axes, y down.
using Matrix3 = std::array<float, 9>;

inline constexpr float tau = 6.2831855f;
inline constexpr float pi = 3.1415927f;
inline constexpr Matrix3 identity_matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Rotations by a fraction of a turn.
Matrix3 rotation_about_x(float turns);
Matrix3 rotation_about_y(float turns);
Matrix3 rotation_about_z(float turns);
// The ordinary product, both read as row-major 3×3 matrices.
Matrix3 multiply(const Matrix3& a, const Matrix3& b);

// The engine's rotation (y and z flipped) of a legacy rotation matrix. A matrix
// that is no rotation (all zero) gives values that are not numbers.
glm::quat quat_from_matrix(const Matrix3& m);

// Negates every key whose dot product with the key before it is negative, so a
// linear blend between neighbours never takes the long way round.
void make_continuous(std::vector<glm::quat>& keys);

// k × duration / count for k = first..last.
std::vector<float> key_times(std::uint32_t first, std::uint32_t last, float duration, std::uint32_t count);

// The morph weight of the head that opens and closes every 8 s, with a small
// overshoot when it opens and a small undershoot when it closes.
std::vector<float> mouth_weights(std::span<const float> times);

// radius × (u cos θ + v sin θ) with θ = t × turns per second × 2π.
std::vector<glm::vec3> circle_positions(std::span<const float> times, float turns_per_second, float radius,
                                        const glm::vec3& u, const glm::vec3& v);

// Legacy translation keys as glTF values, three per key: (x s, -y s, -z s), x
// negated again in a mirrored level.
std::vector<float> translation_values(std::span<const glm::vec3> keys, float scale, bool mirrored);
// Engine-axis rotation keys as glTF values (x, y, z, w); a mirrored level turns
// the other way about y and z.
std::vector<float> rotation_values(std::span<const glm::quat> keys, bool mirrored);

}  // namespace dravon_converter::motion
