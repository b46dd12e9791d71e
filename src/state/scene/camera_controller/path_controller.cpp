/*
 * Registers the path camera as a controller kind and moves the camera once per update. The update
 * hands its stored data, and in Object space the node's world matrix, to a step function that
 * needs no scene. The step advances the distance travelled, eases it as a share of the path
 * length, turns it into a curve position through the length table, and writes eye, direction and
 * up. The table must be current before the length is read, so any rebuild comes first.
 */
#include "state/scene/camera_controller/path_controller.hpp"

#include <cmath>

#include "helper/checked.hpp"
#include "state/scene/camera_controller/camera_controller_panels.hpp"
#include "state/scene/camera_controller/camera_controller_registry.hpp"
#include "state/scene/camera_controller/path_controller_json.hpp"
#include "state/scene/node.hpp"

namespace tavik {
namespace {

constexpr CameraControllerKind kind{
    .tag_name = PathController::tag,
    .make = [] { return std::unique_ptr<CameraController>(std::make_unique<PathController>()); },
    .menu = MenuSlot{.label = "Path Controller", .position = 40},
    .read = &camera_controller_json::read_path_controller,
    .write = &write_as<CameraController, PathController, &camera_controller_json::write_path_controller>,
    .panel = &inspector::path_controller_panel,
};
const CameraControllerKindRegistrar registrar{kind};

}  // namespace
}  // namespace tavik

namespace tavik::path_camera {
namespace {

bool all_below(const glm::vec3& v, float limit) {
    return std::abs(v.x) < limit && std::abs(v.y) < limit && std::abs(v.z) < limit;
}

glm::vec3 transform(const glm::mat4& m, const glm::vec3& v, float w) {
    const glm::vec4 r = m * glm::vec4(v, w);
    return r.w == 0.0f ? glm::vec3(r) : glm::vec3(r) / r.w;
}

// The new progress of a playing path; may change direction and playing.
float advance(PathControllerData& d, float length, float f) {
    float e = f / 60.0f * d.speed * d.direction + d.progress;
    float p = 0.0f;
    switch (d.loop_mode) {
        case PathLoopMode::Loop:
            p = std::fmod(e, length);
            if (p < 0.0f) p += length;
            if (p >= length) p = 0.0f;  // a tiny negative remainder rounds up to the length
            break;
        case PathLoopMode::PingPong:
            if (e > length) {
                d.direction = -d.direction;
                // Mirrors the overshoot at the far end: with length 10, e = 10.5 becomes 9.5. A
                // step past both ends, e = 25, becomes −5 here and 5 below, turning the direction
                // twice; the clamp catches longer steps still.
                e = 2.0f * length - e;
            }
            if (e < 0.0f) {
                d.direction = -d.direction;
                e = -e;
            }
            p = checked::clamp(e, 0.0f, length);
            break;
        case PathLoopMode::Once:
            p = checked::clamp(e, 0.0f, length);
            // The sign of the speed, not of the direction, tells which end finishes.
            if ((d.speed > 0.0f && p >= length) || (d.speed < 0.0f && p <= 0.0f)) d.playing = false;
            break;
    }
    return p;
}

}  // namespace

bool step(PathControllerData& d, bool& path_dirty, const std::optional<glm::mat4>& node_world, CameraData& camera,
          float f) {
    const bool was_dirty = path_dirty;
    path_dirty = false;
    // The size test covers a path just read from a file: it has no table, yet nothing marked it
    // dirty.
    if (was_dirty || d.path.length_table().size() < 2) d.path.rebuild_length_table();

    const float length = d.path.total_length();
    // Written as a negation so that a NaN length is refused too, before p is divided by it.
    if (d.path.points.size() <= 1 || !(length > 0.0f)) return false;

    float p = 0.0f;
    if (d.playing) {
        p = advance(d, length, f);
        d.progress = p;
    } else {
        // A paused World path gives the same pose until it is edited. In Object space the node may
        // have moved, so the pose is worked out again.
        if (!was_dirty && d.space == PathSpace::World) return false;
        p = d.progress;
    }

    const float u = checked::clamp(easing::apply(d.easing, p / length), 0.0f, 1.0f);
    const auto at = d.path.sample_at_length(u * length);
    if (!at) return false;
    // The offset is added before the node's matrix is applied, so in Object space it turns and
    // scales with the node.
    glm::vec3 eye = d.path.point(at->segment, at->t) + d.offset;
    glm::vec3 look_at = d.look_at_pos;
    glm::vec3 tangent = d.path.tangent(at->segment, at->t);

    if (d.space == PathSpace::Object && node_world) {
        eye = transform(*node_world, eye, 1.0f);
        look_at = transform(*node_world, look_at, 1.0f);
        tangent = transform(*node_world, tangent, 0.0f);
    }

    camera.changed = true;
    camera.eye_pos = eye;

    if (d.orientation == PathOrientation::Keep) return true;
    // Faces the way of travel: speed −2 with direction −1 moves forwards, and the factor is +1.
    const glm::vec3 towards = d.orientation == PathOrientation::PathDirection
                                  ? tangent * (d.speed < 0.0f ? -d.direction : d.direction)
                                  : look_at - eye;
    // Normalizing a near-zero vector would give NaN; the camera keeps its old direction instead.
    if (!all_below(towards, 1e-6f)) camera.dir = glm::normalize(towards);
    if (!all_below(d.up, 1e-6f)) camera.up = glm::normalize(d.up);
    return true;
}

}  // namespace tavik::path_camera

namespace tavik {

bool PathController::update_camera(const NodeItem& node, Scene*, UpdateContext&, CameraData& camera,
                                   float frame_factor) {
    std::optional<glm::mat4> node_world;
    if (data.space == PathSpace::Object && node) node_world = node.read()->world_transform();
    return path_camera::step(data, path_dirty, node_world, camera, frame_factor);
}

}  // namespace tavik
