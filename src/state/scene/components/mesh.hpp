#pragma once
// Mesh: draws a shared mesh resource on its node. For a skinned mesh it keeps
// one box per joint (the vertices that joint moves, in bind pose), from which
// the bounds under a pose are rebuilt without touching every vertex.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "helper/bounding_sphere.hpp"
#include "helper/option_or_id.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/components/component_roles.hpp"
#include "state/scene/components/scene_roles.hpp"

namespace tavik {

class Mesh final : public Component, public MeshRole, public MeshResourceRole {
public:
    static constexpr std::string_view tag = "Mesh";

    // No mesh resource yet.
    explicit Mesh(std::string name);

    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    std::optional<BoundingBox> own_box() const override { return bounding_box; }
    std::optional<BoundingSphere> own_sphere() const override { return bounding_sphere; }
    float bounds_scale() const override { return 1.0f; }
    std::optional<BoundingBox> data_box() const override;
    RefOrValue<MeshResourceItem>& mesh_resource_link() override { return mesh_resource; }
    const RefOrValue<MeshResourceItem>& mesh_resource_link() const override { return mesh_resource; }

    // One box per joint index, grown by each vertex that joint weighs above 0
    // (widened by the morph targets' extreme offsets); joints no vertex uses
    // have none.
    void build_joint_boxes();
    // The bounds under the joint matrices, from the joint boxes.
    void update_skin_bounds(const std::vector<glm::mat4>& joint_matrices);

    RefOrValue<MeshResourceItem> mesh_resource;
    std::vector<std::optional<BoundingBox>> joint_boxes;
    std::optional<BoundingBox> bounding_box;
    std::optional<BoundingSphere> bounding_sphere;
    bool changed = false;

private:
    ComponentBase base_;
};

}  // namespace tavik
