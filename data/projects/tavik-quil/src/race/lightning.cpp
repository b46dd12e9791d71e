/*
 * Builds an electric arc's mesh anew on each update. update_arc advances the timer and the random
 * state, arc_points bends each segment into a zig-zag, add_piece widens every piece into a quad,
 * and write_ribbons swaps the result into the mesh resource. The vertices are world positions, so
 * the constructors put the nodes at identity first. They also give the mesh node a resource of its
 * own, because its content is overwritten each time.
 */
#include "race/lightning.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>

#include "level/material_edits.hpp"
#include "level/node_extras.hpp"
#include "race/random.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::lightning {

namespace {

constexpr float shape_hold = 0.025f;  // seconds a shape is kept
constexpr float lift_per_intensity = 0.45f;
constexpr float piece_length = 0.075f;
// At 0.075 m a piece the cap is reached at 4.8 m; longer segments get longer pieces, not more of
// them.
constexpr int max_pieces = 64;
constexpr float arch_per_length = 0.1f;  // how far the curve bows upwards, per metre of segment
constexpr float base_width = 0.02f;      // ribbon width at intensity 0, m
constexpr float width_per_intensity = 0.03f;
constexpr glm::vec3 no_node_above{0.0f, 10.0f, 0.0f};
constexpr std::string_view internal_prefix = "__internal_";

// 24 directions spread evenly over the sphere: the zig-zag's offsets.
const std::array<glm::vec3, variant_count> offsets = [] {
    std::array<glm::vec3, variant_count> out{};
    constexpr float golden_angle = 2.3999632f;
    for (int i = 0; i < variant_count; ++i) {
        // y steps down evenly from 23/24 to -23/24, so no direction falls on a pole and r stays
        // above zero.
        const float y = 1.0f - (2.0f * static_cast<float>(i) + 1.0f) / static_cast<float>(variant_count);
        const float r = std::sqrt(1.0f - y * y);
        const float a = golden_angle * static_cast<float>(i);
        out[static_cast<std::size_t>(i)] = {r * std::cos(a), y, r * std::sin(a)};
    }
    return out;
}();

// A cubic Bezier curve: h = 0 gives exactly p0 and h = 1 exactly p3, while c1 and c2 only pull the
// curve between them.
glm::vec3 bezier(const glm::vec3& p0, const glm::vec3& c1, const glm::vec3& c2, const glm::vec3& p3, float h) {
    const float g = 1.0f - h;
    return g * g * g * p0 + 3.0f * g * g * h * c1 + 3.0f * g * h * h * c2 + h * h * h * p3;
}

tavik::ComponentItem mesh_of(const tavik::NodeItem& node) {
    return tavik::component::find_mesh(node.read()->components);
}

tavik::ComponentItem material_of(const tavik::NodeItem& node) {
    return tavik::component::find_material(node.read()->components);
}

// Appends the ribbon of one piece: as wide as `width`, turned so that its face
// looks toward `toward`.
void add_piece(const glm::vec3& a, const glm::vec3& b, const glm::vec3& toward, float width,
               std::vector<glm::vec3>& vertices, std::vector<tavik::Triangle>& triangles) {
    const glm::vec3 along = b - a;
    // At right angles to both the piece and the line from its middle to `toward`, which turns the
    // flat face that way.
    glm::vec3 side = glm::cross(along, toward - 0.5f * (a + b));
    // The cross product vanishes when the piece points straight at `toward`, and again with the up
    // vector when the piece is vertical; the x axis is the last resort. The negated test also
    // catches NaN, so the normalize below gets a usable length.
    if (!(glm::length(side) > 1e-6f)) side = glm::cross(along, glm::vec3(0.0f, 1.0f, 0.0f));
    if (!(glm::length(side) > 1e-6f)) side = glm::vec3(1.0f, 0.0f, 0.0f);
    side = glm::normalize(side) * (0.5f * width);
    // Pieces share no vertices: the second piece uses indices 4 to 7. write_ribbons relies on
    // these four corners per piece, in this order, for its texture coordinates.
    const auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a - side, a + side, b + side, b - side});
    triangles.push_back({first, first + 1, first + 2});
    triangles.push_back({first, first + 2, first + 3});
}

