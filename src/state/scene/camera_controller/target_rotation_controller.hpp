#pragma once
// The orbit camera: circles a pivot that follows the camera's node, turned by
// yaw and pitch at a radius. The mouse orbits, pans and zooms; the camera may
// turn by itself after a pause, trail a moving target, sit beside it and come
// closer when scene geometry blocks the view.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "input/mouse.hpp"
#include "state/scene/camera_controller/camera_controller.hpp"
#include "state/scene/node.hpp"

namespace tavik {

struct TargetRotationControllerData {
    glm::vec3 offset{0.0f};       // added to the target point, world axes
    float radius = 3.0f;          // metres
    float alpha = 0.0f;           // yaw; 0 puts the camera on the +Z side
    float beta = 0.3926991f;      // pitch (π/8); positive is above the pivot
    bool dirty = false;           // runtime: a new pose is wanted
};

class TargetRotationController final : public CameraController {
public:
    static constexpr std::string_view tag = "TargetRotationController";

    const CameraControllerBase& base() const override { return header; }
    CameraControllerBase& base_mut() override { return header; }
    std::string_view tag_name() const override { return tag; }

    // The node is the orbit's target.
    bool update_camera(const NodeItem& node, Scene* scene, UpdateContext& context, CameraData& camera,
                       float frame_factor) override;

    // The target point (the centre of the node's world bounds when asked and
    // present, the origin for empty bounds, else the node's origin) plus the
    // offset; without a node the offset alone.
    glm::vec3 pivot(const NodeItem& node) const;

    CameraControllerBase header{true, "Target Rotation Controller", "\u27F2"};
    TargetRotationControllerData data;
    glm::vec2 mouse_sensitivity{0.0015f, 0.0015f};  // radians (and pan metres) per unit of movement
    float mouse_wheel_sensitivity = 0.2f;           // metres of radius per wheel line
    std::optional<float> auto_rotate;               // radians per frame at 60 fps; none: off
    std::uint64_t auto_rotate_timeout = 2000;       // milliseconds without mouse use
    bool use_bbox_center = true;
    // Handed to the node's bounding-box query unchanged (the character's skips what its joints hold).
    std::shared_ptr<const NodeFilter> bounds_filter;
    bool collision_check = false;
    float collision_check_offset = 0.1f;  // metres kept from a hit surface
    float collision_zoom_speed = 0.05f;   // share of the way back out per frame at 60 fps
    float lateral_offset = 0.0f;          // metres along the camera's right axis
    float min_radius = 0.0f;
    float max_radius = 1000.0f;
    float follow_smoothing = 0.0f;           // seconds; 0 = rigid
    float follow_smoothing_vertical = 0.0f;  // seconds; 0 = rigid

    // Runtime, never stored.
    std::optional<float> desired_radius;  // what the user wants while a wall holds the camera closer
    std::optional<glm::vec3> smoothed_pivot;
    std::uint64_t last_interaction_ms = 0;
    bool first_update = true;
    bool pivot_pushed = false;

private:
    void apply_mouse(const input::Mouse& mouse, const CameraData& camera, float frame_factor, bool& changed);
    glm::vec3 follow(const glm::vec3& target, float frame_factor, bool& changed);
    glm::vec3 lateral_shift() const;
    void write_pose(const glm::vec3& pivot, CameraData& camera);
    bool zoom_for_collision(const NodeItem& node, Scene& scene, const glm::vec3& pivot, CameraData& camera,
                            float frame_factor);
};

namespace orbit_camera {

// The remainder of `angle` by 2π with the sign of `angle`.
float wrap_angle(float angle);
// The ray pick's filter of the orbit: neither the target nor below it, and
// camera collision on up the whole hierarchy.
bool may_block_view(const NodeItem& candidate, const NodeItem& target);

}  // namespace orbit_camera

}  // namespace tavik
