/*
 * Mirrors scene nodes into GPU buffers, textures and bind groups, uploading again what changed.
 * update() makes a full pass: refresh_node() copies what it needs under the node's lock, then
 * hands it to the geometry, draw data and instance stages, each relying on the one before. Entries
 * reached on the way are stamped with the pass number, and sweep() frees those left with an older
 * one. begin_refresh() followed by refresh() takes the same path per node, without a new number or
 * a sweep. Change flags are lowered here as the data behind them is taken.
 */
#include "rendering/scene_render_data.hpp"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "rendering/bind_groups.hpp"
#include "rendering/mesh_records.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/component_roles.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/morph_target.hpp"

namespace tavik {

namespace {

constexpr auto uniform_usage = gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst;

// The result points into the vector's storage, so the vector must outlive it and keep its size
// until the upload call has returned.
template <typename T>
std::span<const std::byte> bytes_of(const std::vector<T>& v) {
    return std::as_bytes(std::span(v));
}

bool same_mesh_bounds(const MeshBounds& a, const MeshBounds& b) {
    return a.bounding_box == b.bounding_box && a.bounding_sphere == b.bounding_sphere;
}

// Whether the set holds the node's instances as they are: the same number,
// none flagged changed, placed over the same mesh bounds.
bool holds_still(const InstanceSet& set, const Node& node, std::optional<std::span<const std::uint32_t>> written) {
    if (set.count != node.instances.size()) return false;
    // A given list replaces the walk over the flags: an empty one means still, a non-empty one
    // means not still. In the second case refresh_instances() checks the flags of the listed
    // instances itself.
    if (written) {
        if (!written->empty()) return false;
    } else {
        for (const InstanceItem& item : node.instances)
            if (item.read()->changed) return false;
    }
    return same_mesh_bounds(set.mesh_bounds, node.mesh_bounds());
}

// Releases and drops the entries that the update numbered `update` did not
// see; with every entry seen there is nothing to look for.
template <typename Map, typename Release>
void sweep(Map& map, std::uint64_t update, std::size_t seen, Release release) {
    // The counts can be compared because see() counts an entry once per update. With 5 entries and
    // 5 seen nothing is stale; with 5 and 4 the walk below finds the one left over.
    if (seen == map.size()) return;
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.seen_in == update) {
            ++it;
            continue;
        }
        release(it->second.value);
        it = map.erase(it);
    }
}

// Reads and clears the change flags of the MorphTargets; true when one was set.
// Only a raised flag is locked for writing: a write lock marks the component
// changed for every walk that skips still subtrees.
bool take_morph_changes(const std::vector<ComponentItem>& morph_targets) {
    bool changed = false;
    for (const ComponentItem& item : morph_targets) {
        {
            auto guard = item.read();
            const MorphTarget* target = component::as<MorphTarget>(*guard);
            if (target == nullptr || !target->changed) continue;
        }
        auto guard = item.write();
        // Looked up and tested again, since the read lock was given up before the write lock was
        // taken and the flag may have been lowered in between.
        MorphTarget* target = component::as<MorphTarget>(*guard);
        if (target != nullptr && target->changed) {
            target->changed = false;
            changed = true;
        }
    }
    return changed;
}

// Stops at the first changed joint. Links that resolve to no node and nodes without a joint
// component are skipped, so an empty list gives false.
bool skin_joint_changed(const std::vector<RefOrValue<NodeItem>>& joints) {
    for (const auto& link : joints) {
        const NodeItem joint = link.resolved();
        if (!joint) continue;
        // Copied so that the joint node's lock is released at the end of this statement, before a
        // component is locked.
        std::vector<ComponentItem> components = joint.read()->components;
        const ComponentItem item = component::find_joint(components);
        if (!item) continue;
        auto guard = item.read();
        const auto* role = dynamic_cast<const JointRole*>(&*guard);
        if (role != nullptr && role->joint_changed()) return true;
    }
    return false;
}

}  // namespace

