#pragma once
// Skinned vertex positions on the processor, for the mesh's exact skinned
// bounds and for skinned meshes with morph targets. Each loop appends one
// point per input position to `out`, which the caller has sized.
//
// Loaded data may be inconsistent: an influence whose joint index has no
// matrix is skipped, a vertex without joint data or without any usable
// influence keeps its (morphed) position, and a morph target whose offset
// list is missing or short is skipped for the vertices it lacks.

#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace tavik::mesh {

void skin_positions(std::span<const glm::vec3> positions, std::span<const glm::uvec4> joint_indices,
                    std::span<const glm::vec4> joint_weights, std::span<const glm::mat4> joint_matrices,
                    std::vector<glm::vec3>& out);

// Adds each morph target's offset times its weight, then skins as above.
void skin_morphed_positions(std::span<const glm::vec3> positions, std::span<const float> morph_weights,
                            std::span<const std::vector<glm::vec3>> morph_offsets,
                            std::span<const glm::uvec4> joint_indices, std::span<const glm::vec4> joint_weights,
                            std::span<const glm::mat4> joint_matrices, std::vector<glm::vec3>& out);

}  // namespace tavik::mesh
