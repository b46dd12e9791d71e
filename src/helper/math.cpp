/*
 * Builds and takes apart column-major transforms, and blends weight lists between animation keys.
 * The paths from a matrix to a quaternion end in quat_from_rotation, which expects an orthonormal
 * basis, so decompose_trs and rotation_from_matrix divide the columns by their lengths and
 * look_rotation builds unit axes before calling it. The other way, trs_matrix goes through
 * quat_matrix, which leaves the quaternion's length in the result. Zero lengths are dealt with in
 * each function by itself, so check the one you call.
 */
#include "helper/math.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "helper/fatal.hpp"

namespace tavik::math {
namespace {

// Element (row, column) of a column-major matrix.
float at(const glm::mat3& m, int row, int column) { return m[column][row]; }

}  // namespace

// The sign is lost: -5e-7 becomes +1e-8. NaN fails the comparison and passes through unchanged.
float guard_small(float value) { return std::abs(value) < small_value_limit ? small_value_replacement : value; }

glm::vec3 guard_small(const glm::vec3& value) {
    return {guard_small(value.x), guard_small(value.y), guard_small(value.z)};
}

glm::quat guard_small(const glm::quat& value) {
    glm::quat guarded = value;
    if (std::abs(value.x) < small_value_limit && std::abs(value.y) < small_value_limit &&
        std::abs(value.z) < small_value_limit && std::abs(value.w) < small_value_limit) {
        // One component is enough to keep the length above zero, so x, y and z keep their tiny
        // values.
        guarded.w = small_value_replacement;
    }
    return guarded;
}

glm::mat4 matrix_from_euler_angles(const glm::vec3& angles) {
    const float cx = std::cos(angles.x), sx = std::sin(angles.x);
    const float cy = std::cos(angles.y), sy = std::sin(angles.y);
    const float cz = std::cos(angles.z), sz = std::sin(angles.z);
    // Columns listed one after another.
    const glm::mat4 rx(1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1);
    const glm::mat4 ry(cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1);
    const glm::mat4 rz(cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return rz * ry * rx;
}

glm::mat4 quat_matrix(const glm::quat& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    glm::mat4 m(1.0f);
    // Equals the usual 1 - 2(y² + z²) only at length 1: w = 2 with the rest zero gives the
    // diagonal 4, 4, 4, 1.
    m[0][0] = x * x + w * w - y * y - z * z;
    m[1][1] = y * y + w * w - x * x - z * z;
    m[2][2] = z * z + w * w - x * x - y * y;
    m[0][1] = 2.0f * (x * y + z * w);  // row 1, column 0
    m[1][0] = 2.0f * (x * y - z * w);  // row 0, column 1
    m[0][2] = 2.0f * (x * z - y * w);  // row 2, column 0
    m[2][0] = 2.0f * (x * z + y * w);  // row 0, column 2
    m[1][2] = 2.0f * (y * z + x * w);  // row 2, column 1
    m[2][1] = 2.0f * (y * z - x * w);  // row 1, column 2
    return m;
}

glm::mat4 trs_matrix(const TrsParts& parts) {
    glm::mat4 m(1.0f);
    // Each part multiplies from the right, so the order of these steps matters: with translation
    // (5, 0, 0) and scale 2 the point (1, 0, 0) lands at x = 7, where the reverse order would give
    // 12.
    if (parts.translation) {
        glm::mat4 t(1.0f);
        t[3] = glm::vec4(*parts.translation, 1.0f);
        m = m * t;
    }
    if (parts.rotation) m = m * quat_matrix(*parts.rotation);
    if (parts.scale) {
        const glm::vec3& s = *parts.scale;
        m = m * glm::mat4(s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1);
    }
    return m;
}

glm::quat quat_from_rotation(const glm::mat3& r) {
    const float m00 = at(r, 0, 0), m01 = at(r, 0, 1), m02 = at(r, 0, 2);
    const float m10 = at(r, 1, 0), m11 = at(r, 1, 1), m12 = at(r, 1, 2);
    const float m20 = at(r, 2, 0), m21 = at(r, 2, 1), m22 = at(r, 2, 2);
    const float trace = m00 + m11 + m22;
    float x, y, z, w;
    // For a unit quaternion trace + 1 is 4w², so s is 4w and nears zero towards a half turn. The
    // other branches divide by the largest of x, y and z instead: a half turn about z has the
    // diagonal -1, -1, 1, so the last branch gets s = 4, z = 1, w = 0.
    if (trace > 0.0f) {
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        w = s / 4.0f;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        x = s / 4.0f;
        w = (m21 - m12) / s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        y = s / 4.0f;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        z = (m12 + m21) / s;
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        z = s / 4.0f;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
    }
    return glm::quat(w, x, y, z);
}

TrsParts decompose_trs(const glm::mat4& m) {
    glm::mat3 basis;
    glm::vec3 scale;
    for (int c = 0; c < 3; ++c) {
        const glm::vec3 column(m[c]);
        scale[c] = glm::length(column);
        // A zero column is divided by 1, so it stays zero instead of turning into NaN.
        basis[c] = column / (scale[c] == 0.0f ? 1.0f : scale[c]);
    }
    return TrsParts{glm::vec3(m[3]), quat_from_rotation(basis), scale};
}

glm::quat rotation_from_matrix(const glm::mat4& m) {
    glm::mat3 basis;
    // The basis columns must not be zero: unlike in decompose_trs, such a column gives NaN here.
    for (int c = 0; c < 3; ++c) basis[c] = glm::vec3(m[c]) / glm::length(glm::vec3(m[c]));
    return quat_from_rotation(basis);
}

glm::mat4 normalized_basis(const glm::mat4& m) {
    glm::mat4 result(1.0f);
    for (int c = 0; c < 3; ++c) result[c] = glm::vec4(glm::vec3(m[c]) / glm::length(glm::vec3(m[c])), 0.0f);
    return result;
}

bool is_finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

glm::quat look_rotation(const glm::vec3& direction, const glm::vec3& up) {
    const glm::vec3 z = -direction / glm::length(direction);
    const glm::vec3 u = up / glm::length(up);
    glm::vec3 x = glm::cross(u, z);
    // Both inputs have length 1, so this is the squared sine of their angle: the fallback starts
    // below about 0.06 degrees.
    if (glm::dot(x, x) < small_value_limit) {
        x = glm::cross(u, glm::vec3(0.0f, 0.0f, 1.0f));
        // Here up and the view direction both lie along Z, so X is perpendicular to both.
        if (glm::dot(x, x) < small_value_limit) x = glm::vec3(1.0f, 0.0f, 0.0f);
    }
    x = glm::normalize(x);
    const glm::vec3 y = glm::normalize(glm::cross(z, x));
    return quat_from_rotation(glm::mat3(x, y, z));
}

Ray transform_ray(const Ray& ray, const glm::mat4& m) {
    const glm::vec4 origin = m * glm::vec4(ray.origin, 1.0f);
    const glm::vec4 direction = m * glm::vec4(ray.direction, 0.0f);
    Ray result;
    result.origin = origin.w == 0.0f ? glm::vec3(0.0f) : glm::vec3(origin) / origin.w;
    // The length is not normalised: a matrix that scales by 2 doubles it.
    result.direction = direction.w == 0.0f ? glm::vec3(direction) : glm::vec3(0.0f);
    return result;
}

std::vector<float> lerp_weights(std::span<const float> a, std::span<const float> b, float t) {
    // The shorter list sets the length, so neither is read past its end.
    std::vector<float> result(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < result.size(); ++i) result[i] = a[i] + (b[i] - a[i]) * t;
    return result;
}

std::vector<float> cubic_spline_weights(float t, float dt, std::span<const float> k0, std::span<const float> b0,
                                        std::span<const float> a1, std::span<const float> k1) {
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    // Tangents are slopes per unit of time while t runs from 0 to 1 between the keys, hence the
    // factor dt. At t = 0.5 the four factors are 0.5, 0.125 dt, 0.5 and -0.125 dt.
    const float h10 = dt * (t3 - 2.0f * t2 + t);
    const float h01 = 3.0f * t2 - 2.0f * t3;
    const float h11 = dt * (t3 - t2);
    std::vector<float> result(std::min({k0.size(), b0.size(), a1.size(), k1.size()}));
    for (std::size_t i = 0; i < result.size(); ++i) {
        result[i] = h00 * k0[i] + h10 * b0[i] + h01 * k1[i] + h11 * a1[i];
    }
    return result;
}

}  // namespace tavik::math
