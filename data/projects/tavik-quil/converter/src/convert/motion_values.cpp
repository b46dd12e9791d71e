/*
 * Holds the arithmetic behind the motion tracks: rotation matrices, quaternions, key times,
 * sampled curves and the flat lists of floats made from the keys. Matrices are stored row by row,
 * each row being the image of one axis. Rotations change to engine axes in quat_from_matrix, while
 * positions stay in legacy axes and units until translation_values. Mirroring comes last, so
 * translation_values and rotation_values need the same flag for one object.
 */
#include "convert/motion_values.hpp"

#include <cmath>

namespace dravon_converter::motion {

// The angle is in turns: 0.25 gives the rows (1, 0, 0), (0, 0, -1), (0, 1, 0).
Matrix3 rotation_about_x(float turns) {
    const float a = turns * tau;
    const float s = std::sin(a);
    const float c = std::cos(a);
    return {1, 0, 0, 0, c, -s, 0, s, c};
}

Matrix3 rotation_about_y(float turns) {
    const float a = turns * tau;
    const float s = std::sin(a);
    const float c = std::cos(a);
    return {c, 0, s, 0, 1, 0, -s, 0, c};
}

Matrix3 rotation_about_z(float turns) {
    const float a = turns * tau;
    const float s = std::sin(a);
    const float c = std::cos(a);
    return {c, -s, 0, s, c, 0, 0, 0, 1};
}

// Vectors multiply from the left as rows, so the product applies a first and then b.
Matrix3 multiply(const Matrix3& a, const Matrix3& b) {
    Matrix3 product{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            float sum = 0.0f;
            for (std::size_t k = 0; k < 3; ++k) sum += a[row * 3 + k] * b[k * 3 + column];
            product[row * 3 + column] = sum;
        }
    }
    return product;
}

// The signs also carry the change to engine axes, where Y and Z are reversed. A quarter turn from
// rotation_about_x gives x = -0.7071 and w = 0.7071.
glm::quat quat_from_matrix(const Matrix3& m) {
    // The case with the largest diagonal term keeps the square root away from
    // zero; ties go to the later case.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    const float trace = m[0] + m[4] + m[8];
    if (trace > 0.0f) {
        const float r = std::sqrt(trace + 1.0f);
        const float s = 0.5f / r;
        x = (m[5] - m[7]) * s;
        y = (m[2] - m[6]) * s;
        z = (m[3] - m[1]) * s;
        w = 0.25f / s;
    } else if (m[0] > m[4] && m[0] > m[8]) {
        const float r = 2.0f * std::sqrt(1.0f + m[0] - m[4] - m[8]);
        x = r / 4.0f;
        y = (-m[1] - m[3]) / r;
        z = (-m[2] - m[6]) / r;
        w = (m[5] - m[7]) / r;
    } else if (m[4] > m[8]) {
        const float r = 2.0f * std::sqrt(1.0f + m[4] - m[0] - m[8]);
        x = (-m[1] - m[3]) / r;
        y = r / 4.0f;
        z = (m[5] + m[7]) / r;
        w = (m[2] - m[6]) / r;
    } else {
        const float r = 2.0f * std::sqrt(1.0f + m[8] - m[0] - m[4]);
        x = (-m[2] - m[6]) / r;
        y = (m[5] + m[7]) / r;
        z = r / 4.0f;
        w = (m[3] - m[1]) / r;
    }
    // Object axes need not have unit length, so the result is normalised here.
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    return glm::quat(w / length, x / length, y / length, z / length);
}

// A quaternion and its negative are the same rotation. Each key is compared with its already
// corrected predecessor, so the pass must run from front to back.
void make_continuous(std::vector<glm::quat>& keys) {
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (glm::dot(keys[i - 1], keys[i]) < 0.0f) keys[i] = -keys[i];
    }
}

// Both ends are included: 0 to 64 with count 64 gives 65 times, the last being exactly the
// duration. The 64-bit counter lets the loop end even for the largest 32-bit last.
std::vector<float> key_times(std::uint32_t first, std::uint32_t last, float duration, std::uint32_t count) {
    std::vector<float> times;
    for (std::uint64_t k = first; k <= last; ++k) {
        times.push_back(static_cast<float>(k) * duration / static_cast<float>(count));
    }
    return times;
}

// The weight rises to 1 in 2 s, overshoots to 1.03 at 2.1 s, holds until 4 s, falls to 0 at 6 s,
// dips to -0.03 at 6.1 s and then rests at 0. The pieces meet without a jump.
std::vector<float> mouth_weights(std::span<const float> times) {
    std::vector<float> weights;
    weights.reserve(times.size());
    for (const float t : times) {
        float w = 0.0f;
        if (t < 2.0f) {
            w = t * 0.5f;
        } else if (t < 2.2f) {
            w = 1.0f + 0.03f * std::sin((t - 2.0f) * 5.0f * pi);
        } else if (t <= 4.0f) {
            w = 1.0f;
        } else if (t <= 6.0f) {
            w = (6.0f - t) * 0.5f;
        } else if (t < 6.2f) {
            w = -0.03f * std::sin((t - 6.0f) * 5.0f * pi);
        }
        weights.push_back(w);
    }
    return weights;
}

// Time 0 gives radius * u and a quarter turn gives radius * v, so the path is a circle only if u
// and v are perpendicular unit vectors.
std::vector<glm::vec3> circle_positions(std::span<const float> times, float turns_per_second, float radius,
                                        const glm::vec3& u, const glm::vec3& v) {
    std::vector<glm::vec3> positions;
    positions.reserve(times.size());
    for (const float t : times) {
        const float theta = t * turns_per_second * tau;
        positions.push_back(radius * (u * std::cos(theta) + v * std::sin(theta)));
    }
    return positions;
}

std::vector<float> translation_values(std::span<const glm::vec3> keys, float scale, bool mirrored) {
    std::vector<float> values;
    values.reserve(keys.size() * 3);
    for (const glm::vec3& key : keys) {
        const float x = key.x * scale;
        // With scale 0.01 the key (100, 200, 300) becomes (1, -2, -3), or (-1, -2, -3) when
        // mirrored.
        values.insert(values.end(), {mirrored ? -x : x, -(key.y * scale), -(key.z * scale)});
    }
    return values;
}

std::vector<float> rotation_values(std::span<const glm::quat> keys, bool mirrored) {
    std::vector<float> values;
    values.reserve(keys.size() * 4);
    for (const glm::quat& key : keys) {
        // Mirroring across X reverses turns about Y and Z but not those about X. The order written
        // is x, y, z, w, as glTF stores it.
        values.insert(values.end(), {key.x, mirrored ? -key.y : key.y, mirrored ? -key.z : key.z, key.w});
    }
    return values;
}

}  // namespace dravon_converter::motion