// Makes the placeholders that stand in for a missing skin or missing morph targets. Meshes with
// neither share empty_group_; meshes with just one of them bind the placeholders for the other
// half.
SceneRenderData::SceneRenderData(gpu::Device& device) : device_(device) {
    const SkeletonUniform no_joints{};
    empty_skeleton_ = device_.create_buffer({"skeleton", sizeof(SkeletonUniform), uniform_usage}, no_joints.bytes());
    const MorphWeightsUniform no_weights{};
    empty_morph_weights_ =
        device_.create_buffer({"Empty Morph Target Buffer", sizeof(MorphWeightsUniform), uniform_usage}, no_weights.bytes());
    gpu::TextureDesc morph;
    morph.label = "Empty Morph Texture Array";
    morph.dimension = gpu::TextureDimension::D2Array;
    morph.format = gpu::TextureFormat::Rgba32Float;
    morph.usage = gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopyDst;
    empty_morph_targets_ = device_.create_texture(morph);
    // One Rgba32Float texel: four floats, 16 bytes. The descriptor above leaves width, height and
    // layers at their defaults.
    const std::array<float, 4> zero{};
    device_.write_texture(empty_morph_targets_, std::as_bytes(std::span(zero)));
    empty_group_ = create_skeleton_morph_bind_group(device_, "empty",
                                                    {empty_skeleton_, empty_morph_weights_, empty_morph_targets_});
}

SceneRenderData::~SceneRenderData() {
    // Draw entries go first, while empty_group_ is still in place for release() to compare with.
    // The shared group is then destroyed once, below, and not once per mesh that used it.
    for (auto& [id, d] : draws_) release(d.value);
    for (auto& [id, b] : buffers_) release(b.value);
    for (auto& [id, set] : instances_) device_.destroy(set.value.buffer);
    device_.destroy(empty_group_);
    device_.destroy(empty_skeleton_);
    device_.destroy(empty_morph_weights_);
    device_.destroy(empty_morph_targets_);
}

const MeshBuffers* SceneRenderData::mesh_buffers(std::uint32_t id) const {
    auto it = buffers_.find(id);
    return it == buffers_.end() ? nullptr : &it->second.value;
}
const MeshDrawData* SceneRenderData::mesh_draw_data(std::uint32_t id) const {
    auto it = draws_.find(id);
    return it == draws_.end() ? nullptr : &it->second.value;
}
const InstanceSet* SceneRenderData::instance_set(std::uint32_t id) const {
    auto it = instances_.find(id);
    return it == instances_.end() ? nullptr : &it->second.value;
}

std::optional<SceneRenderData::NodeDraw> SceneRenderData::node_draw(std::uint32_t node_id) const {
    const InstanceSet* set = instance_set(node_id);
    if (set == nullptr) return std::nullopt;
    return node_draw(*set);
}

// Follows the ids from the set to its Mesh component's draw data and on to the mesh resource's
// buffers. A missing link, or buffers without indices, gives none.
std::optional<SceneRenderData::NodeDraw> SceneRenderData::node_draw(const InstanceSet& set) const {
    const MeshDrawData* draw = mesh_draw_data(set.mesh_component_id);
    const MeshBuffers* buffers = draw == nullptr ? nullptr : mesh_buffers(draw->mesh_resource_id);
    if (buffers == nullptr || buffers->index_count == 0) return std::nullopt;
    return NodeDraw{buffers->index_count, set.count};
}

// Counts the bytes as it uploads. Contents handed straight to create_buffer() or write_texture()
// bypass this, so those places add to bytes_uploaded_ themselves.
void SceneRenderData::write(gpu::BufferHandle buffer, std::uint64_t offset, std::span<const std::byte> bytes) {
    device_.write_buffer(buffer, offset, bytes);
    bytes_uploaded_ += bytes.size();
}

