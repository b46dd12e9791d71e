#pragma once
// SceneRenderData: the GPU data of one scene's nodes, refreshed once a frame
// from the render node list before any camera is drawn. It is kept on the
// renderer's side, keyed by mesh resource id, Mesh component id and node id,
// and what the list no longer holds is freed at the next refresh.
//
// Uploads follow changes only: a mesh resource's vertex buffer and morph
// texture when the resource is new or flagged changed, morph weights when a
// MorphTarget of the node changed, joint matrices when a joint of the skin
// changed, and single instance records when their instance changed. Buffers
// are replaced, never resized.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "helper/bounding_sphere.hpp"
#include "rendering/gpu/device.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/node.hpp"

namespace tavik {

// The geometry of one mesh resource.
struct MeshBuffers {
    MeshResourceItem resource;
    std::string name;  // the mesh resource's
    gpu::BufferHandle vertex_buffer;  // VertexRecord per distinct corner
    std::uint32_t vertex_count = 0;
    gpu::BufferHandle index_buffer;  // 32-bit, three per triangle
    std::uint32_t index_count = 0;
    gpu::TextureHandle morph_targets;  // none without morph targets
    std::uint32_t morph_layers = 0;
    std::uint32_t generation = 0;  // raised whenever the buffers are made anew
};

// What one Mesh component draws with besides its geometry.
struct MeshDrawData {
    std::uint32_t mesh_resource_id = 0;
    std::uint32_t buffers_generation = 0;  // of the MeshBuffers the bind group was made for
    gpu::BufferHandle morph_weights;  // MorphWeightsUniform, with morph targets only
    gpu::BufferHandle skeleton;       // SkeletonUniform, with a skin only
    gpu::BindGroupHandle bind_group;  // its own skeleton/morph group, or the shared empty one
};

// A node's placements: one InstanceRecord per instance. A mesh is drawn
// through its node's instances (loaded models give each mesh node one of its
// own), so a node without instances has no set and draws nothing.
struct InstanceSet {
    std::uint32_t mesh_component_id = 0;  // the Mesh the node draws
    gpu::BufferHandle buffer;
    std::vector<glm::mat4> matrices;
    std::uint32_t count = 0;
    // World-space sphere around every instance's copy of the mesh; none while
    // the mesh has no bounds. It always holds them: a set with few copies
    // moved grows between rebuilds, one with many moved is built again.
    std::optional<BoundingSphere> bounds;
    MeshBounds mesh_bounds;      // the mesh's own bounds the sphere was made from
    std::uint32_t merged = 0;    // instances folded in since the last rebuild
    bool bounds_changed = false;  // the sphere changed in the last refresh
};

namespace instance_set {
// Rebuilds the sphere from every matrix when `rebuild` is set, the mesh's
// bounds differ from those it was made from, or the listed (moved) indices
// are at least a quarter of the set; otherwise folds them into it.
void update_bounds(InstanceSet& set, const MeshBounds& mesh, bool rebuild, std::span<const std::uint32_t> moved);
}  // namespace instance_set

class SceneRenderData {
public:
    explicit SceneRenderData(gpu::Device& device);
    ~SceneRenderData();
    SceneRenderData(const SceneRenderData&) = delete;
    SceneRenderData& operator=(const SceneRenderData&) = delete;

    // Walks the list from its last node to its first, and frees what it no longer holds.
    void update(const std::vector<NodeItem>& render_nodes);
    // A refresh of only the nodes written since the last one, in a frame in
    // which the list kept its nodes: begin, then refresh each node.
    // `written_instances` names the node's instances written since the last
    // refresh: only those are looked at (and uploaded when changed), unless
    // the node's instance list itself changed.
    void begin_refresh();
    void refresh(const NodeItem& node, std::span<const std::uint32_t> written_instances) {
        refresh_node(node, written_instances);
    }
    // Whether a mesh resource the buffers were made from was changed since
    // (read only where its change mark is raised).
    bool resource_changed() const;

    const MeshBuffers* mesh_buffers(std::uint32_t mesh_resource_id) const;
    const MeshDrawData* mesh_draw_data(std::uint32_t mesh_component_id) const;
    const InstanceSet* instance_set(std::uint32_t node_id) const;
    // What the node draws: its mesh's index count and its instance count; none for a node that draws nothing.
    struct NodeDraw {
        std::uint32_t index_count = 0;
        std::uint32_t instance_count = 0;
    };
    std::optional<NodeDraw> node_draw(std::uint32_t node_id) const;
    // The same for the node whose set this is.
    std::optional<NodeDraw> node_draw(const InstanceSet& set) const;
    // Whether an instance set's sphere changed in the last update.
    bool any_bounds_changed() const { return any_bounds_changed_; }
    // Raised whenever a vertex or instance buffer is made anew.
    std::uint64_t version() const { return version_; }
    // The skeleton/morph group of meshes without skin and morph targets ("empty").
    gpu::BindGroupHandle empty_bind_group() const { return empty_group_; }
    // Bytes written to GPU buffers and textures by the last update.
    std::uint64_t bytes_uploaded() const { return bytes_uploaded_; }

private:
    // An entry with the number of the last update whose list held it: what
    // the list no longer holds is told by a look at each entry.
    template <typename T>
    struct Kept {
        T value;
        std::uint64_t seen_in = 0;
    };
    // Marks the entry seen by this update, counting it once in `seen`.
    template <typename T>
    void see(Kept<T>& kept, std::size_t& seen) const {
        if (kept.seen_in == update_number_) return;
        kept.seen_in = update_number_;
        ++seen;
    }

    struct NodeLook;
    // Without `written_instances` every instance is looked at.
    void refresh_node(const NodeItem& node, std::optional<std::span<const std::uint32_t>> written_instances = {});
    // `changed`: the resource's flag as last read.
    MeshBuffers* refresh_buffers(const MeshResourceItem& resource, std::uint32_t id, bool changed);
    void refresh_draw_data(const NodeItem& node, const NodeLook& look, std::uint32_t resource_id,
                           const MeshBuffers& buffers);
    void refresh_instances(const NodeItem& node, const NodeLook& look);
    void write(gpu::BufferHandle buffer, std::uint64_t offset, std::span<const std::byte> bytes);
    void release(MeshBuffers& b);
    void release(MeshDrawData& d);

    gpu::Device& device_;
    gpu::BufferHandle empty_skeleton_;
    gpu::BufferHandle empty_morph_weights_;
    gpu::TextureHandle empty_morph_targets_;
    gpu::BindGroupHandle empty_group_;
    std::unordered_map<std::uint32_t, Kept<MeshBuffers>> buffers_;   // by mesh resource id
    std::unordered_map<std::uint32_t, Kept<MeshDrawData>> draws_;    // by Mesh component id
    std::unordered_map<std::uint32_t, Kept<InstanceSet>> instances_;  // by node id
    std::uint64_t update_number_ = 0;
    // Entries of each map seen by the update running or last run.
    std::size_t seen_buffers_ = 0;
    std::size_t seen_draws_ = 0;
    std::size_t seen_instances_ = 0;
    bool any_bounds_changed_ = false;
    std::uint32_t next_generation_ = 1;
    std::uint64_t bytes_uploaded_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace tavik
