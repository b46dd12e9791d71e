/*
 * Checks how points are moved by weighted joint matrices, alone and after morph offsets. The tests
 * hand the skinning functions parallel arrays of positions, joint indices and weights plus one
 * matrix list, then compare the output vector with values worked out by hand. Between them they
 * pin down what happens to joint indices beyond the matrix list, vertices without joint data and
 * output that already holds points.
 */
#include "state/scene/components/skinning.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace tavik {
namespace {

glm::mat4 translation(float x, float y, float z) { return glm::translate(glm::mat4(1.0f), {x, y, z}); }

TEST(Skinning, BlendsTheFourInfluences) {
    struct Case {
        const char* what;
        glm::uvec4 joints;
        glm::vec4 weights;
        glm::vec3 expected;
    };
    // Joints 0 and 2 lift by 2 in y, joint 1 shifts by 2 in x and joint 3 turns a quarter about z;
    // an index of 4 or more has no matrix.
    const std::vector<glm::mat4> matrices = {translation(0, 2, 0), translation(2, 0, 0), translation(0, 2, 0),
                                             glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {0, 0, 1})};
    // Two halves, traced: joint 1 takes (1,0,0) to (3,0,0) and joint 2 takes it to (1,2,0), so
    // half of each gives (2,1,0).
    const Case cases[] = {
        {"single joint", {0, 0, 0, 0}, {1, 0, 0, 0}, {1, 2, 0}},
        {"two halves", {1, 2, 0, 0}, {0.5f, 0.5f, 0, 0}, {2, 1, 0}},
        {"rotation", {3, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0}},
        {"missing joint skipped", {0, 9, 0, 0}, {1, 0, 0, 0}, {1, 2, 0}},
        {"no usable influence keeps the point", {7, 8, 9, 9}, {0.5f, 0.5f, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<glm::vec3> out;
        const glm::vec3 p(1, 0, 0);
        mesh::skin_positions({&p, 1}, {&c.joints, 1}, {&c.weights, 1}, matrices, out);
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_NEAR(glm::distance(out[0], c.expected), 0.0f, 1e-6f) << c.what;
    }
}

TEST(Skinning, AppendsOnePointPerPositionInOrder) {
    const std::vector<glm::vec3> positions = {{0, 0, 0}, {1, 1, 1}, {2, 0, 0}};
    const std::vector<glm::uvec4> joints = {{0, 0, 0, 0}, {1, 0, 0, 0}};  // the last vertex lacks joint data
    const std::vector<glm::vec4> weights = {{1, 0, 0, 0}, {1, 0, 0, 0}};
    const std::vector<glm::mat4> matrices = {translation(0, 0, 1), translation(0, 0, -1)};
    // The point already present must survive, which shows that results are appended and the vector
    // is not cleared.
    std::vector<glm::vec3> out = {{9, 9, 9}};
    out.reserve(4);
    mesh::skin_positions(positions, joints, weights, matrices, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], glm::vec3(9, 9, 9));
    EXPECT_EQ(out[1], glm::vec3(0, 0, 1));
    EXPECT_EQ(out[2], glm::vec3(1, 1, 0));
    EXPECT_EQ(out[3], glm::vec3(2, 0, 0));
}

TEST(Skinning, MorphTargetsApplyBeforeSkinning) {
    const std::vector<glm::vec3> positions = {{1, 0, 0}, {0, 1, 0}};
    const std::vector<glm::uvec4> joints(2, glm::uvec4(0));
    const std::vector<glm::vec4> weights(2, glm::vec4(1, 0, 0, 0));
    // A rotation shows the order: offsets are rotated with the point.
    const std::vector<glm::mat4> matrices = {glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {1, 0, 0})};
    // Vertex 0 gains 0.5*(0,0,2) + 0.25*(4,0,0) and becomes (2,0,1); vertex 1 has no second offset
    // and becomes (0,1,1).
    const std::vector<std::vector<glm::vec3>> offsets = {{{0, 0, 2}, {0, 0, 2}}, {{4, 0, 0}}};  // second is short
    const std::vector<float> morph_weights = {0.5f, 0.25f, 3.0f};  // the third has no offsets

    std::vector<glm::vec3> out;
    mesh::skin_morphed_positions(positions, morph_weights, offsets, joints, weights, matrices, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(glm::distance(out[0], glm::vec3(2, -1, 0)), 0.0f, 1e-6f);  // (2, 0, 1) rotated about x
    EXPECT_NEAR(glm::distance(out[1], glm::vec3(0, -1, 1)), 0.0f, 1e-6f);  // (0, 1, 1) rotated about x

    std::vector<glm::vec3> plain, unmorphed;
    mesh::skin_positions(positions, joints, weights, matrices, plain);
    mesh::skin_morphed_positions(positions, {}, offsets, joints, weights, matrices, unmorphed);
    EXPECT_EQ(plain, unmorphed);
}

}  // namespace
}  // namespace tavik
