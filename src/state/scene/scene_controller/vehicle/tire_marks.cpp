#include "state/scene/scene_controller/vehicle/tire_marks.hpp"

#include <algorithm>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "helper/math.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"

namespace tavik {
namespace {

constexpr float jump_distance = 3.0f;  // m between frames: a teleport, not a slide
constexpr float lift = 0.02f;          // m above the ground, against z-fighting
constexpr std::size_t first_block = 256;

}  // namespace

float tire_mark_width(const TireMarkSettings& settings, const VehicleWheel& wheel) {
    if (!settings.width_auto) {
        return settings.width;
    }
    return wheel.width > 0.0f ? wheel.width : 0.6f * wheel.radius;
}

void TireMarks::update(Scene& scene, const TireMarkSettings& settings, std::span<const TireMarkWheel> wheels) {
    if (!settings.enabled) {
        remove(scene);
        return;
    }
    last_.resize(wheels.size());
    // Looked up once a frame, at the first piece: nothing between two pieces
    // takes the node out or moves it.
    std::optional<bool> node_in_scene;
    std::optional<instance::NodePlacement> placement;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const TireMarkWheel& wheel = wheels[i];
        LastPoint& last = last_[i];
        if (!wheel.on_ground || (wheel.slide < 0.05f && wheel.lock < 0.05f)) {
            last.valid = false;
            continue;
        }
        if (!last.valid) {
            last = {true, wheel.point};
            continue;
        }
        const float distance = glm::distance(last.point, wheel.point);
        if (distance > jump_distance) {
            last.point = wheel.point;
            continue;
        }
        if (!(distance >= settings.segment_length)) {
            continue;  // the piece grows until it is long enough
        }
        const float normal_length = glm::length(wheel.normal);
        const glm::vec3 n = normal_length > 1e-6f ? wheel.normal / normal_length : glm::vec3(0.0f, 1.0f, 0.0f);
        glm::vec3 delta = wheel.point - last.point;
        delta -= glm::dot(delta, n) * n;
        const float length = std::max(glm::length(delta), 1e-4f);
        const glm::vec3 side = glm::cross(delta / length, n) * wheel.width;
        glm::mat4 matrix(1.0f);
        matrix[0] = glm::vec4(side, 0.0f);
        matrix[1] = glm::vec4(n, 0.0f);
        matrix[2] = glm::vec4(delta, 0.0f);
        matrix[3] = glm::vec4(last.point + lift * n, 1.0f);

        if (!node_in_scene) node_in_scene = in_scene(scene);
        if (!*node_in_scene) {
            pieces_.clear();
            used_ = 0;
            ring_ = 0;
            build_node(scene, settings);
            node_in_scene = true;
        }
        if (!placement) placement = instance::node_placement(node_);
        if (used_ == pieces_.size()) {
            grow(settings.max_pieces, *placement);
        }
        lay(matrix, std::clamp(std::max(wheel.slide * settings.opacity, wheel.lock), 0.0f, 1.0f), *placement);
        last.point = wheel.point;
    }
}

bool TireMarks::in_scene(const Scene& scene) const {
    if (!node_) return false;
    // The node is put at the top level, where it is found without a walk.
    if (std::any_of(scene.nodes.begin(), scene.nodes.end(), [this](const NodeItem& n) { return n.same(node_); }))
        return true;
    const std::uint32_t id = node_.read()->id;
    return static_cast<bool>(scene.find_node_by_id(id));
}

void TireMarks::build_node(Scene& scene, const TireMarkSettings& settings) {
    // 1 m across (x from -0.5 to 0.5), 1 m along (z from 0 to 1), facing up:
    // the piece matrix stretches it from the last point to the contact.
    const MeshResourceItem quad = MeshResourceItem::make(
        MeshResource::quad("tire mark", {-0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 1.0f}, {-0.5f, 0.0f, 1.0f}));
    ComponentItem mesh = ComponentItem::make_as<Mesh>("tire mark");
    component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(quad);
    material_ = ComponentItem::make_as<Material>("tire marks");
    {
        auto guard = material_.write();
        Material* material = component::as<Material>(*guard);
        material->data.base_color = settings.color;
        material->data.blend_mode = BlendMode::Blend;
    }
    node_ = Node::create("Tire Marks");
    {
        auto node = node_.write();
        node->add_component(mesh);
        node->add_component(material_);
        // Dark, transparent by alpha and out of picking, collisions and physics.
        node->settings.pickable = false;
        node->settings.collision = false;
        node->settings.camera_collision = false;
        node->settings.depth_write = false;
        // Each piece is placed as it is laid: the node update only has to
        // pass the pieces by, and the renderer uploads the laid ones.
        node->lazy_instance_update = true;
        node->instances_changed = true;
    }
    scene.add_node(node_);
}