void SceneRenderData::release(MeshBuffers& b) {
    device_.destroy(b.vertex_buffer);
    device_.destroy(b.index_buffer);
    device_.destroy(b.morph_targets);
    // Resets the counts and drops the reference to the resource as well. refresh_buffers() fills
    // the same entry again and relies on index_count and morph_layers starting at 0.
    b = {};
}

void SceneRenderData::release(MeshDrawData& d) {
    // The shared empty group belongs to the SceneRenderData; destroying it here would take it from
    // the other meshes that bind it.
    if (d.bind_group != empty_group_) device_.destroy(d.bind_group);
    device_.destroy(d.morph_weights);
    device_.destroy(d.skeleton);
    d = {};
}

void SceneRenderData::begin_refresh() {
    bytes_uploaded_ = 0;
    any_bounds_changed_ = false;
}

// Leaves the resource's own flag raised for refresh_buffers() to lower. The walk ends at the first
// changed resource, so the marks of entries after it are not looked at in this call.
bool SceneRenderData::resource_changed() const {
    for (const auto& [id, kept] : buffers_) {
        const MeshResourceItem& resource = kept.value.resource;
        if (!resource || !resource.change_mark().take_for_render()) continue;
        if (resource.read()->changed) return true;
    }
    return false;
}

void SceneRenderData::update(const std::vector<NodeItem>& render_nodes) {
    begin_refresh();
    // Raised before the first node, so the first update is number 1. A new entry has seen_in 0,
    // which differs from it, and so see() stamps and counts the entry.
    ++update_number_;
    seen_buffers_ = 0;
    seen_draws_ = 0;
    seen_instances_ = 0;
    for (auto it = render_nodes.rbegin(); it != render_nodes.rend(); ++it) refresh_node(*it);
    // Draw entries are released before the buffers, because a draw's bind group can name the morph
    // texture that a MeshBuffers owns.
    sweep(draws_, update_number_, seen_draws_, [this](MeshDrawData& d) { release(d); });
    sweep(buffers_, update_number_, seen_buffers_, [this](MeshBuffers& b) { release(b); });
    sweep(instances_, update_number_, seen_instances_, [this](InstanceSet& s) { device_.destroy(s.buffer); });
}

// What a refresh reads of a node, under one lock of the node and one of each
// component.
struct SceneRenderData::NodeLook {
    std::uint32_t node_id = 0;
    bool has_mesh = false;
    std::uint32_t mesh_id = 0;  // of the first Mesh
    MeshResourceItem resource;  // none unless the Mesh holds its resource as a value
    std::vector<ComponentItem> morph_targets;
    std::vector<RefOrValue<NodeItem>> skin_joints;
    bool has_instances = false;
    bool instances_changed = false;
    // The node's instance set, when it holds the node's instances as they are.
    Kept<InstanceSet>* still_set = nullptr;
    // The instances to look at when the list kept its length; none: all of them.
    std::optional<std::span<const std::uint32_t>> written;
};

