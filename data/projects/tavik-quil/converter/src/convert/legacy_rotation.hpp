#pragma once
// Legacy rotation matrices (three stored rows: the images of the legacy x, y
// and z axes) as the engine's rotation quaternions.

#include <array>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace dravon_converter::motion {

// The quaternion of C·M·C, C = diag(1, -1, -1) turning legacy axes into the
// engine's and M the matrix whose columns are the rows; unit length.
glm::quat quat_from_matrix(const std::array<glm::vec3, 3>& rows);

}  // namespace dravon_converter::motion
