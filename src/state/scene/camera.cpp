/*
 * Derives a camera's matrices and frustum planes from its stored fields, answers position queries
 * with them, and decides when a controller may move the camera. The setters and a controller that
 * reports a change go through update_projection, which replaces the derived fields together and
 * only after its checks pass. The queries use the matrices as last built, so an eye, direction or
 * field of view written directly reaches them only after the next update.
 */
#include "state/scene/camera.hpp"

#include <algorithm>
#include <cmath>

#include "helper/console_log.hpp"
#include "helper/hash.hpp"
#include "helper/math.hpp"
#include "state/scene/camera_controller/camera_controller.hpp"
#include "state/common/id_manager.hpp"
#include "state/run_mode.hpp"
#include "state/scene/node.hpp"

namespace tavik::camera {
namespace {

constexpr const char* log_target = "tavik::state::scene::camera";

// The aspect of the viewport in pixels, not of the window: half the width of 1920x1080 gives 960 /
// 1080, about 0.89. The floor of one pixel keeps the ratio finite and non-zero while the
// resolution is still 0.
float viewport_aspect(const CameraData& d) {
    const float w = std::max(static_cast<float>(d.resolution_width) * d.viewport.width, 1.0f);
    const float h = std::max(static_cast<float>(d.resolution_height) * d.viewport.height, 1.0f);
    return w / h;
}

// The limits of the projection; answers the reason when the data breaks one.
const char* projection_limit_broken(const CameraData& d) {
    const float n = d.clipping_near, f = d.clipping_far;
    // The tolerance grows with the distances: around 1000 they must differ by more than about
    // 0.00012. Near greater than far passes, since only the gap between them is tested.
    if (!std::isfinite(n) || !std::isfinite(f) ||
        std::abs(f - n) <= 1.19e-7f * std::max(std::abs(f), std::abs(n)))
        return "near and far clipping distances are equal";
    if (d.projection_type == CameraProjectionType::Perspective) {
        // perspective divides by this tangent, so a field of view of 0 has to stop here.
        const float tangent = std::tan(d.fovy / 2.0f);
        if (!std::isfinite(tangent) || tangent == 0.0f) return "the field of view has no finite tangent";
    } else if (!std::isfinite(d.top - d.bottom) || d.top == d.bottom) {
        return "the orthographic box has no height";
    }
    return nullptr;
}

// The -1 in column 2, row 3 puts the distance in front of the eye into w. A point at the near
// distance n gets clip z = -n and w = n, so its depth is -1; one at the far distance gets +1.
glm::mat4 perspective(const CameraData& d, float aspect) {
    const float f = 1.0f / std::tan(d.fovy / 2.0f);
    const float n = d.clipping_near, far = d.clipping_far;
    glm::mat4 m(0.0f);  // m[column][row]
    m[0][0] = f / aspect;
    m[1][1] = f;
    m[2][2] = (far + n) / (n - far);
    m[3][2] = 2.0f * far * n / (n - far);
    m[2][3] = -1.0f;
    return m;
}

// The horizontal extent follows the aspect ratio; left and right only place the centre.
glm::mat4 orthographic(const CameraData& d, float aspect) {
    // With the default box from -1 to 1 and an aspect of 2, h is 1 and w is 2, so the view spans
    // -2 to 2. Left 2 and right 4 move the centre to 3 and the span to 1 to 5.
    const float h = (d.top - d.bottom) / 2.0f;
    const float w = aspect * h;
    const float cx = (d.left + d.right) / 2.0f;
    const float cy = (d.bottom + d.top) / 2.0f;
    const float l = cx - w, r = cx + w, b = cy - h, t = cy + h;
    const float n = d.clipping_near, far = d.clipping_far;
    glm::mat4 m(0.0f);
    m[0][0] = 2.0f / (r - l);
    m[1][1] = 2.0f / (t - b);
    m[2][2] = -2.0f / (far - n);
    m[3][0] = -(r + l) / (r - l);
    m[3][1] = -(t + b) / (t - b);
    m[3][2] = -(far + n) / (far - n);
    m[3][3] = 1.0f;
    return m;
}

// glm indexes columns first, so a row has to be gathered across the four columns.
glm::vec4 row(const glm::mat4& m, int r) { return {m[0][r], m[1][r], m[2][r], m[3][r]}; }

// Dividing all four components by the normal's length makes the plane's dot product with a point a
// distance in world units. A near-zero normal is left as it is, as dividing would blow it up.
glm::vec4 normalized_plane(const glm::vec4& plane) {
    const float length = glm::length(glm::vec3(plane));
    return length > 1e-6f ? plane / length : plane;
}

glm::vec3 transform_point(const glm::mat4& m, const glm::vec3& p) {
    const glm::vec4 q = m * glm::vec4(p, 1.0f);
    return q.w == 0.0f ? glm::vec3(q) : glm::vec3(q) / q.w;
}

}  // namespace

glm::mat4 look_at_view(const glm::vec3& eye, const glm::vec3& dir, const glm::vec3& up) {
    // The view looks down -z, so the camera's z axis points against dir. dir may have any length
    // but zero: a zero vector normalizes to NaN, which update_projection then refuses.
    const glm::vec3 z = -glm::normalize(dir);
    glm::vec3 x = glm::cross(up, z);
    // x holds a squared length here. Looking straight down with up +y, both up and z are (0, 1, 0)
    // and their product vanishes; the fallback gives x = (1, 0, 0) and y = (0, 0, -1).
    if (glm::dot(x, x) < 1e-12f) {
        // Up parallel to the view (looking straight up or down): screen up
        // becomes world −z, or world +x when the view runs along z.
        x = glm::cross(glm::vec3(0.0f, 0.0f, -1.0f), z);
        if (glm::dot(x, x) < 1e-12f) x = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), z);
    }
    x = glm::normalize(x);
    const glm::vec3 y = glm::cross(z, x);
    glm::mat4 view(1.0f);
    // The axes go into the rows, which inverts the rotation because they are orthonormal. The last
    // column then moves the eye to the origin.
    for (int i = 0; i < 3; ++i) {
        view[i][0] = x[i];
        view[i][1] = y[i];
        view[i][2] = z[i];
    }
    view[3] = glm::vec4(-glm::dot(x, eye), -glm::dot(y, eye), -glm::dot(z, eye), 1.0f);
    return view;
}