// Gathers a NodeLook under the node's lock, lets go of it, and then runs the three stages, which
// take their own locks. The work for the device is thus done without holding the node.
void SceneRenderData::refresh_node(const NodeItem& node, std::optional<std::span<const std::uint32_t>> written) {
    NodeLook look;
    look.written = written;
    {
        auto n = node.read();
        look.node_id = n->id;
        for (const ComponentItem& item : n->components) {
            auto c = item.read();
            if (!look.has_mesh) {
                // Only the first Mesh counts: has_mesh is set even if its resource is not held as
                // a value, and a later Mesh is then not tried. MorphTargets are collected from the
                // whole component list.
                if (const Mesh* mesh = component::as<Mesh>(*c)) {
                    look.has_mesh = true;
                    look.mesh_id = mesh->id();
                    if (mesh->mesh_resource.is_value()) look.resource = mesh->mesh_resource.unwrap();
                }
            }
            if (component::as<MorphTarget>(*c) != nullptr) look.morph_targets.push_back(item);
        }
        // Returns before anything is marked seen, so during an update the entries that only this
        // node used are freed by the sweep.
        if (!look.resource) return;
        look.skin_joints = n->skin_joints;
        look.has_instances = !n->instances.empty();
        look.instances_changed = n->instances_changed;
        if (look.has_instances && !look.instances_changed) {
            const auto found = instances_.find(look.node_id);
            // The pointer stays good until refresh_instances() uses it: the stages in between do
            // not touch instances_, and an unordered_map keeps its elements in place when it
            // rehashes.
            if (found != instances_.end() && holds_still(found->second.value, *n, written)) look.still_set = &found->second;
        }
    }
    std::uint32_t resource_id = 0;
    bool resource_changed = false;
    {
        auto r = look.resource.read();
        resource_id = r->id;
        resource_changed = r->changed;
    }
    const MeshBuffers* buffers = refresh_buffers(look.resource, resource_id, resource_changed);
    if (buffers == nullptr || buffers->index_count == 0) return;
    refresh_draw_data(node, look, resource_id, *buffers);
    refresh_instances(node, look);
}

// Returns the kept buffers of an unchanged resource, or builds them anew in the same map entry.
// Nodes that share a resource find the entry the first of them made, so its geometry is uploaded
// once.
MeshBuffers* SceneRenderData::refresh_buffers(const MeshResourceItem& resource, std::uint32_t id, bool changed) {
    // Written only to clear a raised flag: the stores look again at every
    // resource written since their last upkeep.
    if (changed) {
        // The flag is lowered before the geometry is read below. A change that lands between the
        // two locks is then both read and flagged again, which costs a second build but loses
        // nothing.
        auto r = resource.write();
        changed = r->changed;
        r->changed = false;
    }
    auto found = buffers_.find(id);
    if (found != buffers_.end() && !changed) return &found->second.value;
    if (found != buffers_.end()) release(found->second.value);

    MeshBuffers& b = buffers_[id].value;
    VertexRecords records;
    std::optional<MorphTextureShape> shape;
    std::vector<float> texels;
    std::string name;
    {
        // Vertex, index and morph data are built in memory under the read lock; the device calls
        // follow once it is released.
        auto r = resource.read();
        name = r->name;
        records = build_vertex_records(*r);
        const gpu::DeviceLimits& limits = device_.limits();
        shape = morph_texture_shape(records.vertices.size(), morph_target_count(*r), limits.max_texture_dimension_2d,
                                    limits.max_texture_array_layers);
        // Without a shape no texture is made and morph_layers stays 0, which refresh_draw_data()
        // takes as a mesh without morph targets.
        if (shape) texels = morph_texels(*r, records.positions, *shape);
    }
    b.resource = resource;
    b.name = name;
    // Numbers start at 1 while a new MeshDrawData holds 0, so fresh draw data cannot match by
    // accident. Draw data made for an earlier generation sees the difference and makes its bind
    // group again.
    b.generation = next_generation_++;
    ++version_;
    // A mesh without indices keeps index_count 0 and empty handles; refresh_node() and node_draw()
    // test for that count.
    if (records.indices.empty()) return &b;
    b.vertex_count = static_cast<std::uint32_t>(records.vertices.size());
    b.vertex_buffer = device_.create_buffer({"vertex buffer", records.vertices.size() * sizeof(VertexRecord),
                                            gpu::BufferUsage::Vertex | gpu::BufferUsage::CopyDst},
                                           bytes_of(records.vertices));
    b.index_count = static_cast<std::uint32_t>(records.indices.size());
    b.index_buffer = device_.create_buffer({"index buffer", records.indices.size() * sizeof(std::uint32_t),
                                           gpu::BufferUsage::Index | gpu::BufferUsage::CopyDst},
                                          bytes_of(records.indices));
    bytes_uploaded_ += records.vertices.size() * sizeof(VertexRecord) + records.indices.size() * sizeof(std::uint32_t);
    if (shape) {
        gpu::TextureDesc desc;
        desc.label = name + " Morph Texture Array";
        desc.width = shape->width;
        desc.height = shape->height;
        desc.layers = shape->layers;
        desc.dimension = gpu::TextureDimension::D2Array;
        desc.format = gpu::TextureFormat::Rgba32Float;
        desc.usage = gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopyDst;
        b.morph_targets = device_.create_texture(desc);
        b.morph_layers = shape->layers;
        // Four floats per texel. A layer of 64 by 2 texels takes 512 floats, or 2048 bytes, so
        // layer 1 starts at float 512. The texels must hold this many floats for each layer, since
        // subspan() does not check its range.
        const std::size_t layer_floats = std::size_t{shape->width} * shape->height * 4;
        for (std::uint32_t layer = 0; layer < shape->layers; ++layer) {
            const auto bytes = std::as_bytes(std::span(texels).subspan(layer_floats * layer, layer_floats));
            device_.write_texture(b.morph_targets, bytes, 0, layer);
            bytes_uploaded_ += bytes.size();
        }
    }
    return &b;
}

