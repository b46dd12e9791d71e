#pragma once
// Debug volumes as the debug pass draws them: one 96-byte record per drawn
// shape, in six lists (box, sphere, capsule, light, camera, segment), and the
// gathering of a scene's node boxes, gizmos and physics colliders into them.
//
// Record layout (24 floats): 0..2 the shape's point (a box's or sphere's
// centre, a capsule's or segment's first end, a light's position, a camera's
// eye); 3..5 its vector (a box's half extents, a sphere's radius in 3, the
// second end, a light's or camera's direction); 6..8 and 9..11 the local x and
// y axes of boxes, spheres and capsules (zero: the world's), a camera's up in
// 6..8; 12..14 shape values (capsule radius; light size, cone half-angle;
// camera field of view, aspect, length); 19 is 1 when the parts behind scene
// geometry are drawn too; 20..23 the colour.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "helper/bounding_sphere.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/light.hpp"
#include "state/scene/node.hpp"
#include "state/scene/physics/debug_volume.hpp"

namespace tavik {

struct Scene;

enum class DebugShape : std::uint8_t { Box = 0, Sphere, Capsule, Light, Camera, Segment };
inline constexpr std::size_t debug_shape_count = 6;

struct DebugShapeInfo {
    const char* vertex_entry;
    std::uint32_t vertices;  // six per drawn line
};
const DebugShapeInfo& debug_shape_info(DebugShape shape);

struct DebugVolumeInstance {
    std::array<float, 24> values{};

    void set_colour(glm::vec4 colour);
    void set_show_hidden(bool show) { values[19] = show ? 1.0f : 0.0f; }
    bool show_hidden() const { return values[19] != 0.0f; }
};
static_assert(sizeof(DebugVolumeInstance) == 96);

inline constexpr glm::vec4 node_box_colour{1.0f, 0.6f, 0.1f, 1.0f};
inline constexpr glm::vec4 light_gizmo_colour{0.2f, 0.8f, 1.0f, 1.0f};
inline constexpr glm::vec4 camera_gizmo_colour{0.9f, 0.9f, 0.9f, 1.0f};

DebugVolumeInstance debug_box(const BoundingBox& box, glm::vec4 colour);
DebugVolumeInstance debug_light(const Light& light, glm::vec4 colour);
DebugVolumeInstance debug_camera(const CameraData& camera, glm::vec4 colour);
DebugVolumeInstance debug_segment(glm::vec3 a, glm::vec3 b, glm::vec4 colour);
// A physics collider placed by its transform, coloured by its category.
DebugVolumeInstance debug_collider(const DebugVolume& volume, DebugShape& shape);

struct DebugVolumeLists {
    std::array<std::vector<DebugVolumeInstance>, debug_shape_count> shapes;
    std::vector<std::uint32_t> camera_ids;  // the camera of each instance of the camera list

    std::vector<DebugVolumeInstance>& operator[](DebugShape shape) { return shapes[static_cast<std::size_t>(shape)]; }
    const std::vector<DebugVolumeInstance>& operator[](DebugShape shape) const {
        return shapes[static_cast<std::size_t>(shape)];
    }
    std::size_t total() const;
};

// What the debug display shows; nothing at all while `display` is off.
struct DebugVolumeSwitches {
    bool display = false;
    bool node_boxes = false;
    bool light_gizmos = false;  // lights and cameras
    bool physics_volumes = false;
    bool all_lights = false;  // the editor's own lights and cameras too

    bool any() const { return display && (node_boxes || light_gizmos || physics_volumes || all_lights); }
};

// The lists the switches ask for: boxes of the nodes' world bounds (internal
// nodes left out), gizmos of the lights and cameras (internal ones only with
// `all_lights`), and the physics world's colliders.
DebugVolumeLists gather_debug_volumes(const Scene& scene, const std::vector<NodeItem>& render_nodes,
                                      const DebugVolumeSwitches& switches);

}  // namespace tavik
