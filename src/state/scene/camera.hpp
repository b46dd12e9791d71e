#pragma once
// Scene cameras: where a camera sits on the window, how it projects, where the
// viewer looks and where the listener's ears are. CameraData keeps the stored
// fields and the derived matrices and planes that update_projection rebuilds.
//
// Conventions: right-handed world, the view looks down −z, clip depth runs
// from −1 (near) to +1 (far). Window positions for project, unproject and the
// viewport test are pixels with y growing upwards from the window's bottom.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "helper/option_or_id.hpp"
#include "state/scene/components/component.hpp"
#include "state/common/tag_data.hpp"

namespace tavik {

enum class CameraProjectionType : std::uint8_t { Perspective, Orthogonal };

// Fractions of the resolution; (0, 0) is the window's bottom-left corner.
struct CameraViewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;

    bool operator==(const CameraViewport&) const = default;
};

struct CameraData {
    CameraViewport viewport;
    float resolution_aspect_ratio = 1.0f;  // written with the resolution, not read by the projection
    std::uint32_t resolution_width = 0;
    std::uint32_t resolution_height = 0;
    float fovy = 1.5707964f;  // radians
    glm::vec3 eye_pos{0.0f};
    glm::vec3 left_ear_pos{-1.0f, 0.0f, 0.0f};   // view space, or node space with the flag below
    glm::vec3 right_ear_pos{1.0f, 0.0f, 0.0f};
    bool use_target_node_for_ears = true;
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 dir{0.0f, 0.0f, -1.0f};
    // Orthographic box: only its height and its centre are used.
    float left = -1.0f;
    float right = 1.0f;
    float top = 1.0f;
    float bottom = -1.0f;
    float clipping_near = 0.1f;
    float clipping_far = 1000.0f;
    CameraProjectionType projection_type = CameraProjectionType::Perspective;
    std::uint32_t culling_mask = 0xFFFFFFFFu;

    // Derived by camera::update_projection, never stored; zero until the first update.
    glm::mat4 projection{0.0f};
    glm::mat4 projection_inverse{0.0f};
    glm::mat4 view{0.0f};
    glm::mat4 view_inverse{0.0f};
    std::array<glm::vec4, 6> frustum_planes{};  // left, right, bottom, top, near, far
    bool changed = false;  // the renderer reads and clears it
    // Why the last update kept the previous matrices, once told; empty while they rebuild.
    std::string broken_told;
};

namespace camera {

// Rebuilds every derived field and sets `changed`. Data that breaks a limit of
// the projection (near equal to far, a zero-height orthographic box, a field
// of view without a finite non-zero tangent, a singular matrix) is logged (once
// until the data mends or breaks another way) and the previous matrices stay;
// answers whether the matrices were rebuilt.
bool update_projection(CameraData& data);

// Sets eye and direction and rebuilds the matrices.
void set_eye_and_dir(CameraData& data, const glm::vec3& eye, const glm::vec3& dir);
// Stores viewport and resolution, the aspect ratio of the resolution, and rebuilds.
void set_viewport_and_resolution(CameraData& data, const CameraViewport& viewport, std::uint32_t width,
                                 std::uint32_t height);

// World point to window pixels; none for a point at or behind a perspective
// eye, before an orthographic near plane, or with a vanishing w.
std::optional<glm::vec2> project(const CameraData& data, const glm::vec3& point);
// Window pixels (the pixel's centre) to the world point at clip depth 0.
glm::vec3 unproject(const CameraData& data, const glm::vec2& position);
// The left and bottom edges belong to the viewport, the right and top do not.
bool viewport_contains(const CameraData& data, const glm::vec2& position);

// World positions of the left and right ear: placed by the node's world matrix
// when `use_target_node_for_ears` is set and a node is given, else by the view.
std::array<glm::vec3, 2> ear_positions(const CameraData& data, const std::optional<glm::mat4>& node_world);

// The right-handed look-at view; when `up` is parallel to `dir` another world
// axis serves as up, so the matrix stays finite.
glm::mat4 look_at_view(const glm::vec3& eye, const glm::vec3& dir, const glm::vec3& up);

}  // namespace camera

class CameraController;
struct Scene;

// A scene's camera: its data, an optional controller run once per frame, and
// the node it belongs to.
struct Camera {
    std::uint32_t id = 0;  // runtime, from the camera id counter
    std::string uuid;
    std::string name;
    bool enabled = true;
    CameraData data;
    Tags tags;
    std::unique_ptr<CameraController> controller;
    RefOrValue<NodeItem> node;

    // Fresh id and uuid, enabled, the default data, no node, no controller.
    explicit Camera(std::string name);
    ~Camera();
    Camera(Camera&&) noexcept;
    Camera& operator=(Camera&&) noexcept;

    void update_projection() { camera::update_projection(data); }
    void set_eye_and_dir(const glm::vec3& eye, const glm::vec3& dir) { camera::set_eye_and_dir(data, eye, dir); }
    void set_viewport_and_resolution(const CameraViewport& viewport, std::uint32_t width, std::uint32_t height) {
        camera::set_viewport_and_resolution(data, viewport, width, height);
    }
    std::optional<glm::vec2> project_point(const glm::vec3& point) const { return camera::project(data, point); }
    bool viewport_contains(const glm::vec2& position) const { return camera::viewport_contains(data, position); }
    // The ears by the camera's node (when the data asks for it and the node is there) or by the view.
    std::array<glm::vec3, 2> ear_positions() const;

    // Lends the controller out for one frame when the camera may be controlled
    // now; answers whether it changed the camera (then the projection is rebuilt).
    bool update_controller(const Tags& scene_tags, Scene* scene, UpdateContext& context, float frame_factor,
                           std::uint8_t run_mode);
};

// Disabled cameras never; in a scene with an internal tag every enabled one;
// an enabled camera with an internal tag outside run mode 3; others only in 3.
bool camera_may_control(const Tags& scene_tags, const Camera& camera, std::uint8_t run_mode);

}  // namespace tavik