namespace {

// Called for each update of the frame: a camera that stays broken is told once.
bool keep_previous(CameraData& d, std::string_view reason) {
    // Comparing the text instead of a flag lets a different reason through at once. The constant
    // false lets update_projection return this call directly.
    if (d.broken_told != reason) {
        log_error(log_target, "camera: {}, keeping the previous matrices", reason);
        d.broken_told = reason;
    }
    return false;
}

}  // namespace

bool update_projection(CameraData& d) {
    // Set ahead of the checks, so a refused update marks the camera as changed too.
    d.changed = true;
    if (const char* reason = projection_limit_broken(d)) return keep_previous(d, reason);
    const float aspect = viewport_aspect(d);
    const glm::mat4 projection =
        d.projection_type == CameraProjectionType::Perspective ? perspective(d, aspect) : orthographic(d, aspect);
    const glm::mat4 view = look_at_view(d.eye_pos, d.dir, d.up);
    const glm::mat4 projection_inverse = glm::inverse(projection);
    const glm::mat4 view_inverse = glm::inverse(view);
    // Everything is computed into locals and tested before the first assignment, so a failure
    // cannot leave a new view beside an old projection.
    if (!math::is_finite(projection) || !math::is_finite(view) || !math::is_finite(projection_inverse) ||
        !math::is_finite(view_inverse))
        return keep_previous(d, "the view or projection has no inverse");
    d.broken_told.clear();
    d.projection = projection;
    d.view = view;
    d.projection_inverse = projection_inverse;
    d.view_inverse = view_inverse;

    // A point is inside the left edge when -w <= x, which is (r3 + r0) · p >= 0. The other planes
    // follow the same pattern, so the positive side of each faces into the frustum.
    const glm::mat4 m = projection * view;
    const glm::vec4 r0 = row(m, 0), r1 = row(m, 1), r2 = row(m, 2), r3 = row(m, 3);
    d.frustum_planes = {normalized_plane(r3 + r0), normalized_plane(r3 - r0), normalized_plane(r3 + r1),
                        normalized_plane(r3 - r1), normalized_plane(r3 + r2), normalized_plane(r3 - r2)};
    return true;
}

// eye and dir stay stored even when the rebuild is refused; the matrices then still describe the
// earlier pose.
void set_eye_and_dir(CameraData& d, const glm::vec3& eye, const glm::vec3& dir) {
    d.changed = true;
    d.eye_pos = eye;
    d.dir = dir;
    update_projection(d);
}

void set_viewport_and_resolution(CameraData& d, const CameraViewport& viewport, std::uint32_t width,
                                 std::uint32_t height) {
    d.changed = true;
    d.viewport = viewport;
    d.resolution_width = width;
    d.resolution_height = height;
    d.resolution_aspect_ratio = static_cast<float>(width) / static_cast<float>(height);
    update_projection(d);
}