void TireMarks::grow(std::uint64_t max_pieces, const instance::NodePlacement& placement) {
    const std::uint64_t limit = std::max<std::uint64_t>(max_pieces, 1);
    if (pieces_.size() >= limit) {
        return;
    }
    const std::uint64_t block = pieces_.size() < first_block + 1 ? first_block : pieces_.size();
    const std::uint64_t count = std::min<std::uint64_t>(limit - pieces_.size(), block);
    // A piece not laid yet is scaled to nothing at the origin, placed at once
    // so that it is never drawn unplaced.
    std::vector<Instance> fresh;
    fresh.reserve(count);
    for (std::uint64_t k = 0; k < count; ++k) {
        Transformation unlaid("Transform", glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0001f));
        // Laid pieces keep their rotation as a quaternion: no angles to solve
        // for. A unit one leaves the matrix as it is.
        unlaid.data_mut().rotation_quat = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        fresh.push_back(Instance::create("tire mark", node_, std::move(unlaid)));
        Instance& piece = fresh.back();
        if (k == 0) {
            instance::recompute(piece, placement);
            continue;
        }
        // Placed alike: the first one's derived values serve them all.
        piece.world_transform = fresh.front().world_transform;
        piece.world_alpha = fresh.front().world_alpha;
        piece.locked_in_hierarchy = fresh.front().locked_in_hierarchy;
        piece.changed = true;
        piece.dirty = false;
    }
    auto node = node_.write();
    pieces_.reserve(pieces_.size() + fresh.size());
    node->instances.reserve(node->instances.size() + fresh.size());
    for (Instance& piece : fresh) pieces_.push_back(node->add_instance(std::move(piece)));
}

void TireMarks::lay(const glm::mat4& matrix, float alpha, const instance::NodePlacement& placement) {
    std::size_t index = 0;
    if (used_ < pieces_.size()) {
        index = used_++;
    } else {
        index = static_cast<std::size_t>(ring_ % pieces_.size());
        ++ring_;
    }
    {
        auto instance = pieces_[index].write();
        instance->color = glm::vec4(1.0f, 1.0f, 1.0f, alpha);
        if (ComponentItem transform = component::find_first<Transformation>(instance->components)) {
            auto guard = transform.write();
            component::as<Transformation>(*guard)->set_from_matrix(matrix);
        }
        instance::recompute(*instance, placement);
    }
    // The marks node holds only the pieces, in ring order: a piece's index is
    // its place in the node's instances.
    node_.write()->note_instance_changed(index);
}

void TireMarks::set_color(const glm::vec3& color) {
    if (!material_) {
        return;
    }
    // Asked each frame: a write lock would mark the marks' node changed for
    // every walk (the pick index, the renderer) in every frame.
    {
        auto read = material_.read();
        const Material* material = component::as<Material>(*read);
        if (material == nullptr || material->data.base_color == color) {
            return;
        }
    }
    auto guard = material_.write();
    Material* material = component::as<Material>(*guard);
    if (material != nullptr && material->data.base_color != color) {
        material->data.base_color = color;
        material->changed = true;
    }
}

void TireMarks::clear() {
    if (node_) {
        node_.write()->remove_requested = true;
        node_ = {};
    }
    reset();
}

void TireMarks::remove(Scene& scene) {
    if (node_) {
        const std::uint32_t id = node_.read()->id;
        node_ = {};
        scene.remove_root_node(id);
    }
    reset();
}

void TireMarks::reset() {
    material_ = {};
    pieces_.clear();
    used_ = 0;
    ring_ = 0;
    last_.clear();
}

}  // namespace tavik