// Brings the weights, the joint matrices and the bind group of one Mesh component up to date.
// `recreated` gathers the reasons for a new bind group on the way down, so the group has to be
// handled last.
void SceneRenderData::refresh_draw_data(const NodeItem& node, const NodeLook& look, std::uint32_t resource_id,
                                        const MeshBuffers& buffers) {
    see(buffers_[resource_id], seen_buffers_);
    const auto [entry, fresh] = draws_.try_emplace(look.mesh_id);
    see(entry->second, seen_draws_);
    MeshDrawData& d = entry->second.value;
    // A new entry, another resource or rebuilt buffers all mean that the bind group may name
    // handles no longer in use. The flag also forces the weights and joint matrices to be written
    // again.
    bool recreated = fresh || d.mesh_resource_id != resource_id || d.buffers_generation != buffers.generation;

    const bool has_morph = buffers.morph_layers > 0;
    const bool has_skin = !look.skin_joints.empty();

    // Called whether or not the mesh has morph layers, so the flags are lowered in both cases.
    const bool weights_changed = take_morph_changes(look.morph_targets);
    if (has_morph) {
        if (!d.morph_weights) {
            d.morph_weights = device_.create_buffer({buffers.name + " Morph Target Buffer", sizeof(MorphWeightsUniform), uniform_usage});
            // The buffer was created without contents; setting this makes the condition below
            // write the weights in the same refresh.
            recreated = true;
        }
        if (weights_changed || recreated) {
            const std::vector<float> weights = node.read()->morph_target_weights().value_or(std::vector<float>{});
            write(d.morph_weights, 0, make_morph_weights(weights, buffers.morph_layers).bytes());
        }
    } else if (d.morph_weights) {
        device_.destroy(d.morph_weights);
        d.morph_weights = {};
        // The current bind group still names the buffer just destroyed, so it has to be replaced.
        recreated = true;
    }

    if (has_skin) {
        if (!d.skeleton) {
            d.skeleton = device_.create_buffer({"skeleton", sizeof(SkeletonUniform), uniform_usage});
            recreated = true;
        }
        // `recreated` may come from the morph part above, in which case the matrices are written
        // even though no joint moved.
        if (recreated || skin_joint_changed(look.skin_joints)) {
            if (auto matrices = node::compute_skin_joint_matrices(node, true))
                write(d.skeleton, 0, make_skeleton_uniform(*matrices).bytes());
        }
    } else if (d.skeleton) {
        device_.destroy(d.skeleton);
        d.skeleton = {};
        recreated = true;
    }

    if (recreated || !d.bind_group) {
        if (d.bind_group && d.bind_group != empty_group_) device_.destroy(d.bind_group);
        if (!has_morph && !has_skin) {
            d.bind_group = empty_group_;
        } else {
            const char* label = has_morph && has_skin ? "Skeleton Morph Target"
                                : has_morph           ? "Empty Skeleton Morph Target"
                                                      : "Skeleton and Empty Morph Target";
            // The group has the same three slots for each kind of mesh. A skinned mesh without
            // morph targets, for example, binds its own skeleton with the empty weights and the
            // empty texture.
            d.bind_group = create_skeleton_morph_bind_group(
                device_, label,
                {has_skin ? d.skeleton : empty_skeleton_, has_morph ? d.morph_weights : empty_morph_weights_,
                 has_morph ? buffers.morph_targets : empty_morph_targets_});
        }
    }
    // Recorded for the comparison at the top: with the same resource and generation next time, the
    // bind group is kept.
    d.mesh_resource_id = resource_id;
    d.buffers_generation = buffers.generation;
}