// Clears the Euler angles and the quaternion together, so that no old rotation is left in either,
// and rebuilds the matrix last, from the cleared values. A node without a transformation is left
// as it is.
void set_identity(const tavik::NodeItem& item) {
    tavik::ComponentItem found = tavik::component::find_transformation(item.read()->components);
    if (!found) return;
    auto guard = found.write();
    auto* transformation = tavik::component::as<tavik::Transformation>(*guard);
    tavik::TransformationData& data = transformation->data_mut();
    data.position = glm::vec3(0.0f);
    data.rotation = glm::vec3(0.0f);
    data.rotation_quat.reset();
    data.scale = glm::vec3(1.0f);
    transformation->update_matrix();
}

// The node's mesh becomes the arc's own (a quad until the first arc; a loaded
// model's mesh resource may be shared, so it is left alone) and its material
// an unlit, additive glow that casts and takes no shadows.
void give_arc_mesh(const tavik::NodeItem& item) {
    const auto own_quad = [] {
        return tavik::RefOrValue<tavik::MeshResourceItem>::value(tavik::MeshResourceItem::make(tavik::MeshResource::quad(
            "lightning", {-0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f})));
    };
    // A missing mesh or material is added here, so that later updates find both on the node.
    tavik::ComponentItem mesh = mesh_of(item);
    if (!mesh) {
        mesh = tavik::ComponentItem::make_as<tavik::Mesh>("lightning");
        item.write()->add_component(mesh);
    }
    tavik::component::as<tavik::Mesh>(*mesh.write())->mesh_resource = own_quad();
    tavik::ComponentItem material = material_of(item);
    if (!material) {
        material = tavik::ComponentItem::make_as<tavik::Material>("lightning");
        item.write()->add_component(material);
    }
    {
        auto guard = material.write();
        auto* m = tavik::component::as<tavik::Material>(*guard);
        m->data.blend_mode = tavik::BlendMode::Additive;
        m->data.unlit_shading = true;
        m->data.cast_shadow = false;
        m->data.receive_shadow = false;
        // A ribbon is a single flat sheet turned toward one point; with culling it would vanish
        // when seen from its other side.
        m->data.backface_culling = false;
        m->changed = true;
    }
    auto n = item.write();
    n->settings.pickable = false;
    n->settings.collision = false;
    n->settings.camera_collision = false;
    // The glow is added onto the picture, so it must not hide what is drawn behind it afterwards.
    n->settings.depth_write = false;
}

void set_base_colour(const tavik::NodeItem& item, glm::vec3 colour) {
    if (tavik::ComponentItem found = material_of(item)) {
        auto guard = found.write();
        auto* material = tavik::component::as<tavik::Material>(*guard);
        material->data.base_color = colour;
        material->changed = true;
    }
}

}  // namespace

// 0.5 m gives 6.67, so 6 pieces; 0.05 m gives 0, raised to 1. The cap is compared as a float
// before the cast, so a huge length cannot overflow the int, and a NaN length ends in the first
// return with 1 piece.
int piece_count(float length) {
    const float pieces = std::floor(length / piece_length);
    if (!(pieces >= 1.0f)) return 1;
    return pieces >= static_cast<float>(max_pieces) ? max_pieces : static_cast<int>(pieces);
}

