/*
 * Registers the pan camera as a controller kind and moves the eye across the view plane without
 * turning it. update_camera gathers the input and then applies a middle-button drag, the key and
 * gamepad movement, and the zoom, in that order. The zoom resizes the orthographic box instead of
 * moving along the view, so it has no effect under another projection. Each step reports
 * separately whether it changed the camera.
 */
#include "state/scene/camera_controller/pan_controller.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "helper/console_log.hpp"
#include "state/scene/camera_controller/camera_controller_panels.hpp"
#include "state/scene/camera_controller/camera_controller_registry.hpp"
#include "state/scene/camera_controller/camera_input.hpp"
#include "state/scene/camera_controller/free_camera_json.hpp"

namespace tavik {
namespace {

constexpr CameraControllerKind kind{
    .tag_name = PanController::tag,
    .make = [] { return std::unique_ptr<CameraController>(std::make_unique<PanController>()); },
    .menu = MenuSlot{.label = "Pan Controller", .position = 20},
    .read = &camera_controller_json::read_pan_controller,
    .write = &write_as<CameraController, PanController, &camera_controller_json::write_pan_controller>,
    .panel = &inspector::pan_controller_panel,
};
const CameraControllerKindRegistrar registrar{kind};

constexpr const char* log_target = "tavik::state::scene::camera_controller::pan_controller";
constexpr float tiny = 1e-6f;
constexpr float min_half_height = 0.0005f;

bool any_beyond(const glm::vec3& v) { return std::abs(v.x) >= tiny || std::abs(v.y) >= tiny || std::abs(v.z) >= tiny; }

// The half height's zoom limit: the larger of half the maximum extent and the
// current half height.
float half_height_limit(const PanController& pan, float half_height) {
    if (std::isnan(half_height)) return pan.ortho_max_extent / 2.0f;
    // With a maximum extent of 10 the limit is 5. A box whose half height is already 8 gets 8
    // instead: it does not jump to 5, but it can only shrink, and after shrinking to 7 its limit
    // is 7.
    return std::max(pan.ortho_max_extent / 2.0f, half_height);
}

// Zooms the orthographic box around its centre by z; with the cursor over the
// viewport, the world point under it stays under it.
bool zoom(const PanController& pan, const input::Mouse& mouse, CameraData& camera, float z, float frame_factor) {
    const float h = (camera.top - camera.bottom) / 2.0f;
    const float w = (camera.right - camera.left) / 2.0f;
    // The negated comparison also catches NaN. The height is the divisor of the zoom factor below.
    if (!(std::abs(h) > 0.0f)) {
        log_warning(log_target, "pan zoom skipped: the orthographic box has no height");
        return false;
    }
    // A maximum extent below the smallest half height (read from a file) leaves no room to zoom.
    const float limit = half_height_limit(pan, h);
    // std::clamp requires its lower bound not to exceed the upper one; the negated form also
    // rejects a NaN limit.
    if (!(limit >= min_half_height)) {
        log_warning(log_target, "pan zoom skipped: the zoom limit {} lies below the smallest half height {}", limit,
                    min_half_height);
        return false;
    }
    const float cx = (camera.left + camera.right) / 2.0f;
    const float cy = (camera.top + camera.bottom) / 2.0f;
    // A positive z zooms in by a fixed step, not a proportion. A half height of 5, z of 1, frame
    // factor of 1 and sensitivity of 0.1 give 4.9, so k is 0.98 and a half width of 8 becomes
    // 7.84.
    const float next = std::clamp(h - frame_factor * z * pan.mouse_wheel_sensitivity, min_half_height, limit);
    const float k = next / h;
    if (mouse.position) {
        // unproject takes a pixel's centre: half a pixel down and left lands on the viewport's own.
        const CameraViewport& v = camera.viewport;
        const glm::vec2 centre((v.x + v.width / 2.0f) * static_cast<float>(camera.resolution_width) - 0.5f,
                               (v.y + v.height / 2.0f) * static_cast<float>(camera.resolution_height) - 0.5f);
        const glm::vec3 under_cursor = camera::unproject(camera, *mouse.position);
        const glm::vec3 at_centre = camera::unproject(camera, centre);
        // Scaling by k would pull the point under the cursor to k times its distance from the
        // centre, so the eye makes up the rest: with k at 0.98, 0.02 of that distance. Both points
        // are taken before the box is resized, as they must belong to the old view.
        camera.eye_pos += (under_cursor - at_centre) * (1.0f - k);
    }
    camera.left = cx - w * k;
    camera.right = cx + w * k;
    camera.top = cy + next;
    camera.bottom = cy - next;
    camera.changed = true;
    return true;
}

}  // namespace

bool PanController::update_camera(const NodeItem&, Scene*, UpdateContext& context, CameraData& camera,
                                  float frame_factor) {
    static const input::InputState no_input;
    const input::InputState& input = context.input ? *context.input : no_input;
    const input::Mouse& mouse = input.mouse;
    if (viewport_only) {
        const auto at = camera_input::viewport_test_position(mouse);
        if (!at || !camera::viewport_contains(camera, *at)) return false;
    }
    float z = mouse_wheel_zoom ? mouse.wheel.y : 0.0f;
    camera_input::MoveKeys keys;
    if (keyboard_movement && camera_input::keyboard_gate_open(input.keyboard)) {
        camera_input::read_move_keys(input.keyboard, keys);
        // A key replaces the wheel's value, and C wins over Space. The triggers below override
        // both, the right one over the left, and a later pad over an earlier one.
        if (camera_input::held(input.keyboard, input::Key::Space)) z = -1.0f;
        if (camera_input::held(input.keyboard, input::Key::C)) z = 1.0f;
    }
    if (gamepad_movement) {
        for (const auto& [id, pad] : input.gamepads) {
            if (camera_input::held(pad, input::GamepadButton::LeftTrigger)) z = 1.0f;
            if (camera_input::held(pad, input::GamepadButton::RightTrigger)) z = -1.0f;
            camera_input::read_pad_moves(pad, keys);
        }
    }
    bool changed = false;

    const glm::vec2 drag = camera_input::cursor_movement(mouse);
    // The right button held as well suppresses the drag.
    if (camera_input::held(mouse, input::MouseButton::Middle) && !camera_input::held(mouse, input::MouseButton::Right) &&
        mouse.position && (std::abs(drag.x) >= tiny || std::abs(drag.y) >= tiny)) {
        // Back to window pixels (y up) for the earlier cursor position.
        const glm::vec2 before = *mouse.position - mouse.delta;
        // The eye moves against the cursor. In an orthographic view, if the cursor's world point
        // went from x = 3 to x = 5, the eye shifts by -2 and the grabbed point is under the cursor
        // again.
        camera.eye_pos -= camera::unproject(camera, *mouse.position) - camera::unproject(camera, before);
        camera.changed = true;
        changed = true;
    }

    if (std::abs(keys.left) >= tiny || std::abs(keys.forward) >= tiny || std::abs(z) >= tiny) {
        const float speed = frame_factor * (keys.fast ? move_speed_shift : move_speed);
        const glm::vec3 d = glm::normalize(camera.dir);
        const glm::vec3 u = glm::normalize(camera.up);
        // Forward input moves along the up axis, so the eye keeps its depth when up is
        // perpendicular to the view. A z on its own gives a zero move, which the test below drops.
        const glm::vec3 move = speed * (keys.left * glm::cross(u, d) + keys.forward * u);
        if (any_beyond(move)) {
            camera.eye_pos += move;
            camera.changed = true;
            changed = true;
        }
    }

    if (std::abs(z) >= tiny && camera.projection_type == CameraProjectionType::Orthogonal) {
        // zoom stands on the left of the || so that it runs even when a drag or a move has already
        // set changed.
        changed = zoom(*this, mouse, camera, z, frame_factor) || changed;
    }
    return changed;
}

}  // namespace tavik
