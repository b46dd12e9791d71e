/*
 * Turns a scene's particle and trail lists into camera-facing quad instances, once per frame.
 * draw_particles reads the camera axes once, then handles each kind and each trail style the same
 * way: ensure_node finds or makes the quad node, an InstanceWriter sets the instance count, and
 * place() writes a matrix and colour per item. The nodes and their instances stay in
 * SceneParticles between frames, so a frame rewrites them rather than rebuilding them. The view
 * axes must come from the frame being drawn, since each matrix is built directly from them.
 */
#include "objects/particles/particle_nodes.hpp"

#include <cmath>
#include <string>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::particles {

namespace {

// Below this speed across the view the direction of motion is too poorly defined to stretch along,
// and dividing by it could blow up.
constexpr float stretch_min_speed = 0.1f;
// Extra quad length per unit of speed: 40 units per second adds 40 * 0.0125 = 0.5 world units.
constexpr float stretch_per_speed = 0.025f * 0.5f;
// Kinds that fade by brightness start at 1.4 times their colour and pass 1.0 after two sevenths of
// their life.
constexpr float bright_fade = 1.4f;


// A unit quad centred on its node in the node's x-y plane, showing `sprite`
// (left, top, width, height; texture rows run downwards).
tavik::NodeItem make_quad_node(const std::string& name, const glm::vec4& sprite, const glm::vec3& color,
                               bool additive, const std::optional<tavik::TextureItem>& texture) {
    tavik::MeshResource quad = tavik::MeshResource::quad(name, {-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f},
                                                         {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f});
    const float left = sprite.x;
    const float top = sprite.y;
    const float right = sprite.x + sprite.z;
    const float bottom = sprite.y + sprite.w;
    // Listed in the order of the corners above, bottom left first. Texture rows run downwards, so
    // the lower corners take top + height: sprite (0.25, 0.5, 0.25, 0.125) gives the first corner
    // (0.25, 0.625) and the third (0.5, 0.5).
    quad.uvs_0 = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    quad.update_hash();

    tavik::ComponentItem mesh = tavik::ComponentItem::make_as<tavik::Mesh>(name);
    tavik::component::as<tavik::Mesh>(*mesh.write())->mesh_resource =
        tavik::RefOrValue<tavik::MeshResourceItem>::value(tavik::MeshResourceItem::make(std::move(quad)));
    tavik::ComponentItem material = tavik::ComponentItem::make_as<tavik::Material>(name);
    {
        auto guard = material.write();
        auto* m = tavik::component::as<tavik::Material>(*guard);
        m->data.base_color = color;
        m->data.blend_mode = additive ? tavik::BlendMode::Additive : tavik::BlendMode::Blend;
        m->data.unlit_shading = true;
        m->data.cast_shadow = false;
        m->data.receive_shadow = false;
        m->data.backface_culling = false;
        if (texture) m->set_texture(*texture, tavik::TextureType::Base);
    }
    tavik::NodeItem node = tavik::Node::create(name);
    {
        auto n = node.write();
        n->add_component(mesh);
        n->add_component(material);
        // Seen only: out of picking, collisions and the physics scan.
        n->settings.pickable = false;
        n->settings.collision = false;
        n->settings.camera_collision = false;
        // Blended quads overlap freely; writing depth would let a near one cut holes in those
        // drawn after it.
        n->settings.depth_write = false;
        // The instances are placed here as they move: the node update passes them by.
        n->lazy_instance_update = true;
        n->instances_changed = true;
    }
    return node;
}





// Picks one of three orientations. A stretched kind that moves fast enough across the view follows
// its motion; otherwise it falls through to the upright or rotated form that its kind uses.
glm::mat4 particle_matrix(std::size_t kind, const Particle& particle, const ParticleParams& row,
                          const ViewAxes& view) {
    const float size = row.size + particle.size;
    if (row.flags & flag_stretched) {
        // Drops the part of the velocity that runs toward or away from the camera, so the stretch
        // matches what is seen. With back (0, 0, 1), velocity (3, 0, 4) leaves (3, 0, 0), and the
        // quad is 3 * 0.0125 = 0.0375 longer than its size.
        const glm::vec3 across = particle.velocity - view.back * glm::dot(particle.velocity, view.back);
        const float speed = glm::length(across);
        if (speed > stretch_min_speed) {
            const glm::vec3 along = across / speed;
            // Both inputs are unit length and at right angles, so this is a unit vector too and
            // needs no normalizing.
            const glm::vec3 side = glm::cross(along, view.back);
            return billboard(particle.position, side * size, along * (size + stretch_per_speed * speed), view.back);
        }
    }
    if (!drawn_rotated(kind)) return billboard(particle.position, view.right * size, view.up * size, view.back);
    const float c = std::cos(particle.angle);
    const float s = std::sin(particle.angle);
    // Turns the camera's axes within the view plane: an angle of a quarter turn makes right the
    // view's up, and up the view's left.
    const glm::vec3 right = c * view.right + s * view.up;
    const glm::vec3 up = -s * view.right + c * view.up;
    return billboard(particle.position, right * size, up * size, view.back);
}

glm::vec4 particle_color(std::size_t kind, const Particle& particle, const ParticleParams& row) {
    // Falls in a straight line from 1 at birth to 0 at the end of life; a zero life gives 0
    // instead of a division by zero. At age 0.5 of life 2 the fade is 0.75, giving opacity 0.75 or
    // brightness 1.05.
    const float fade = particle.life > 0.0f ? 1.0f - particle.age / particle.life : 0.0f;
    if (fades_by_opacity(kind)) return glm::vec4(row.color, fade);
    return glm::vec4(row.color * (bright_fade * fade), 1.0f);
}

void draw_kind(SceneParticles& system, tavik::Scene& scene, std::size_t kind, const ViewAxes& view) {
    const std::vector<Particle>& list = system.lists[kind];
    // An empty kind that already has a node must still go on, so that the writer shrinks it to
    // zero instances; returning here would leave the last particles on screen.
    if (list.empty() && !system.nodes[kind]) return;
    const ParticleParams& row = params(kind);
    // The node's colour is white because each instance carries the kind's colour itself.
    KindNode& target = ensure_node(system.nodes[kind], scene, fmt::format("particles {}", kind), row.sprite,
                                   glm::vec3(1.0f), (row.flags & flag_additive) != 0, system.texture);
    InstanceWriter writer(target, list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        writer.place(i, particle_matrix(kind, list[i], row, view), particle_color(kind, list[i], row));
    }
}

// The trails of one style: the particles' own for style 0, and the loose ones of that style.
std::vector<const Trail*> trails_of_style(const SceneParticles& system, std::size_t style) {
    // The pointers reach into the system's own lists, so they hold only while no particle or trail
    // is added or erased.
    std::vector<const Trail*> out;
    for (const auto& list : system.lists) {
        for (const Particle& particle : list) {
            if (particle.trail && particle.trail->style == style) out.push_back(&*particle.trail);
        }
    }
    for (const LooseTrail& loose : system.trails) {
        if (loose.trail.style == style) out.push_back(&loose.trail);
    }
    return out;
}

// A ribbon piece from the older point `a` to the newer `b`, as wide as the
// style, turned toward the view and fading with the older point's age.
void draw_trails(SceneParticles& system, tavik::Scene& scene, std::size_t style, const ViewAxes& view) {
    const std::vector<const Trail*> trails = trails_of_style(system, style);
    std::size_t pieces = 0;
    // n points make n - 1 pieces, so trails of 4, 1 and 0 points give 3 together. The test keeps
    // the unsigned subtraction from wrapping on an empty trail.
    for (const Trail* trail : trails) pieces += trail->points.size() > 1 ? trail->points.size() - 1 : 0;
    if (pieces == 0 && !system.trail_nodes[style]) return;
    const TrailStyle& look = trail_style(style);
    // Here the style's colour sits on the node and the instances carry only a grey fade. The quads
    // are additive, so fading toward black makes a piece vanish.
    KindNode& target = ensure_node(system.trail_nodes[style], scene, fmt::format("trails {}", style), look.sprite,
                                   look.color, true, system.texture);
    InstanceWriter writer(target, pieces);
    std::size_t index = 0;
    for (const Trail* trail : trails) {
        for (std::size_t k = 1; k < trail->points.size(); ++k) {
            const TrailPoint& a = trail->points[k - 1];
            const TrailPoint& b = trail->points[k];
            const glm::vec3 along = b.position - a.position;
            const glm::vec3 flat = glm::cross(along, view.back);
            const float flat_length = glm::length(flat);
            // The cross product is near zero when the piece points straight at the camera or its
            // two points coincide; the view's right axis then stands in, avoiding a division by
            // zero.
            const glm::vec3 side = flat_length > 1e-6f ? flat / flat_length * look.width : view.right * look.width;
            const float fade = std::max(1.0f - a.age / look.max_age, 0.0f);
            // The quad is one unit high and centred, so the unnormalized `along` at the midpoint
            // makes it reach exactly from a to b. The index runs on across trails and ends at the
            // count of pieces.
            writer.place(index++, billboard(0.5f * (a.position + b.position), side, along, view.back),
                         glm::vec4(glm::vec3(fade), 1.0f));
        }
    }
}

}  // namespace

