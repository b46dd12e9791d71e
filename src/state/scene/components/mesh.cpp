#include "state/scene/components/mesh.hpp"

#include <array>

#include <glm/geometric.hpp>

#include "state/scene/components/component_registry.hpp"

namespace tavik {
namespace {

constexpr ComponentKind kind{
    .tag_name = Mesh::tag,
    .label = "Mesh",
    .icon = "\u25B3",
    .type = &typeid(Mesh),
    .make = [](std::string name) { return ComponentItem::make_as<Mesh>(std::move(name)); },
};
const ComponentKindRegistrar registrar{kind};

using bounds::grow_box;

}  // namespace

Mesh::Mesh(std::string name) : base_(ComponentBase::create(std::move(name), kind)) {}

std::optional<BoundingBox> Mesh::data_box() const {
    MeshResourceItem resource = mesh_resource.resolved();
    if (!resource) return std::nullopt;
    return resource.read()->bbox;
}

void Mesh::build_joint_boxes() {
    joint_boxes.clear();
    MeshResourceItem resource = mesh_resource.resolved();
    if (!resource) return;
    auto r = resource.read();
    const std::size_t count = std::min(r->vertices.size(), std::min(r->joints.size(), r->weights.size()));
    for (std::size_t v = 0; v < count; ++v) {
        glm::vec3 low = r->vertices[v];
        glm::vec3 high = low;
        for (const auto& target : r->morph_target_positions) {
            if (v >= target.size()) continue;
            low = glm::min(low, r->vertices[v] + target[v]);
            high = glm::max(high, r->vertices[v] + target[v]);
        }
        for (int k = 0; k < 4; ++k) {
            if (r->weights[v][k] <= 0.0f) continue;
            const std::uint32_t joint = r->joints[v][k];
            if (joint >= joint_boxes.size()) joint_boxes.resize(joint + 1);
            grow_box(joint_boxes[joint], low);
            grow_box(joint_boxes[joint], high);
        }
    }
}

void Mesh::update_skin_bounds(const std::vector<glm::mat4>& joint_matrices) {
    std::optional<BoundingBox> box;
    for (std::size_t j = 0; j < joint_boxes.size() && j < joint_matrices.size(); ++j) {
        if (!joint_boxes[j]) continue;
        const BoundingBox& b = *joint_boxes[j];
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y,
                              corner & 4 ? b.max.z : b.min.z};
            grow_box(box, glm::vec3(joint_matrices[j] * glm::vec4(p, 1.0f)));
        }
    }
    if (!box) return;
    bounding_box = box;
    bounding_sphere = BoundingSphere{(box->min + box->max) * 0.5f, glm::length(box->max - box->min) * 0.5f};
    changed = true;
}

}  // namespace tavik