std::optional<glm::vec2> project(const CameraData& d, const glm::vec3& point) {
    const glm::vec4 clip = d.projection * d.view * glm::vec4(point, 1.0f);
    const float w = clip.w;
    // Perspective w is the distance in front of the eye, so a point behind it would otherwise be
    // mirrored onto the screen. Orthographic w is 1, which is why that case tests depth instead.
    if (d.projection_type == CameraProjectionType::Perspective && w <= 1e-5f) return std::nullopt;
    if (d.projection_type == CameraProjectionType::Orthogonal && clip.z < -1.0f) return std::nullopt;
    if (std::abs(w) < 1e-6f) return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    const float W = static_cast<float>(d.resolution_width), H = static_cast<float>(d.resolution_height);
    const CameraViewport& v = d.viewport;
    // On an 800 pixel wide window with viewport x and width 0.5, ndc 0 lands at 200 + 400 = 600,
    // the middle of the right half.
    return glm::vec2((ndc.x + 1.0f) * 0.5f * W * v.width + v.x * W, (ndc.y + 1.0f) * 0.5f * H * v.height + v.y * H);
}

glm::vec3 unproject(const CameraData& d, const glm::vec2& p) {
    const float W = static_cast<float>(d.resolution_width), H = static_cast<float>(d.resolution_height);
    const CameraViewport& v = d.viewport;
    // The 0.5 takes the centre of the pixel.
    const float ndc_x = ((p.x - v.x * W) + 0.5f) / (v.width * W) * 2.0f - 1.0f;
    const float ndc_y = ((p.y - v.y * H) + 0.5f) / (v.height * H) * 2.0f - 1.0f;
    // Depth 0 is not halfway: with near 0.1 and far 1000 it lies about 0.2 in front of the eye.
    // The division by w has to come before the view inverse, which expects a view-space point.
    glm::vec4 q = d.projection_inverse * glm::vec4(ndc_x, ndc_y, 0.0f, 1.0f);
    q /= q.w;
    return glm::vec3(d.view_inverse * q);
}

bool viewport_contains(const CameraData& d, const glm::vec2& p) {
    const float W = static_cast<float>(d.resolution_width), H = static_cast<float>(d.resolution_height);
    const float x0 = d.viewport.x * W, y0 = d.viewport.y * H;
    const float x1 = x0 + d.viewport.width * W, y1 = y0 + d.viewport.height * H;
    // Half-open edges keep adjoining viewports apart: with 800 pixels split in half, x = 400
    // belongs only to the right one.
    return x0 <= p.x && p.x < x1 && y0 <= p.y && p.y < y1;
}

std::array<glm::vec3, 2> ear_positions(const CameraData& d, const std::optional<glm::mat4>& node_world) {
    const glm::mat4& space = d.use_target_node_for_ears && node_world ? *node_world : d.view_inverse;
    return {transform_point(space, d.left_ear_pos), transform_point(space, d.right_ear_pos)};
}

}  // namespace tavik::camera

namespace tavik {

Camera::Camera(std::string name)
    : id(id_manager::next_id(id_manager::IdKind::Camera)), uuid(Uuid::v4().to_string()), name(std::move(name)) {}
Camera::~Camera() = default;
Camera::Camera(Camera&&) noexcept = default;
Camera& Camera::operator=(Camera&&) noexcept = default;

std::array<glm::vec3, 2> Camera::ear_positions() const {
    std::optional<glm::mat4> node_world;
    // The matrix is stored in the optional, so the temporary from read() is gone before the ears
    // are computed.
    if (data.use_target_node_for_ears && node.is_value()) node_world = node.unwrap().read()->world_transform();
    return camera::ear_positions(data, node_world);
}

// The scene's tag is tested before the camera's, so an internally tagged camera in such a scene
// may be controlled in the game run mode too.
bool camera_may_control(const Tags& scene_tags, const Camera& camera, std::uint8_t run_mode) {
    if (!camera.enabled) return false;
    if (has_internal_tag(scene_tags)) return true;
    if (has_internal_tag(camera.tags)) return run_mode != game_run_mode;
    return run_mode == game_run_mode;
}

bool Camera::update_controller(const Tags& scene_tags, Scene* scene, UpdateContext& context, float frame_factor,
                               std::uint8_t run_mode) {
    if (!camera_may_control(scene_tags, *this, run_mode)) return false;
    // The controller is moved out for the call because it receives the scene and may reach this
    // camera again; a nested update_controller then finds none and answers false.
    std::unique_ptr<CameraController> lent = std::move(controller);
    if (!lent) return false;
    bool changed = false;
    // A disabled controller skips the call but must still reach the hand-back below: returning
    // from here would destroy it along with lent.
    if (lent->base().is_enabled && lent->runs_in_mode(run_mode)) {
        const NodeItem camera_node = node.is_value() ? node.unwrap() : NodeItem();
        changed = lent->update_camera(camera_node, scene, context, data, frame_factor);
        if (changed) update_projection();
    }
    // The lent controller goes back; one stored meanwhile (by the controller
    // or code it called) is dropped.
    controller = std::move(lent);
    return changed;
}

}  // namespace tavik
