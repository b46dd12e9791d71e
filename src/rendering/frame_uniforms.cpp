#include "rendering/frame_uniforms.hpp"

namespace tavik {

glm::mat4 gpu_projection(const glm::mat4& projection, bool reverse_z) {
    // z' = (z + w) / 2, or w - (z + w) / 2 = (w - z) / 2 reversed; columns below.
    glm::mat4 remap(1.0f);
    remap[2][2] = reverse_z ? -0.5f : 0.5f;
    remap[3][2] = 0.5f;
    return remap * projection;
}

CameraUniform make_camera_uniform(const glm::mat4& view, const glm::mat4& projection, glm::vec3 position,
                                  bool reverse_z) {
    CameraUniform u;
    u.view = view;
    u.projection = gpu_projection(projection, reverse_z);
    u.view_projection = u.projection * view;
    u.position = {position.x, position.y, position.z, 1.0f};
    return u;
}

}  // namespace tavik
