/*
 * Converts a rotation matrix to a quaternion by way of its trace or largest diagonal term, with
 * the change of axes already worked into the signs. The input is not checked: an all-zero matrix
 * ends in the last case and comes out as a half turn about z.
 */
#include "convert/legacy_rotation.hpp"

#include <cmath>

namespace dravon_converter::motion {

glm::quat quat_from_matrix(const std::array<glm::vec3, 3>& rows) {
    const float m0 = rows[0].x, m1 = rows[0].y, m2 = rows[0].z;
    const float m3 = rows[1].x, m4 = rows[1].y, m5 = rows[1].z;
    const float m6 = rows[2].x, m7 = rows[2].y, m8 = rows[2].z;
    const float t = m0 + m4 + m8;
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    // The case of the largest diagonal term keeps the division well away from zero.
    if (t > 0.0f) {
        // For the identity t is 3, so s is 0.25 and w is 1.
        const float s = 0.5f / std::sqrt(t + 1.0f);
        x = (m5 - m7) * s;
        y = (m2 - m6) * s;
        z = (m3 - m1) * s;
        w = 0.25f / s;
    } else if (m0 > m4 && m0 > m8) {
        // A half turn about x has the diagonal (1, -1, -1): r is 4 and x is 1.
        const float r = 2.0f * std::sqrt(1.0f + m0 - m4 - m8);
        x = r / 4.0f;
        y = (-m1 - m3) / r;
        z = (-m2 - m6) / r;
        w = (m5 - m7) / r;
    } else if (m4 > m8) {
        const float r = 2.0f * std::sqrt(1.0f + m4 - m0 - m8);
        x = (-m1 - m3) / r;
        y = r / 4.0f;
        z = (m5 + m7) / r;
        w = (m2 - m6) / r;
    } else {
        const float r = 2.0f * std::sqrt(1.0f + m8 - m0 - m4);
        x = (-m2 - m6) / r;
        y = (m5 + m7) / r;
        z = r / 4.0f;
        w = (m3 - m1) / r;
    }
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    return glm::quat(w / length, x / length, y / length, z / length);
}

}  // namespace dravon_converter::motion