ViewAxes view_axes(const tavik::Scene& scene) {
    for (const tavik::Camera& camera : scene.cameras) {
        if (!camera.enabled) continue;
        const glm::mat4& inverse = camera.data.view_inverse;
        const glm::vec3 right(inverse[0]);
        const glm::vec3 up(inverse[1]);
        const glm::vec3 back(inverse[2]);
        // A camera with a collapsed axis is passed over for the next one, because normalizing a
        // zero vector would put NaN into every matrix.
        if (glm::length(right) < 1e-6f || glm::length(up) < 1e-6f || glm::length(back) < 1e-6f) continue;
        return {glm::normalize(right), glm::normalize(up), glm::normalize(back)};
    }
    return {};
}

// Sizes the instance list first, then reads the node's placement once for all place() calls. The
// writer keeps a reference to the target, which must outlive it.
InstanceWriter::InstanceWriter(KindNode& target, std::size_t count) : target_(target) {
    resize(count);
    placement_ = tavik::instance::node_placement(target_.node);
}

// The index must be below the count given to the constructor; it is not checked here.
void InstanceWriter::place(std::size_t index, const glm::mat4& matrix, const glm::vec4& color) {
    auto instance = target_.instances[index].write();
    instance->color = color;
    if (tavik::ComponentItem transform = tavik::component::find_first<tavik::Transformation>(instance->components)) {
        auto guard = transform.write();
        tavik::component::as<tavik::Transformation>(*guard)->set_from_matrix(matrix);
    }
    // Must follow the new transform. The node update skips these instances, so their derived
    // placement is brought up to date here.
    tavik::instance::recompute(*instance, placement_);
}

