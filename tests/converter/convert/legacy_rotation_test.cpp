/*
 * Feeds quat_from_matrix with row triples whose rotation is known and compares the quaternion
 * component by component. As q and -q turn alike, this also pins the sign.
 */
#include "convert/legacy_rotation.hpp"

#include <gtest/gtest.h>

namespace dravon_converter::motion {
namespace {

TEST(QuatFromMatrix, EachCaseGivesTheEngineRotation) {
    const float h = 0.70710678f;
    const struct {
        const char* name;
        std::array<glm::vec3, 3> rows;
        glm::vec4 expected;  // x, y, z, w
    } cases[] = {
        {"identity", {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}, {0, 0, 0, 1}},
        {"quarter turn about x", {glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)}, {-h, 0, 0, h}},
        {"half turn about x", {glm::vec3(1, 0, 0), glm::vec3(0, -1, 0), glm::vec3(0, 0, -1)}, {1, 0, 0, 0}},
        {"half turn about y", {glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, -1)}, {0, 1, 0, 0}},
        {"half turn about z", {glm::vec3(-1, 0, 0), glm::vec3(0, -1, 0), glm::vec3(0, 0, 1)}, {0, 0, 1, 0}},
        {"scaled rows are normalised", {glm::vec3(2, 0, 0), glm::vec3(0, 2, 0), glm::vec3(0, 0, 2)}, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows[1] is where the y axis goes: in the quarter turn y goes to -z, a turn of -90
        // degrees about x, so x = sin(-45°) = -0.7071 and w = +0.7071. The half turns have w = 0,
        // so x, y or z alone must carry them.
        const glm::quat q = quat_from_matrix(c.rows);
        EXPECT_NEAR(q.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(q.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(q.z, c.expected.z, 1e-6f);
        EXPECT_NEAR(q.w, c.expected.w, 1e-6f);
    }
}

}  // namespace
}  // namespace dravon_converter::motion
