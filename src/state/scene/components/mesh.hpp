#pragma once
// Mesh: draws a shared mesh resource on its node. For a skinned mesh it keeps
// the bounds of the current pose, so culling and picking see the animated
// shape: cheaply from one box per joint (the vertices that joint moves, in
// bind pose, moved by the joint's matrix), or exactly from every skinned
// vertex. Ray tests run against a triangle tree over the resource, built once
// for the bind pose and afresh for a posed shape.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "helper/bounding_sphere.hpp"
#include "helper/option_or_id.hpp"
#include "helper/triangle_tree.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/components/component_roles.hpp"
#include "state/scene/components/mesh_record.hpp"
#include "state/scene/components/scene_roles.hpp"

namespace tavik {

class Mesh final : public Component,
                   public MeshRole,
                   public MeshResourceRole,
                   public MeshPickRole,
                   public MeshSkinRole {
public:
    static constexpr std::string_view tag = "Mesh";

    // No mesh resource, no joint boxes, no skin bounds, multiplier 1.1,
    // cheap skin bounds.
    explicit Mesh(std::string name);

    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return tag; }

    // MeshRole: the skin bounds, grown by |b_volume_skin_multiplier|.
    std::optional<BoundingBox> own_box() const override { return skin_bounds; }
    std::optional<BoundingSphere> own_sphere() const override { return skin_sphere; }
    float bounds_scale() const override;
    std::optional<BoundingBox> data_box() const override;
    RefOrValue<MeshResourceItem>& mesh_resource_link() override { return mesh_resource; }
    const RefOrValue<MeshResourceItem>& mesh_resource_link() const override { return mesh_resource; }

    // Rebuilds the joint boxes from the current resource: one box per joint
    // index, grown by the reach (morph targets included) of each vertex that
    // joint weighs above 0. Without joint rows for every vertex there are
    // none. Loaders call it after they set the resource.
    void set_mesh_resource();

    // MeshSkinRole. Exact: the box of every skinned vertex.
    bool uses_exact_skin_bounds() const override { return update_skin_bbox_on_animation; }
    void update_skin_bounds(const std::vector<glm::mat4>& joint_matrices) override;
    // Cheap: the joint boxes moved by their matrices. Answers whether the
    // bounds changed; allocates nothing.
    bool animate_skin(const std::vector<glm::mat4>& joint_matrices) override;

    // The box culling uses, in the mesh's own space: the skin bounds grown
    // by |b_volume_skin_multiplier| around their centre, else the resource's
    // box, else the empty box (min above max).
    BoundingBox world_bounds() const;

    // Ray tests in the mesh's own space; the distance is a length there (the
    // ray parameter times the direction's length), the normal is in world
    // space. Both sides of a triangle are hit.
    // Against the bind pose; with `skinned` (and joint rows in the resource)
    // the normal is that of the hit triangle moved by the joints.
    std::optional<MeshRayHit> raycast(const Ray& ray, const glm::mat4& world,
                                      std::span<const glm::mat4> joint_matrices, bool skinned) const;
    // Against the shape the joints pose; a normal seen from behind is turned
    // towards the ray.
    std::optional<MeshRayHit> raycast_skinned(const Ray& ray, const glm::mat4& world,
                                              std::span<const glm::mat4> joint_matrices) const;

    // MeshPickRole: the distance is a parameter of the world ray.
    BoundingBox local_bounds() const override { return world_bounds(); }
    std::optional<MeshRayHit> raycast(const Ray& world_ray, const Ray& local_ray, const glm::mat4& world,
                                      const glm::mat4& world_inverse,
                                      const std::optional<std::vector<glm::mat4>>& joint_matrices,
                                      const std::optional<std::vector<float>>& morph_weights, bool two_sided,
                                      bool smooth) const override;
    void prepare_ray_tests() const override;

    // Stored.
    MeshData data;
    RefOrValue<MeshResourceItem> mesh_resource;
    bool update_skin_bbox_on_animation = false;  // exact skin bounds, at O(vertices) a frame

    // Runtime, rebuilt rather than stored.
    std::vector<std::optional<BoundingBox>> joint_boxes;
    std::optional<BoundingBox> skin_bounds;
    std::optional<BoundingSphere> skin_sphere;
    bool bounds_changed = false;  // set whenever the joint boxes or skin bounds are rebuilt

private:
    // The tree over the resource's collision copy, built on the first ray
    // test and again when the resource or its geometry changes; none when
    // the copy holds no triangle.
    std::shared_ptr<const TriangleTree> bind_pose_tree(const MeshResource& resource) const;

    ComponentBase base_;
    // Ray tests may come from more than one reader of the component.
    mutable std::mutex bind_tree_lock_;
    mutable std::shared_ptr<const TriangleTree> bind_tree_;
    mutable std::uint32_t bind_tree_resource_ = 0;
    mutable std::string bind_tree_hash_;
};

}  // namespace tavik