// segment_index and variant must not be negative, or the remainder below would become a huge array
// index. The offset is applied to the two end points as well, so the arc starts and ends up to
// `amplitude` away from the raised ends.
std::vector<glm::vec3> arc_points(const ArcSegment& segment, int segment_index, int variant, float amplitude) {
    const glm::vec3 lift(0.0f, lift_per_intensity * segment.intensity, 0.0f);
    const glm::vec3 start = segment.start + lift;
    const glm::vec3 end = segment.end + lift;
    const float length = glm::distance(start, end);
    const glm::vec3 arch(0.0f, arch_per_length * length, 0.0f);
    // The control points sit at the thirds of the segment, raised by the arch. The middle of the
    // curve rises by three quarters of that: a 1 m segment has an arch of 0.1 m and bows up 0.075
    // m.
    const glm::vec3 c1 = start + (end - start) / 3.0f + arch;
    const glm::vec3 c2 = start + 2.0f * (end - start) / 3.0f + arch;
    const int pieces = piece_count(length);
    const int seed = segment_index * 5 + variant;
    std::vector<glm::vec3> points;
    points.reserve(static_cast<std::size_t>(pieces) + 1);
    for (int k = 0; k <= pieces; ++k) {
        const float h = static_cast<float>(k) / static_cast<float>(pieces);
        // Segment 1 in variant 3 has seed 8 and takes offsets 8, 15, 22, then 29 % 24 = 5. As 7
        // and 24 share no factor, 24 points in a row get 24 different offsets.
        const auto offset = static_cast<std::size_t>((seed + 7 * k) % variant_count);
        points.push_back(bezier(start, c1, c2, end, h) + amplitude * offsets[offset]);
    }
    return points;
}

// One node serves as root and as mesh node. `colour` stays empty, which makes update_arc choose
// the blue white tint.
Lightning::Lightning(tavik::Scene& scene) {
    node = tavik::Node::create("lightning");
    node.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
        "Transform", glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
    mesh_node = node;
    give_arc_mesh(mesh_node);
    node.write()->add_instance(tavik::Instance::create_empty("lightning", node));
    scene.add_node(node);
}

Lightning::Lightning(const tavik::NodeItem& model, glm::vec3 glow) : node(model), colour(glow) {
    // Every node of the tree is set to identity, not just the one with the mesh, since a parent's
    // transform would shift the world-space ribbons too.
    app::walk_nodes({model}, [this](const tavik::NodeItem& item) {
        set_identity(item);
        if (!mesh_node && mesh_of(item)) mesh_node = item;
    });
    // A model without any mesh draws on its root, to which give_arc_mesh then adds one.
    if (!mesh_node) mesh_node = node;
    give_arc_mesh(mesh_node);
    // Comes after give_arc_mesh, which makes sure that there is a material to edit. The emissive
    // colour is set once here, while the base colour flickers with each update.
    app::edit_material_emissive(mesh_node, glow);
    set_base_colour(mesh_node, glow);
}

void Lightning::update_arc(const tavik::Scene& scene, std::span<const ArcSegment> segments, float dt) {
    timer -= dt;
    // The timer starts at 0, so the first update already draws a shape. It is set to the hold
    // time, not increased by it, so a long frame draws one new shape and does not catch up on
    // several.
    if (timer <= 0.0f) {
        timer = shape_hold;
        // The remainder keeps the index in 0 to 23 even if the draw were a full 1, which would
        // give 24.
        variant = static_cast<int>(std::floor(random::next_unit(rng) * variant_count)) % variant_count;
    }
    glm::vec3 centre(0.0f);
    for (const ArcSegment& segment : segments) centre += 0.5f * (segment.start + segment.end);
    // Without segments the centre stays at the origin instead of being divided by zero.
    if (!segments.empty()) centre /= static_cast<float>(segments.size());
    // The arc's own node is no reference: it stays at the origin.
    std::vector<tavik::NodeItem> others;
    others.reserve(scene.nodes.size());
    for (const tavik::NodeItem& root : scene.nodes) {
        if (!root.same(node)) others.push_back(root);
    }
    const glm::vec3 reference = nearest_node_point(centre, others).value_or(centre + no_node_above);
    // Between 0.15 and 1. The plain arc's red and green get 60 % of it, so blue leads at any
    // brightness.
    const float brightness = 0.15f + 0.85f * random::next_unit(rng);
    const float dim = 0.6f * brightness;

    std::vector<glm::vec3> vertices;
    std::vector<tavik::Triangle> triangles;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const ArcSegment& segment = segments[i];
        // About one segment in ten is faint in a frame, with a zig-zag of 0.025 to 0.045 m instead
        // of 0.055 to 0.095 m. This is drawn on every update, so the arc trembles even while its
        // shape is held.
        const bool faint = random::next_unit(rng) < 0.1f;
        const float u = random::next_unit(rng);
        const float f = faint ? 0.025f + 0.02f * u : 0.055f + 0.04f * u;
        // Intensity 1 keeps the drawn amplitude in full, intensity 0 leaves 40 % of it.
        const float amplitude = (0.6f * segment.intensity + 0.4f) * f;
        const std::vector<glm::vec3> points = arc_points(segment, static_cast<int>(i), variant, amplitude);
        const float width = base_width + width_per_intensity * segment.intensity;
        for (std::size_t k = 1; k < points.size(); ++k) {
            add_piece(points[k - 1], points[k], reference, width, vertices, triangles);
        }
    }
    write_ribbons(std::move(vertices), std::move(triangles));
    set_base_colour(mesh_node, colour ? *colour * brightness : glm::vec3(dim, dim, brightness));
}

