/*
 * Registers the orbit camera and computes its pose from yaw, pitch and radius around a pivot. An
 * update first lets the mouse change the stored angles, offset and radius, then finds the pivot,
 * smooths its motion and pulls it in front of blocking geometry. It writes the pose next, and
 * finally may shorten the radius where something stands behind the pivot. That order matters,
 * because the last ray uses the direction just written. Changes are gathered in a local flag and
 * in the data's dirty mark; without either the pose is left alone.
 */
#include "state/scene/camera_controller/target_rotation_controller.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "input/clock.hpp"
#include "state/scene/camera_controller/camera_controller_panels.hpp"
#include "state/scene/camera_controller/camera_controller_registry.hpp"
#include "state/scene/camera_controller/camera_input.hpp"
#include "state/scene/camera_controller/target_rotation_controller_json.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"

namespace tavik {
namespace {

constexpr CameraControllerKind kind{
    .tag_name = TargetRotationController::tag,
    .make = [] { return std::unique_ptr<CameraController>(std::make_unique<TargetRotationController>()); },
    .menu = MenuSlot{.label = "Target Rotation Controller", .position = 30},
    .read = &camera_controller_json::read_target_rotation_controller,
    .write = &write_as<CameraController, TargetRotationController,
                       &camera_controller_json::write_target_rotation_controller>,
    .panel = &inspector::target_rotation_controller_panel,
};
const CameraControllerKindRegistrar registrar{kind};

constexpr float two_pi = 6.2831855f;
// Stopping short of straight up or down keeps the cosine of the pitch above zero, so yaw still
// moves the eye.
constexpr float beta_limit = 1.5607964f;  // π/2 − 0.01
constexpr float tiny = 1e-6f;

bool moved(const glm::vec2& d) { return std::abs(d.x) >= tiny || std::abs(d.y) >= tiny; }

// How head-on a hit is: never below 0.15, so grazing hits keep a sane gap.
float incidence(const PickHit& hit, const glm::vec3& direction) {
    if (!hit.normal) return 1.0f;
    return std::max(std::abs(glm::dot(direction, *hit.normal)), 0.15f);
}

const input::InputState& input_of(const UpdateContext& context) {
    // Stands in when the context has no input; being static, it outlives the returned reference.
    static const input::InputState none;
    return context.input ? *context.input : none;
}

}  // namespace

namespace orbit_camera {

// Keeps a yaw that turns for hours small enough for float precision: 7 becomes about 0.717.
float wrap_angle(float angle) { return std::fmod(angle, two_pi); }

// The rays start at or near the target, so its own geometry has to be left out, or it would pull
// the camera in.
bool may_block_view(const NodeItem& candidate, const NodeItem& target) {
    auto node = candidate.read();
    return !node->has_id_in_ancestry(target) && node->has_camera_collision_in_hierarchy();
}

}  // namespace orbit_camera

glm::vec3 TargetRotationController::pivot(const NodeItem& node) const {
    if (!node) return data.offset;
    auto n = node.read();
    glm::vec3 target(n->world_transform()[3]);
    if (use_bbox_center) {
        const auto box = n->world_bounding_box(false, 0, true, bounds_filter.get());
        target = box ? (box->min + box->max) * 0.5f : glm::vec3(0.0f);
    }
    return target + data.offset;
}

void TargetRotationController::apply_mouse(const input::Mouse& mouse, const CameraData& camera, float frame_factor,
                                           bool& changed) {
    const std::uint64_t now = input::now_millis();
    // A captured pointer has no cursor travel to measure, so its raw motion is used; below, it
    // also orbits without a button.
    const glm::vec2 d = mouse.pointer_free ? camera_input::cursor_movement(mouse) : mouse.raw_motion;

    if (camera_input::held(mouse, input::MouseButton::Right) && moved(d)) {
        const glm::vec3 right(camera.view_inverse[0]);
        const glm::vec3 up(camera.view_inverse[1]);
        // The first two columns of the inverse view are the camera's right and up axes in the
        // world. Subtracting moves the pivot against the drag: 100 units to the right shift it
        // 0.15 m left at the default sensitivity.
        data.offset -= right * (d.x * mouse_sensitivity.x) + up * (d.y * mouse_sensitivity.y);
        data.dirty = true;
        last_interaction_ms = now;
        changed = true;
    }
    if ((!mouse.pointer_free || camera_input::held(mouse, input::MouseButton::Left)) && moved(d)) {
        data.alpha = orbit_camera::wrap_angle(data.alpha - d.x * mouse_sensitivity.x);
        data.beta = std::clamp(data.beta - d.y * mouse_sensitivity.y, -beta_limit, beta_limit);
        data.dirty = true;
        last_interaction_ms = now;
        changed = true;
    }
    // This turn does not refresh the interaction time, which would stop it again at once. It
    // reports through the dirty mark, which the update picks up later in the same call.
    if (!mouse.any_button_held() && auto_rotate && now > last_interaction_ms + auto_rotate_timeout) {
        data.alpha = orbit_camera::wrap_angle(data.alpha + *auto_rotate * frame_factor);
        data.dirty = true;
    }
    const float wheel = mouse.wheel.y;
    if (std::abs(wheel) >= tiny) {
        const float lo = std::max(min_radius, 0.0f);
        // Raising the upper bound to the lower one keeps std::clamp defined when the limits are
        // swapped: 5 and 2 give 5 for both.
        const float hi = std::max(max_radius, lo);
        // Zooming starts from the wanted radius, not from the one a wall enforces: held at 1.2
        // while 3 is wanted, one wheel line gives 2.8. The collision step stores it again if the
        // view is still blocked.
        data.radius = std::clamp(desired_radius.value_or(data.radius) - wheel * mouse_wheel_sensitivity, lo, hi);
        data.dirty = true;
        last_interaction_ms = now;
        desired_radius.reset();
        changed = true;
    }
}

glm::vec3 TargetRotationController::follow(const glm::vec3& target, float frame_factor, bool& changed) {
    // Without an earlier pivot, or with the eye practically at the pivot, there is nothing to
    // trail.
    if (std::abs(data.radius) < tiny || !smoothed_pivot) return target;
    const glm::vec3 s = *smoothed_pivot;
    const float dt = frame_factor / 60.0f;
    // The exponential makes the smoothing independent of the frame rate. With 0.1 s and a frame of
    // 1/60 s, about 15% of the gap closes.
    const float kh = follow_smoothing > 0.0f ? 1.0f - std::exp(-dt / follow_smoothing) : 1.0f;
    const float kv = follow_smoothing_vertical > 0.0f ? 1.0f - std::exp(-dt / follow_smoothing_vertical) : 1.0f;
    glm::vec3 n{s.x + (target.x - s.x) * kh, s.y + (target.y - s.y) * kv, s.z + (target.z - s.z) * kh};
    // Limits how far the pivot may hang below a rising target: 0.1 m at radius 1, and 0.2 m from
    // radius 2 up.
    n.y = std::fmax(n.y, target.y - std::min(0.1f * data.radius, 0.2f));
    // Asks for another pose while the pivot lags, even if the node has stopped moving; within half
    // a millimetre it snaps to the target.
    if (glm::length(n - target) > 0.0005f) {
        changed = true;
        return n;
    }
    return target;
}

glm::vec3 TargetRotationController::lateral_shift() const {
    // The sideways shift fades out as the eye nears the pivot: full from radius 2, half at 1, none
    // at 0.
    const float fade = std::clamp(0.5f * data.radius, 0.0f, 1.0f);
    return glm::vec3(std::cos(data.alpha), 0.0f, -std::sin(data.alpha)) * lateral_offset * fade;
}

void TargetRotationController::write_pose(const glm::vec3& pivot, CameraData& camera) {
    const float ca = std::cos(data.alpha), sa = std::sin(data.alpha);
    const float cb = std::cos(data.beta), sb = std::sin(data.beta);
    // Unit vector from the shifted pivot to the eye. Yaw 0 and pitch 0 give (0, 0, 1), so at
    // radius 3 the eye sits 3 m along +Z and looks along −Z.
    const glm::vec3 u = glm::normalize(glm::vec3(sa * cb, sb, ca * cb));
    camera.eye_pos = pivot + lateral_shift() + u * data.radius;
    camera.dir = -u;
    camera.changed = true;
    first_update = false;
}

bool TargetRotationController::zoom_for_collision(const NodeItem& node, Scene& scene, const glm::vec3& pivot,
                                                  CameraData& camera, float frame_factor) {
    const float wanted = desired_radius.value_or(data.radius);
    const glm::vec3 back = -camera.dir / glm::length(camera.dir);
    const auto hit = scene.pick_first_node_at(
        Ray{pivot + lateral_shift(), back},
        [&](const NodeItem& candidate, std::optional<std::uint32_t>) { return orbit_camera::may_block_view(candidate, node); });

    float goal = wanted;
    const bool blocked = hit && hit->distance < wanted;
    if (blocked) {
        goal = std::max(hit->distance - collision_check_offset / incidence(*hit, back), collision_check_offset);
        // Remembers the radius from before the wall once; on later frames the wanted value already
        // comes from here.
        if (!desired_radius) desired_radius = wanted;
    }
    float next = goal;
    // Coming closer happens at once, since the eye would otherwise stay behind the wall. Going
    // back out is eased: from 1.9 towards 3 at the default speed, one frame reaches 1.955.
    if (data.radius <= goal) {
        const float k = std::min(frame_factor * collision_zoom_speed, 1.0f);
        next = data.radius + (goal - data.radius) * k;
        // Easing alone would approach the goal without reliably reaching it, and the exact
        // comparison below needs it reached to forget the wanted radius.
        if (std::abs(goal - next) < 0.05f) next = goal;
    }
    bool wrote = false;
    if (next != data.radius) {
        data.radius = next;
        data.dirty = true;
        write_pose(pivot, camera);
        wrote = true;
    }
    if (!blocked && next == wanted) desired_radius.reset();
    return wrote;
}

bool TargetRotationController::update_camera(const NodeItem& node, Scene* scene, UpdateContext& context,
                                             CameraData& camera, float frame_factor) {
    bool changed = node && node.read()->has_pending_changes();
    apply_mouse(input_of(context).mouse, camera, frame_factor, changed);
    if (first_update) smoothed_pivot.reset();

    const glm::vec3 target_pivot = pivot(node);
    glm::vec3 next = follow(target_pivot, frame_factor, changed);
    // Stored before the collision push, so a wall does not disturb the smoothing.
    smoothed_pivot = next;

    const bool collisions = collision_check && node && scene;
    bool pushed = false;
    if (collisions) {
        const glm::vec3 target = target_pivot - data.offset;
        // The ray starts at the target raised by a positive vertical offset. With a rigid follow
        // and a purely upward offset, that is the pivot itself, and the length test skips the
        // pick.
        const glm::vec3 origin = target + glm::vec3(0.0f, std::max(data.offset.y, 0.0f), 0.0f);
        const glm::vec3 span = next - origin;
        const float length = glm::length(span);
        if (length >= 0.001f) {
            const glm::vec3 direction = span / length;
            const auto hit = scene->pick_first_node_at(
                Ray{origin, direction}, [&](const NodeItem& candidate, std::optional<std::uint32_t>) {
                    return orbit_camera::may_block_view(candidate, node);
                });
            if (hit && hit->distance < length) {
                next = origin + direction * std::max(hit->distance - collision_check_offset / incidence(*hit, direction), 0.0f);
                pushed = true;
                changed = true;
            }
        }
    }
    // When the push ends the pivot jumps back, which needs a new pose even if nothing else
    // changed.
    if (pivot_pushed && !pushed) changed = true;
    pivot_pushed = pushed;
    if (first_update || data.dirty) changed = true;
    // Cleared before the collision step, which may set it again to request a pose in the next
    // update.
    data.dirty = false;

    bool wrote = false;
    if (changed) {
        write_pose(next, camera);
        wrote = true;
    }
    // A remembered radius keeps this running in a still scene, so the camera can ease back out.
    // The call stands left of || so that an earlier write does not skip it.
    if (collisions && (changed || desired_radius)) wrote = zoom_for_collision(node, *scene, next, camera, frame_factor) || wrote;
    return wrote;
}

}  // namespace tavik
