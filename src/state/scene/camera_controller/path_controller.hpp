#pragma once
// The path camera: moves a camera along a Bezier path by distance travelled,
// with an easing curve over the path, and turns it along the path, towards a
// point, or not at all.

#include <optional>

#include <glm/glm.hpp>

#include "helper/curve.hpp"
#include "helper/easing.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/camera_controller/camera_controller.hpp"

namespace tavik {

enum class PathSpace : std::uint8_t { World, Object };
enum class PathLoopMode : std::uint8_t { Once, Loop, PingPong };
enum class PathOrientation : std::uint8_t { PathDirection, LookAt, Keep };

struct PathControllerData {
    BezierPath path = BezierPath::circle({0.0f, 1.0f, 0.0f}, 5.0f);
    PathSpace space = PathSpace::World;
    PathLoopMode loop_mode = PathLoopMode::Loop;
    PathOrientation orientation = PathOrientation::PathDirection;
    Easing easing = Easing::None;
    float speed = 2.0f;  // path length units per second
    glm::vec3 look_at_pos{0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 offset{0.0f};
    bool playing = true;
    float progress = 0.0f;  // distance travelled along the path
    float direction = 1.0f;  // +1 or −1
};

namespace path_camera {

// One frame of the path camera at frame factor f (frame time × 60). Consumes
// `path_dirty`. `node_world` is the camera node's world matrix, used in
// Object space. Answers whether the camera was written.
bool step(PathControllerData& data, bool& path_dirty, const std::optional<glm::mat4>& node_world,
          CameraData& camera, float f);

}  // namespace path_camera

class PathController final : public CameraController {
public:
    static constexpr std::string_view tag = "PathController";

    const CameraControllerBase& base() const override { return header; }
    CameraControllerBase& base_mut() override { return header; }
    std::string_view tag_name() const override { return tag; }

    // In Object space the path follows the camera's node.
    bool update_camera(const NodeItem& node, Scene* scene, UpdateContext& context, CameraData& camera,
                       float frame_factor) override;

    CameraControllerBase header{true, "Path Controller", "\u27B0"};
    PathControllerData data;
    bool path_dirty = false;  // runtime: the path was edited, its table must be rebuilt
};

}  // namespace tavik