namespace instance_set {

// A sphere that only grew would cover a moving set's whole path, and culling
// would never leave it out again. Building it anew costs at most four times
// folding the moved copies in, so a set that moved that much is built again.
void update_bounds(InstanceSet& set, const MeshBounds& mesh, bool rebuild, std::span<const std::uint32_t> moved) {
    // In a set of 10, 2 moved copies give 8, below 10, and are folded in; 3 give 12 and cause a
    // rebuild. An empty `moved` does not rebuild by itself.
    if (rebuild || !same_mesh_bounds(set.mesh_bounds, mesh) ||
        (!moved.empty() && std::size_t{4} * moved.size() >= set.matrices.size())) {
        set.bounds = bounds::merge_bounding_spheres(mesh, std::nullopt, set.matrices);
        set.mesh_bounds = mesh;
        // Restarts the tally at the full count. A set of 10 stands at 10 after a rebuild and at 12
        // once 2 moved copies are folded in.
        set.merged = set.count;
        set.bounds_changed = true;
        return;
    }
    // bounds_changed is left as it was, since this function only raises it. The caller must lower
    // it first.
    if (moved.empty()) return;
    set.bounds = bounds::merge_bounding_spheres_b(mesh, set.bounds, moved, set.matrices);
    set.merged += static_cast<std::uint32_t>(moved.size());
    set.bounds_changed = true;
}

}  // namespace instance_set

