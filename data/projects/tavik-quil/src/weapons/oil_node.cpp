/*
 * Builds the one node that shows the oil slicks and brings its instances into line with the slick
 * list. The node is made once and kept in the shots record; until then drawing does nothing. Each
 * draw puts the node into the scene if it is not among the roots, matches the number of instances
 * to the slicks, and then rewrites each instance's colour and matrix. The handles in oil_instances
 * and the node's own instance list must keep the same length and order, so both are changed
 * together.
 */
#include "weapons/oil_node.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/instance.hpp"
#include "weapons/car_effects.hpp"
#include "weapons/shot_ops.hpp"

namespace tavik_quil::weapons::oil {

namespace {

constexpr std::uint32_t rim_points = 20;

tavik::MeshResource disc() {
    std::vector<glm::vec3> positions{{0.0f, 0.0f, 0.0f}};
    std::vector<glm::vec2> uvs{{0.5f, 0.5f}};
    for (std::uint32_t m = 0; m < rim_points; ++m) {
        const float a = static_cast<float>(m) / static_cast<float>(rim_points) * 2.0f * std::numbers::pi_v<float>;
        // The rim's radius runs through 1, 0.94, 0.88, 0.97 and 0.91 and then repeats, which makes
        // the edge ragged but the same on every run.
        const float k = 1.0f - 0.03f * static_cast<float>(((7 * m) % 256) % 5);
        positions.push_back({k * std::cos(a), 0.0f, k * std::sin(a)});
        uvs.push_back({0.5f * std::cos(a) + 0.5f, 0.5f * std::sin(a) + 0.5f});
    }
    std::vector<tavik::Triangle> triangles;
    // Point 0 is the centre and the rim starts at 1, so the last triangle wraps round to {0, 1,
    // 20}. The next rim point comes before the current one so that the faces wind towards +y, like
    // the normals.
    for (std::uint32_t i = 0; i < rim_points; ++i) triangles.push_back({0, (i + 1) % rim_points + 1, i + 1});
    std::vector<glm::vec3> normals(positions.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    return tavik::MeshResource::from_geometry("oil", positions, triangles, uvs, triangles, normals, triangles);
}

// Looks at the scene's root nodes only; a node hung below another one would count as absent.
bool in_scene(const tavik::NodeItem& node, const tavik::Scene& scene) {
    return std::any_of(scene.nodes.begin(), scene.nodes.end(),
                       [&](const tavik::NodeItem& root) { return root.same(node); });
}

glm::mat4 slick_matrix(const OilSlick& slick) {
    const glm::quat onto_ground = shots::look_rotation(slick.normal);
    const glm::quat spun = onto_ground * glm::angleAxis(slick.spin, glm::vec3(0.0f, 1.0f, 0.0f));
    const float r = slick.radius();
    // Read from right to left: the disc is widened in its plane, spun about its own axis, tilted
    // onto the ground and only then moved. Spinning after the tilt would swing it out of the
    // ground on a slope. The small lift keeps it from flickering against the surface.
    return glm::translate(glm::mat4(1.0f), slick.position + slick.normal * 0.015f) * glm::mat4_cast(spun) *
           glm::scale(glm::mat4(1.0f), glm::vec3(r, 1.0f, r));
}

}  // namespace

tavik::NodeItem make_oil_node() {
    tavik::ComponentItem mesh = tavik::ComponentItem::make_as<tavik::Mesh>("oil");
    tavik::component::as<tavik::Mesh>(*mesh.write())->mesh_resource =
        tavik::RefOrValue<tavik::MeshResourceItem>::value(tavik::MeshResourceItem::make(disc()));
    tavik::ComponentItem material = tavik::ComponentItem::make_as<tavik::Material>("oil");
    {
        auto guard = material.write();
        auto& data = tavik::component::as<tavik::Material>(*guard)->data;
        data.base_color = {0.02f, 0.02f, 0.025f};
        data.specular_color = {0.7f, 0.7f, 0.75f};
        data.alpha = 0.92f;
        data.shininess = 90.0f;
        // Blending is what lets the alpha here, and the fading alpha of each instance, show the
        // ground through the oil.
        data.blend_mode = tavik::BlendMode::Blend;
        data.cast_shadow = false;
    }
    tavik::NodeItem node = tavik::Node::create("oil slicks");
    auto locked = node.write();
    locked->add_component(mesh);
    locked->add_component(material);
    locked->settings.pickable = false;
    locked->settings.collision = false;
    locked->settings.camera_collision = false;
    locked->instances_changed = true;
    return node;
}

void draw_slicks(Shots& shots, tavik::Scene& scene) {
    if (!shots.oil_node) return;
    if (!in_scene(shots.oil_node, scene)) scene.add_node(shots.oil_node);
    std::vector<tavik::InstanceItem>& instances = shots.oil_instances;
    const std::size_t count = shots.oil_slicks.size();
    {
        auto node = shots.oil_node.write();
        node->instances_changed = true;
        // Surplus instances are cut from the end, whichever slick has gone: with slicks 0 to 2
        // left of five, instances 0 to 2 are simply given the new slicks' places below.
        if (count < instances.size()) {
            instances.resize(count);
            node->instances.resize(count);
        }
        for (std::size_t i = instances.size(); i < count; ++i) {
            // The transform is only a start value; the loop below overwrites it in the same call.
            tavik::Transformation transform("Transform", glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
            instances.push_back(
                node->add_instance(tavik::Instance::create(fmt::format("slick_{}", i), shots.oil_node, std::move(transform))));
        }
    }
    // Fetched once for all instances, and after the block above has let go of the node's write
    // lock.
    const tavik::instance::NodePlacement placement = tavik::instance::node_placement(shots.oil_node);
    for (std::size_t i = 0; i < count; ++i) {
        const OilSlick& slick = shots.oil_slicks[i];
        auto instance = instances[i].write();
        // With 0.4 s left the alpha is 0.4; the clamp holds it at 1 before the last second and at
        // 0 for a slick past its lifetime.
        instance->color = glm::vec4(1.0f, 1.0f, 1.0f, std::clamp(effects::slick_lifetime - slick.age, 0.0f, 1.0f));
        if (tavik::ComponentItem transform = tavik::component::find_first<tavik::Transformation>(instance->components)) {
            auto guard = transform.write();
            tavik::component::as<tavik::Transformation>(*guard)->set_from_matrix(slick_matrix(slick));
        }
        // Must come after the new matrix is set, as it works from the instance's components.
        tavik::instance::recompute(*instance, placement);
    }
}

}  // namespace tavik_quil::weapons::oil