// Keeps the target's list and the node's own list equal in length and order. Which instances are
// dropped or added at the end does not matter, as the callers rewrite all of them afterwards.
void InstanceWriter::resize(std::size_t count) {
    std::vector<tavik::InstanceItem>& instances = target_.instances;
    auto node = target_.node.write();
    // Every instance moves each frame: the renderer takes them as a whole.
    node->instances_changed = true;
    if (count < instances.size()) {
        instances.resize(count);
        node->instances.resize(count);
        return;
    }
    node->instances.reserve(count);
    // Existing instances are kept and only the shortfall is made: going from 3 to 5 adds
    // particle_3 and particle_4.
    for (std::size_t i = instances.size(); i < count; ++i) {
        tavik::Transformation transform("Transform", glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
        transform.data_mut().rotation_quat = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        instances.push_back(node->add_instance(
            tavik::Instance::create(fmt::format("particle_{}", i), target_.node, std::move(transform))));
    }
}

bool in_scene(const KindNode& slot, const tavik::Scene& scene) {
    for (const tavik::NodeItem& root : scene.nodes) {
        if (root.same(slot.node)) return true;
    }
    return false;
}

KindNode& ensure_node(std::optional<KindNode>& slot, tavik::Scene& scene, const std::string& name,
                      const glm::vec4& sprite, const glm::vec3& color, bool additive,
                      const std::optional<tavik::TextureItem>& texture) {
    // If the node was taken out of the scene elsewhere, its instances are dropped with it and the
    // writer fills the new node from nothing.
    if (slot && !in_scene(*slot, scene)) slot.reset();
    if (!slot) {
        // Sprite, colour, blending and texture take effect only here; on later calls with a live
        // node they are ignored.
        slot = KindNode{make_quad_node(name, sprite, color, additive, texture), {}};
        scene.add_node(slot->node);
    }
    return *slot;
}

glm::mat4 billboard(const glm::vec3& position, const glm::vec3& x_axis, const glm::vec3& y_axis,
                    const glm::vec3& z_axis) {
    // glm matrices are indexed by column, so the quad's corner (0.5, 0.5, 0) lands at position +
    // half of x_axis + half of y_axis.
    glm::mat4 matrix(1.0f);
    matrix[0] = glm::vec4(x_axis, 0.0f);
    matrix[1] = glm::vec4(y_axis, 0.0f);
    matrix[2] = glm::vec4(z_axis, 0.0f);
    matrix[3] = glm::vec4(position, 1.0f);
    return matrix;
}

void remove_kind_node(std::optional<KindNode>& slot, tavik::Scene& scene) {
    if (!slot) return;
    // The id is copied out so that the read access ends before the scene is changed.
    const std::uint32_t id = slot->node.read()->id;
    scene.remove_root_node(id);
    slot.reset();
}

void draw_particles(SceneParticles& system, tavik::Scene& scene) {
    const ViewAxes view = view_axes(scene);
    for (std::size_t kind = 0; kind < kind_count; ++kind) draw_kind(system, scene, kind, view);
    for (std::size_t style = 0; style < trail_style_count; ++style) draw_trails(system, scene, style, view);
}

// The slots end up empty, so a later draw would build fresh nodes.
void remove_particle_nodes(SceneParticles& system, tavik::Scene& scene) {
    for (auto& slot : system.nodes) remove_kind_node(slot, scene);
    for (auto& slot : system.trail_nodes) remove_kind_node(slot, scene);
}

}  // namespace tavik_quil::particles
