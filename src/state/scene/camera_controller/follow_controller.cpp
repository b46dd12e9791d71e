/*
 * Registers the follow camera as a controller kind and derives the camera's pose from a node's
 * world transform on every update. Mouse look only changes the stored yaw and pitch; the pose is
 * then rebuilt from these, the offset and the basis, so the panel's edits take the same path. The
 * camera is written and marked as changed only if the new pose differs from the one it holds.
 */
#include "state/scene/camera_controller/follow_controller.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "helper/math.hpp"
#include "state/scene/camera_controller/camera_controller_panels.hpp"
#include "state/scene/camera_controller/camera_controller_registry.hpp"
#include "state/scene/camera_controller/camera_input.hpp"
#include "state/scene/camera_controller/follow_controller_json.hpp"
#include "state/scene/camera_controller/target_rotation_controller.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

// Gives no menu slot, unlike the fly and pan kinds.
constexpr CameraControllerKind kind{
    .tag_name = FollowController::tag,
    .make = [] { return std::unique_ptr<CameraController>(std::make_unique<FollowController>()); },
    .read = &camera_controller_json::read_follow_controller,
    .write = &write_as<CameraController, FollowController, &camera_controller_json::write_follow_controller>,
    .panel = &inspector::follow_controller_panel,
};
const CameraControllerKindRegistrar registrar{kind};

constexpr float pitch_limit = 1.5607964f;  // π/2 − 0.01

// Equal to a millionth: both truncated toward zero after scaling.
bool same_micro(const glm::vec3& a, const glm::vec3& b) {
    for (int i = 0; i < 3; ++i) {
        // 0.0000014 and 0.0000018 both truncate to 1 and count as equal; 0.0000018 and 0.0000021
        // give 1 and 2 and do not, though they lie closer together.
        if (std::trunc(a[i] * 1e6f) != std::trunc(b[i] * 1e6f)) return false;
    }
    return true;
}

}  // namespace

bool FollowController::update_camera(const NodeItem& node, Scene*, UpdateContext& context, CameraData& camera,
                                     float) {
    if (!node) return false;
    if (mouse_look && context.input) {
        const input::Mouse& mouse = context.input->mouse;
        const glm::vec2 d =
            camera_input::look_movement(mouse, camera_input::held(mouse, input::MouseButton::Left));
        if (std::abs(d.x) >= 1e-6f || std::abs(d.y) >= 1e-6f) {
            data.changed = true;
            data.yaw = orbit_camera::wrap_angle(data.yaw - d.x * mouse_sensitivity.x);
            data.pitch = std::clamp(data.pitch + d.y * mouse_sensitivity.y, -pitch_limit, pitch_limit);
        }
    }
    // The matrix is copied, so what read() returns is held for this statement only.
    const glm::mat4 world = node.read()->world_transform();
    const glm::quat q = math::rotation_from_matrix(world);
    const glm::vec3 position(world[3]);
    const float cp = std::cos(data.pitch);
    const glm::vec3 look = glm::normalize(glm::vec3(std::sin(data.yaw) * cp, std::sin(data.pitch), std::cos(data.yaw) * cp));
    // The offset turns with the node but not with the basis, which affects only the view. For an
    // unrotated node at (1, 2, 3), an offset of (0, 1, 0) puts the eye at (1, 3, 3).
    const glm::vec3 eye = position + q * data.offset;
    const glm::quat mount = q * basis;
    const glm::vec3 dir = mount * look;
    const glm::vec3 up = mount * glm::vec3(0.0f, 1.0f, 0.0f);
    if (same_micro(eye, camera.eye_pos) && same_micro(dir, camera.dir) && same_micro(up, camera.up)) return false;
    camera.eye_pos = eye;
    camera.dir = dir;
    camera.up = up;
    camera.changed = true;
    return true;
}

}  // namespace tavik
