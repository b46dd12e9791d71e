/*
 * Lets a click in edit mode select a scene node. The cursor becomes a ray through the camera whose
 * viewport shows it, the nearest hit over the active, loaded scenes wins, and the result is stored
 * as a scene id with a node. Because scenes can change after the click, picked looks both up again
 * on each call.
 */
#include "inspector/edit_selection.hpp"

#include <glm/geometric.hpp>

#include "helper/console_log.hpp"
#include "state/scene/scene_controller/scene_controller.hpp"
#include "state/state.hpp"

namespace tavik::inspector {

std::optional<Ray> cursor_ray(const CameraData& camera, glm::vec2 position) {
    // A zero inverse projection or resolution means the camera is not set up, and unprojecting
    // would give no usable point.
    if (camera.projection_inverse == glm::mat4(0.0f) || camera.resolution_width == 0 || camera.resolution_height == 0)
        return std::nullopt;
    const glm::vec3 near_point = camera::unproject(camera, position);
    if (camera.projection_type == CameraProjectionType::Orthogonal) {
        const float length = glm::length(camera.dir);
        // Written as a negated comparison so that a NaN length is refused along with zero.
        if (!(length > 0.0f)) return std::nullopt;
        return Ray{near_point, camera.dir / length};
    }
    // In perspective the rays spread from the eye, so the direction runs from there through the
    // unprojected point.
    const glm::vec3 along = near_point - camera.eye_pos;
    const float length = glm::length(along);
    if (!(length > 0.0f)) return std::nullopt;
    return Ray{camera.eye_pos, along / length};
}

namespace {

constexpr std::string_view log_target = "tavik::inspector::edit_selection";

// The camera as the renderer sets it up for a target of the window's size.
CameraData camera_for_window(const CameraData& stored, std::uint32_t width, std::uint32_t height) {
    // Works on a copy, so picking leaves the scene's stored camera as it is.
    CameraData data = stored;
    if (data.resolution_width == 0 || data.resolution_height == 0)
        camera::set_viewport_and_resolution(data, data.viewport, width, height);
    else
        camera::update_projection(data);
    return data;
}

// The node a scene controller drives that holds `hit` (the car whose body was
// clicked), else `hit` itself: the controller's panels are what such a click is after.
NodeItem controlled_holder(const Scene& scene, const NodeItem& hit) {
    // Walks from the hit towards the root, so the closest driven node wins when several ancestors
    // have controllers.
    for (NodeItem node = hit; node; node = node.read()->parent_node())
        for (const auto& controller : scene.controllers)
            if (controller->bound_node().same(node)) return node;
    return hit;
}

}  // namespace

void EditSelection::pick_on_click(State& state, std::uint32_t window_width, std::uint32_t window_height) {
    if (!state.edit_mode) return;
    input::Mouse& mouse = state.frame_context.input.mouse;
    if (!mouse.position) return;
    // The button is polled only in edit mode with a known cursor position.
    if (mouse.button(input::MouseButton::Left).poll_trigger(true, false) == input::PressTrigger::None) return;
    pick_at(state, *mouse.position, window_width, window_height);
}

void EditSelection::pick_at(State& state, glm::vec2 position, std::uint32_t window_width,
                            std::uint32_t window_height) {
    std::optional<PickHit> nearest;
    std::uint32_t nearest_scene = 0;
    for (const auto& scene : state.scenes) {
        if (!scene->active || scene->load_state != Scene::Loaded) continue;
        for (const Camera& camera : scene->cameras) {
            if (!camera.enabled) continue;
            const CameraData view = camera_for_window(camera.data, window_width, window_height);
            if (!camera::viewport_contains(view, position)) continue;
            const std::optional<Ray> ray = cursor_ray(view, position);
            if (!ray) continue;
            std::optional<PickHit> hit = scene->pick_first_node_at(*ray, nullptr);
            // Distances are compared across scenes, and on a tie the earlier scene keeps the pick.
            if (hit && (!nearest || hit->distance < nearest->distance)) {
                nearest = std::move(hit);
                nearest_scene = scene->id;
            }
            // Reached even when the ray hit nothing, so a later camera covering the same spot is
            // not tried.
            break;  // the first camera showing the spot is the view clicked
        }
    }
    if (nearest) {
        select(nearest_scene, controlled_holder(*state.find_scene(nearest_scene), nearest->node));
        log_info(log_target, "edit mode: picked '{}'", node_.read()->name);
    } else {
        clear();
        log_info(log_target, "edit mode: nothing picked");
    }
}

void EditSelection::select(std::uint32_t scene_id, NodeItem node) {
    scene_id_ = scene_id;
    node_ = std::move(node);
}

void EditSelection::clear() { select(0, {}); }

std::optional<EditSelection::Picked> EditSelection::picked(State& state) const {
    if (!node_) return std::nullopt;
    Scene* scene = state.find_scene(scene_id_);
    const std::uint32_t node_id = node_.read()->id;
    // A selection whose scene or node is gone reads as none, though the members stay set.
    if (scene == nullptr || !scene->find_node_by_id(node_id)) return std::nullopt;
    return Picked{scene, node_};
}

}  // namespace tavik::inspector