// Takes one of three ways: a still set is only marked seen, a missing set or one of another length
// is remade whole, and otherwise the changed records are written into the existing buffer.
void SceneRenderData::refresh_instances(const NodeItem& node, const NodeLook& look) {
    const std::uint32_t node_id = look.node_id;
    const std::uint32_t mesh_id = look.mesh_id;
    // An empty list with its flag raised goes on, so that the flag is lowered below.
    if (!look.has_instances && !look.instances_changed) return;
    if (look.still_set != nullptr) {
        Kept<InstanceSet>& kept = *look.still_set;
        see(kept, seen_instances_);
        // Set even for a still set, because the node may draw through another Mesh component while
        // its instances stay as they were.
        kept.value.mesh_component_id = mesh_id;
        kept.value.bounds_changed = false;
        return;
    }
    std::vector<InstanceItem> instances;
    bool list_changed = false;
    bool noted = false;
    MeshBounds mesh_bounds;
    {
        auto n = node.read();
        list_changed = n->instances_changed;
        noted = !n->changed_instances.empty();
        if (!list_changed && !noted) {
            instances = n->instances;
            mesh_bounds = n->mesh_bounds();
        }
    }
    // Locked for writing only to clear a raised flag or take the list of
    // changed instances (whose records the change marks below find), and read
    // again under that lock: a write lock marks the node changed for the node update.
    if (list_changed || noted) {
        auto n = node.write();
        instances = n->instances;
        // The list and its flag are taken under the same lock, so they belong together even if the
        // node changed after the read above.
        list_changed = n->instances_changed;
        n->instances_changed = false;
        n->changed_instances.clear();
        mesh_bounds = n->mesh_bounds();
    }
    // The set of a node that lost its instances is not marked seen here, and the sweep of an
    // update frees it.
    if (instances.empty()) return;
    auto found = instances_.find(node_id);
    if (found != instances_.end()) see(found->second, seen_instances_);
    InstanceSet* set = found == instances_.end() ? nullptr : &found->second.value;
    if (set != nullptr) {
        set->mesh_component_id = mesh_id;
        set->bounds_changed = false;
    }

    // Replaces the buffer and the matrices together. Record i, matrix i and instance i describe
    // the same copy, and the writes of single records below depend on that order. The sphere is
    // left to update_bounds().
    auto remake = [&](std::vector<InstanceRecord> records) {
        Kept<InstanceSet>& kept = instances_[node_id];
        see(kept, seen_instances_);
        InstanceSet& s = kept.value;
        device_.destroy(s.buffer);
        ++version_;
        s.buffer = device_.create_buffer(
            {"instance buffer", records.size() * sizeof(InstanceRecord), gpu::BufferUsage::Vertex | gpu::BufferUsage::CopyDst},
            bytes_of(records));
        bytes_uploaded_ += records.size() * sizeof(InstanceRecord);
        s.count = static_cast<std::uint32_t>(records.size());
        s.mesh_component_id = mesh_id;
        s.matrices.clear();
        for (const InstanceRecord& r : records) s.matrices.push_back(glm::make_mat4(r.world));
    };

    // Lowers the flag and builds the record under one write lock, so a change made afterwards
    // raises the flag again and is picked up by a later refresh.
    auto take_record = [](const InstanceItem& item) {
        auto i = item.write();
        i->changed = false;
        return make_instance_record(*i);
    };
    // A list that grew or shrank unflagged is remade too: its records no longer fit the buffer.
    if (set == nullptr || set->count != instances.size()) {
        std::vector<InstanceRecord> records;
        for (const InstanceItem& item : instances) records.push_back(take_record(item));
        remake(std::move(records));
        // Looked up again because `set` is null when the node had no set before remake().
        InstanceSet& made = instances_[node_id].value;
        made.bounds_changed = false;
        instance_set::update_bounds(made, mesh_bounds, true, {});
        any_bounds_changed_ = any_bounds_changed_ || made.bounds_changed;
        return;
    }
    // Collects the indices that were really uploaded, not those merely listed, for update_bounds()
    // to fold in.
    std::vector<std::uint32_t> written;
    const auto look_at = [&](std::size_t i) {
        // Listed indices come from the caller and may lie past the end of the list; those are
        // ignored.
        if (i >= instances.size()) return;
        // A changed list of the same length, such as one with two instances swapped, can hold
        // unflagged items at new positions, so each record is written again into the kept buffer.
        const bool changed = list_changed || instances[i].read()->changed;
        if (!changed) return;
        const InstanceRecord record = take_record(instances[i]);
        write(set->buffer, i * sizeof(InstanceRecord), std::as_bytes(std::span(&record, 1)));
        set->matrices[i] = glm::make_mat4(record.world);
        written.push_back(static_cast<std::uint32_t>(i));
    };
    // Listed indices are used only while the list itself is unchanged, since after a change they
    // may name other instances. An index listed twice is uploaded once, because take_record()
    // lowers the flag the second look tests.
    if (look.written && !list_changed) {
        for (const std::uint32_t i : *look.written) look_at(i);
    } else {
        for (std::size_t i = 0; i < instances.size(); ++i) look_at(i);
    }
    // Called even when nothing was written, since new mesh bounds alone call for a rebuild of the
    // sphere.
    instance_set::update_bounds(*set, mesh_bounds, false, written);
    // Gathered over the nodes of a refresh; begin_refresh() is what lowers it.
    any_bounds_changed_ = any_bounds_changed_ || set->bounds_changed;
}

}  // namespace tavik
