/*
 * Blends vertices over up to four joint matrices, after moving them by their morph targets where
 * there are any. Both public loops end in skin_vertex, so plain and morphed meshes treat
 * incomplete joint data alike. Nothing is kept between calls; the results go only to `out`.
 */
#include "state/scene/components/skinning.hpp"

namespace tavik::mesh {
namespace {

// All four influences count, also those of weight 0.
glm::vec3 skin_vertex(const glm::vec3& p, std::size_t i, std::span<const glm::uvec4> joint_indices,
                      std::span<const glm::vec4> joint_weights, std::span<const glm::mat4> joint_matrices) {
    if (i >= joint_indices.size() || i >= joint_weights.size()) return p;
    const glm::vec4 point(p, 1.0f);
    glm::vec4 s(0.0f);
    for (int k = 0; k < 4; ++k) {
        const auto joint = joint_indices[i][k];
        if (joint >= joint_matrices.size()) continue;
        s += joint_weights[i][k] * (joint_matrices[joint] * point);
    }
    if (s.w == 0.0f) return p;
    // With affine matrices s.w is the sum of the weights used, so the division makes up for
    // skipped joints. Weights 0.5 and 0.25 that put the point at x = 2 and x = 8 give 3 / 0.75 =
    // 4.
    return glm::vec3(s) / s.w;
}

}  // namespace

void skin_positions(std::span<const glm::vec3> positions, std::span<const glm::uvec4> joint_indices,
                    std::span<const glm::vec4> joint_weights, std::span<const glm::mat4> joint_matrices,
                    std::vector<glm::vec3>& out) {
    for (std::size_t i = 0; i < positions.size(); ++i)
        out.push_back(skin_vertex(positions[i], i, joint_indices, joint_weights, joint_matrices));
}

void skin_morphed_positions(std::span<const glm::vec3> positions, std::span<const float> morph_weights,
                            std::span<const std::vector<glm::vec3>> morph_offsets,
                            std::span<const glm::uvec4> joint_indices, std::span<const glm::vec4> joint_weights,
                            std::span<const glm::mat4> joint_matrices, std::vector<glm::vec3>& out) {
    const std::size_t targets = std::min(morph_weights.size(), morph_offsets.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        glm::vec3 p = positions[i];
        for (std::size_t k = 0; k < targets; ++k) {
            // Offsets are in the unskinned mesh's space, so they must be added before the joints
            // move the point.
            if (i < morph_offsets[k].size()) p += morph_weights[k] * morph_offsets[k][i];
        }
        out.push_back(skin_vertex(p, i, joint_indices, joint_weights, joint_matrices));
    }
}

}  // namespace tavik::mesh