void Lightning::write_ribbons(std::vector<glm::vec3> vertices, std::vector<tavik::Triangle> triangles) {
    // Four equal points stand in for an empty arc: the mesh keeps some vertices but has no
    // triangles to show.
    if (vertices.empty()) vertices.assign(4, glm::vec3(0.0f));
    std::vector<glm::vec2> uvs;
    uvs.reserve(vertices.size());
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        // u across the ribbon and v along it, as a beam model's strip lies.
        constexpr std::array<glm::vec2, 4> corner = {glm::vec2{0, 0}, glm::vec2{1, 0}, glm::vec2{1, 1},
                                                     glm::vec2{0, 1}};
        uvs.push_back(corner[v % 4]);
    }

    if (tavik::ComponentItem item = mesh_of(mesh_node)) {
        auto guard = item.write();
        auto* mesh = tavik::component::as<tavik::Mesh>(*guard);
        const tavik::MeshResourceItem resource = mesh->mesh_resource.resolved();
        if (resource) {
            // Each vertex has its own texture coordinate, so both use the same indices. The copy
            // has to be taken before `triangles` is moved away below.
            std::vector<tavik::Triangle> uv_triangles = triangles;
            tavik::MeshResource arc = tavik::MeshResource::from_geometry("lightning", std::move(vertices),
                                                                         std::move(triangles), std::move(uvs),
                                                                         std::move(uv_triangles), {}, {});
            auto r = resource.write();
            // The new geometry takes over the id and uuid of the old one, so the resource keeps
            // its identity while its content is replaced.
            arc.id = r->id;
            arc.uuid = r->uuid;
            arc.changed = true;
            *r = std::move(arc);
        }
    }
}

// Leaves the timer, the variant and the random state alone, so the next update goes on from where
// the arc was.
void Lightning::clear() { write_ribbons({}, {}); }

void Lightning::set_arcs(const tavik::Scene& scene, std::span<const std::pair<glm::vec3, glm::vec3>> pairs, float dt) {
    std::vector<ArcSegment> segments;
    segments.reserve(pairs.size());
    for (const auto& [start, end] : pairs) segments.push_back({start, end, 1.0f});
    update_arc(scene, segments, dt);
}

std::uint32_t Lightning::node_id() const { return node.read()->id; }

// Weighs only the nodes in the list, not their children. Squared distances give the same order
// without a root, and of two equally near nodes the earlier one stays.
std::optional<glm::vec3> nearest_node_point(const glm::vec3& point, const std::vector<tavik::NodeItem>& nodes) {
    std::optional<glm::vec3> nearest;
    float best = 0.0f;
    for (const tavik::NodeItem& item : nodes) {
        auto node = item.read();
        if (!node->settings.visible || node->name.starts_with(internal_prefix)) continue;
        // The fourth column of the world matrix holds the translation.
        const glm::vec3 position(node->world_transform()[3]);
        const glm::vec3 to = position - point;
        const float squared = glm::dot(to, to);
        if (!nearest || squared < best) {
            nearest = position;
            best = squared;
        }
    }
    return nearest;
}

}  // namespace tavik_quil::lightning
