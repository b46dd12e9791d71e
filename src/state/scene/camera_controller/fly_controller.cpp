/*
 * Registers the fly camera as a controller kind and turns a frame's input into a new view
 * direction and eye position. update_camera applies the turn to camera.dir first and builds the
 * move afterwards, so the move follows the direction just turned to. With collision on and a scene
 * given, keep_distance sends a ray along the move and may shorten, cancel or reverse it. Heading
 * and pitch are not stored between calls: they are read back from camera.dir whenever there is a
 * turn.
 */
#include "state/scene/camera_controller/fly_controller.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "state/scene/camera_controller/camera_controller_panels.hpp"
#include "state/scene/camera_controller/camera_controller_registry.hpp"
#include "state/scene/camera_controller/camera_input.hpp"
#include "state/scene/camera_controller/free_camera_json.hpp"
#include "state/scene/scene.hpp"

namespace tavik {
namespace {

constexpr CameraControllerKind kind{
    .tag_name = FlyController::tag,
    .make = [] { return std::unique_ptr<CameraController>(std::make_unique<FlyController>()); },
    .menu = MenuSlot{.label = "Fly Controller", .position = 10},
    .read = &camera_controller_json::read_fly_controller,
    .write = &write_as<CameraController, FlyController, &camera_controller_json::write_fly_controller>,
    .panel = &inspector::fly_controller_panel,
};
// Runs during static initialisation. The kind is constexpr and so already complete by then,
// whatever order the source files are initialised in.
const CameraControllerKindRegistrar registrar{kind};

constexpr float tiny = 1e-6f;
// About 89.4 degrees up and 84.3 degrees down. Short of the vertical, cos(pitch) stays above zero,
// so x and z of the direction still carry the heading that the next turn reads back with atan2.
constexpr float pitch_up_limit = 1.5607964f;     // π/2 − 0.01
constexpr float pitch_down_limit = -1.4707963f;  // −(π/2 − 0.1)

bool any_beyond(const glm::vec3& v) { return std::abs(v.x) >= tiny || std::abs(v.y) >= tiny || std::abs(v.z) >= tiny; }

glm::vec2 turn_amount(const FlyController& fly, const input::InputState& input, const CameraData& camera) {
    glm::vec2 turn(0.0f);
    if (fly.mouse_movement) {
        const input::Mouse& mouse = input.mouse;
        // A captured pointer turns the view without a button. A free one needs a held button and a
        // position inside the camera's viewport, so plain cursor travel does not turn it.
        if (!mouse.pointer_free) {
            turn = mouse.raw_motion * fly.mouse_sensitivity;
        } else if (mouse.any_button_held() && mouse.position && camera::viewport_contains(camera, *mouse.position)) {
            turn = camera_input::cursor_movement(mouse) * fly.mouse_sensitivity;
        }
    }
    if (fly.gamepad_movement) {
        for (const auto& [id, pad] : input.gamepads) {
            // Assigned, not added: a deflected stick axis replaces the mouse's turn on that axis,
            // and with several pads the last deflected one counts.
            if (auto x = camera_input::deflection(pad, input::GamepadAxis::RightStickX)) turn.x = *x * fly.gamepad_sensitivity;
            if (auto y = camera_input::deflection(pad, input::GamepadAxis::RightStickY)) turn.y = *y * fly.gamepad_sensitivity;
        }
    }
    return turn;
}

// Backs away from what is nearer than the collision distance, and stops a
// longer move at that distance: a fast move must not pass through a thin wall.
glm::vec3 keep_distance(const FlyController& fly, Scene& scene, const CameraData& camera, const glm::vec3& move) {
    const float length = glm::length(move);
    // Divides by the length, so the move must not be zero; update_camera calls this only after
    // any_beyond.
    const glm::vec3 direction = move / length;
    const auto hit = scene.pick_first_node_at(Ray{camera.eye_pos, direction}, nullptr);
    if (!hit) return move;
    const float t = hit->distance;
    // With a collision distance of 0.5 and a hit at 0.3, the result is a step of 0.2 against the
    // move. A hit at 0.55 leaves 0.05 free, which cuts a move of 0.1 to 0.05.
    if (fly.collision_distance > t) return -(fly.collision_distance - t) * direction;
    if (std::trunc(fly.collision_distance * 1e6f) == std::trunc(t * 1e6f)) return glm::vec3(0.0f);
    const float free_distance = t - fly.collision_distance;
    return length > free_distance ? direction * free_distance : move;
}

}  // namespace

FlyController::FlyController(bool collision, glm::vec2 mouse_sensitivity, float move_speed, float move_speed_shift,
                             bool viewport_only)
    : viewport_only(viewport_only),
      collision(collision),
      move_speed(move_speed),
      move_speed_shift(move_speed_shift),
      mouse_sensitivity(mouse_sensitivity) {}

bool FlyController::update_camera(const NodeItem&, Scene* scene, UpdateContext& context, CameraData& camera,
                                  float frame_factor) {
    static const input::InputState no_input;
    const input::InputState& input = context.input ? *context.input : no_input;
    if (viewport_only) {
        // Without a test position, or with one outside the viewport, the keyboard and gamepads are
        // ignored as well.
        const auto at = camera_input::viewport_test_position(input.mouse);
        if (!at || !camera::viewport_contains(camera, *at)) return false;
    }
    bool changed = false;

    const glm::vec2 turn = turn_amount(*this, input, camera);
    if (std::abs(turn.x) >= tiny || std::abs(turn.y) >= tiny) {
        changed = true;
        const glm::vec3 d = glm::normalize(camera.dir);
        const float pitch = std::clamp(std::asin(d.y) + turn.y, pitch_down_limit, pitch_up_limit);
        // The inverse of the formula below: x and z are the sine and cosine of the yaw, both
        // scaled by cos(pitch), which atan2 cancels. A direction of (0, 0, 1) has yaw 0, and a
        // turn.x of 0.1 makes it -0.1.
        const float yaw = std::atan2(d.x, d.z) - turn.x;
        camera.dir = glm::vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
        camera.changed = true;
    }

    camera_input::MoveKeys keys;
    float rise = 0.0f;
    if (keyboard_movement && camera_input::keyboard_gate_open(input.keyboard)) {
        camera_input::read_move_keys(input.keyboard, keys);
        if (camera_input::held(input.keyboard, input::Key::Space)) rise = 1.0f;
        // Tested after Space, so C wins when both are held; a gamepad button below overrides
        // either.
        if (camera_input::held(input.keyboard, input::Key::C)) rise = -1.0f;
    }
    if (gamepad_movement) {
        for (const auto& [id, pad] : input.gamepads) {
            if (camera_input::held(pad, input::GamepadButton::South)) rise = 1.0f;
            if (camera_input::held(pad, input::GamepadButton::East)) rise = -1.0f;
            camera_input::read_pad_moves(pad, keys);
        }
    }

    glm::vec3 move(0.0f);
    if (std::abs(keys.forward) >= tiny || std::abs(keys.left) >= tiny || std::abs(rise) >= tiny) {
        const float speed = frame_factor * (keys.fast ? move_speed_shift : move_speed);
        const glm::vec3 d = glm::normalize(camera.dir);
        const glm::vec3 u = glm::normalize(camera.up);
        // The sum is not normalised: forward and left of 1 each at a speed of 0.1 give a move
        // about 0.14 long with a level view. The cross product also shrinks as the view nears the
        // up axis, which slows sideways movement.
        move = speed * (keys.forward * d + keys.left * glm::cross(u, d) + rise * u);
    }
    if (collision && scene && any_beyond(move)) move = keep_distance(*this, *scene, camera, move);
    // Tested again because keep_distance may have returned zero; the camera is then not marked as
    // changed.
    if (any_beyond(move)) {
        camera.eye_pos += move;
        camera.changed = true;
        changed = true;
    }
    return changed;
}

void add_default_fly_controller(Camera& camera, bool collision, glm::vec2 mouse_sensitivity, float move_speed,
                                float move_speed_shift, bool viewport_only) {
    // The movement switches, the collision distance and the gamepad sensitivity keep their member
    // defaults.
    camera.controller =
        std::make_unique<FlyController>(collision, mouse_sensitivity, move_speed, move_speed_shift, viewport_only);
}

}  // namespace tavik
