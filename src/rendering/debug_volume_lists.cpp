/*
 * Turns scene objects into the fixed-size records that the debug pipelines draw.
 * gather_debug_volumes walks the render nodes, lights, cameras and colliders that the switches
 * select, lets the builder functions make their records and appends these to the list of their
 * shape. The builders start from a zeroed record, so a float they leave alone reads as zero, the
 * flag for hidden parts among them. Camera ids are collected in step with the camera records.
 */
#include "rendering/debug_volume_lists.hpp"

#include <cmath>

#include <glm/geometric.hpp>

#include "helper/fatal.hpp"
#include "state/scene/scene.hpp"

namespace tavik {

namespace {

// Six vertices draw one line: box 12 edges, sphere 3 rings of 48, capsule 2
// rings of 32, 4 sides and 4 half rings of 16, light 82 lines, camera 15, segment 1.
constexpr std::array<DebugShapeInfo, debug_shape_count> shapes{{
    {"vs_box", 72},
    {"vs_sphere", 864},
    {"vs_capsule", 792},
    {"vs_light", 492},
    {"vs_camera", 90},
    {"vs_segment", 6},
}};

// The physics world's categories keep apart by colour.
glm::vec4 category_colour(std::uint8_t category) {
    // A category without a case of its own falls to the light blue default.
    switch (category) {
        case DebugVolume::DynamicBody: return {0.2f, 1.0f, 0.3f, 1.0f};
        case DebugVolume::KinematicBody: return {1.0f, 0.3f, 0.9f, 1.0f};
        case DebugVolume::Ground: return {0.6f, 0.5f, 0.3f, 1.0f};
        case DebugVolume::Character: return {1.0f, 1.0f, 0.2f, 1.0f};
        default: return {0.5f, 0.7f, 1.0f, 1.0f};
    }
}

// Fills three neighbouring floats from `at` on. The index is not checked, so `at` may be 21 at
// most in a record of 24.
void put(DebugVolumeInstance& instance, std::size_t at, glm::vec3 v) {
    instance.values[at] = v.x;
    instance.values[at + 1] = v.y;
    instance.values[at + 2] = v.z;
}

}  // namespace

const DebugShapeInfo& debug_shape_info(DebugShape shape) {
    const auto index = static_cast<std::size_t>(shape);
    // An enum can hold a value outside its named ones after a cast, and the table must not be read
    // past its end.
    if (index >= shapes.size()) fatal("debug volumes: no shape " + std::to_string(index));
    return shapes[index];
}

void DebugVolumeInstance::set_colour(glm::vec4 colour) {
    values[20] = colour.r;
    values[21] = colour.g;
    values[22] = colour.b;
    values[23] = colour.a;
}

std::size_t DebugVolumeLists::total() const {
    std::size_t sum = 0;
    // Inside this member function `shapes` is the struct's array of lists, which hides the table
    // of the same name above.
    for (const auto& list : shapes) sum += list.size();
    return sum;
}

// Corners (0, 0, 0) and (2, 4, 6) give the centre (1, 2, 3) and the half extents (1, 2, 3). The
// axes stay zero, which the record layout reads as the world's, since the box is already aligned
// to them.
DebugVolumeInstance debug_box(const BoundingBox& box, glm::vec4 colour) {
    DebugVolumeInstance instance;
    put(instance, 0, (box.min + box.max) * 0.5f);
    put(instance, 3, (box.max - box.min) * 0.5f);
    instance.set_colour(colour);
    return instance;
}

DebugVolumeInstance debug_light(const Light& light, glm::vec4 colour) {
    DebugVolumeInstance instance;
    put(instance, 0, light.pos);
    put(instance, 3, light.dir);
    instance.values[12] = 0.5f;
    // A cone half-angle of zero marks a light that is not a spot.
    instance.values[13] = light.light_type == LightType::Spot ? light.max_angle : 0.0f;
    instance.set_colour(colour);
    return instance;
}

DebugVolumeInstance debug_camera(const CameraData& camera, glm::vec4 colour) {
    DebugVolumeInstance instance;
    put(instance, 0, camera.eye_pos);
    put(instance, 3, camera.dir);
    put(instance, 6, camera.up);
    // In a perspective matrix [1][1] / [0][0] is width over height: 2.0 over 1.0 gives an aspect
    // of 2. The absolute value drops the sign of a flipped axis. A zero [0][0], as in a matrix not
    // yet filled in, would divide by zero, so the stored aspect ratio stands in.
    const bool projected = camera.projection[0][0] != 0.0f;
    instance.values[12] = camera.fovy;
    instance.values[13] = projected ? std::abs(camera.projection[1][1] / camera.projection[0][0])
                                    : camera.resolution_aspect_ratio;
    instance.values[14] = 0.5f;
    instance.set_colour(colour);
    return instance;
}

DebugVolumeInstance debug_segment(glm::vec3 a, glm::vec3 b, glm::vec4 colour) {
    DebugVolumeInstance instance;
    put(instance, 0, a);
    put(instance, 3, b);
    instance.set_colour(colour);
    return instance;
}

// `shape` is an output, set in every branch, and names the list the record belongs to.
DebugVolumeInstance debug_collider(const DebugVolume& volume, DebugShape& shape) {
    DebugVolumeInstance instance;
    const glm::vec3 centre(volume.transform[3]);
    const glm::vec3 x(volume.transform[0]);
    const glm::vec3 y(volume.transform[1]);
    switch (volume.kind) {
        case DebugVolume::Sphere:
            shape = DebugShape::Sphere;
            put(instance, 0, centre);
            instance.values[3] = volume.params[0];
            break;
        case DebugVolume::Capsule:
            // The segment runs along the collider's own y axis.
            shape = DebugShape::Capsule;
            // params[0] is half the length of the segment and params[1] the radius. With the
            // centre at (0, 3, 0), y at (0, 1, 0) and a half length of 1, the ends are (0, 2, 0)
            // and (0, 4, 0).
            put(instance, 0, centre - y * volume.params[0]);
            put(instance, 3, centre + y * volume.params[0]);
            instance.values[12] = volume.params[1];
            break;
        default:
            shape = DebugShape::Box;
            put(instance, 0, centre);
            put(instance, 3, {volume.params[0], volume.params[1], volume.params[2]});
            break;
    }
    put(instance, 6, x);
    put(instance, 9, y);
    instance.set_colour(category_colour(volume.category));
    return instance;
}

DebugVolumeLists gather_debug_volumes(const Scene& scene, const std::vector<NodeItem>& render_nodes,
                                      const DebugVolumeSwitches& switches) {
    DebugVolumeLists lists;
    if (!switches.any()) return lists;
    if (switches.node_boxes) {
        for (const NodeItem& item : render_nodes) {
            auto node = item.read();
            if (has_internal_tag(node->tags)) continue;
            // A node that answers no bounds gets no box.
            if (auto box = node->world_bounding_box(false, 0, false, nullptr))
                lists[DebugShape::Box].push_back(debug_box(*box, node_box_colour));
        }
    }
    if (switches.light_gizmos || switches.all_lights) {
        for (const LightEntry& entry : scene.lights)
            if (switches.all_lights || !has_internal_tag(entry.light.tags))
                lists[DebugShape::Light].push_back(debug_light(entry.light, light_gizmo_colour));
        for (const Camera& camera : scene.cameras) {
            // Skipping here passes over both pushes below, so that camera_ids[i] keeps naming the
            // camera of record i. The draw list relies on this to leave out the gizmo of the
            // camera being drawn.
            if (!switches.all_lights && has_internal_tag(camera.tags)) continue;
            lists[DebugShape::Camera].push_back(debug_camera(camera.data, camera_gizmo_colour));
            lists.camera_ids.push_back(camera.id);
        }
    }
    if (switches.physics_volumes && scene.physics_world) {
        for (const DebugVolume& volume : scene.physics_world->debug_volumes()) {
            DebugShape shape = DebugShape::Box;
            // This call has to come before the list is picked, because it replaces the placeholder
            // Box in `shape`.
            const DebugVolumeInstance instance = debug_collider(volume, shape);
            lists[shape].push_back(instance);
        }
    }
    return lists;
}

}  // namespace tavik
