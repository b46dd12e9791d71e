/*
 * Turns the visible nodes into draw items and records them into render passes. build_draw_lists
 * joins each node to its instances, mesh buffers and material; refresh_centers updates the sort
 * points in place when nodes move; sort_for_camera makes an ordered copy for one eye point;
 * draw_items picks a pipeline row for each item and issues the calls. The flags stored in an item
 * carry the decisions from one step to the next, and `held_back` is set by the sorting step.
 * Refreshing works on the unsorted lists, because the copy does not take their index of places.
 */
#include "rendering/draw_items.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

#include "helper/console_log.hpp"
#include "helper/fatal.hpp"
#include "state/scene/components/material.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::rendering::draw_items";

// An opacity is whole when it is 1 to six decimals.
bool opacity_below_one(float opacity) { return static_cast<std::int64_t>(opacity * 1'000'000.0) != 1'000'000; }

// A set of one instance is measured at its copy of the mesh's centre; a larger
// set at the centre of the sphere around all of them.
glm::vec3 sort_center(const InstanceSet& set) {
    // The sphere's centre is preferred, then the middle of the box, then the mesh's origin. A
    // larger set without bounds is measured from the world's origin.
    if (set.count == 1 && !set.matrices.empty()) {
        glm::vec3 local{0.0f};
        if (set.mesh_bounds.bounding_sphere) local = set.mesh_bounds.bounding_sphere->center;
        else if (set.mesh_bounds.bounding_box)
            local = (set.mesh_bounds.bounding_box->min + set.mesh_bounds.bounding_box->max) * 0.5f;
        return glm::vec3(set.matrices.front() * glm::vec4(local, 1.0f));
    }
    return set.bounds ? set.bounds->center : glm::vec3(0.0f);
}

// Solid in the depth a colour pass shares: the colour pass draws it there with depth writes, unblended.
bool solid_in_shared_depth(const DrawFlags& f) { return !f.additive && !f.see_through && !f.held_back; }

// The two shared-depth modes settle their special case and hand the rest to the plain modes. An
// additive, see-through or held-back item has no row in SharedDepth, so it stays out of that depth
// and is drawn later by the ordinary colour rows.
std::optional<PipelineRow> pipeline_row(PassMode mode, const DrawFlags& f) {
    switch (mode) {
        case PassMode::SharedDepth:
            if (!solid_in_shared_depth(f)) return std::nullopt;
            return pipeline_row(PassMode::Depth, f);
        case PassMode::ColorOverDepth:
            // A solid item that skips the depth test or the depth write keeps its ordinary colour
            // row.
            if (solid_in_shared_depth(f) && f.depth_test && f.depth_write) return PipelineRow::ColorOverDepth;
            return pipeline_row(PassMode::Color, f);
        case PassMode::Shadow: return f.alpha_tested ? PipelineRow::ShadowCutout : PipelineRow::Shadow;
        case PassMode::Depth:
            return f.depth_test ? (f.depth_write ? PipelineRow::DepthAll : PipelineRow::DepthNoWrite)
                                : (f.depth_write ? PipelineRow::DepthNoCompare : PipelineRow::DepthNoCompareNoWrite);
        case PassMode::Color: {
            if (f.additive) return f.depth_test ? PipelineRow::ColorAdditive : PipelineRow::ColorAdditiveNoCompare;
            // A held-back item does not write depth even when its node asks for it, since it would
            // then hide blended items drawn after it. With the depth test on it gets ColorNoWrite.
            const bool write = f.depth_write && !f.held_back;
            return f.depth_test ? (write ? PipelineRow::Color : PipelineRow::ColorNoWrite)
                                : (write ? PipelineRow::ColorNoCompare : PipelineRow::ColorNoCompareNoWrite);
        }
    }
    fatal("draw items: unknown pass mode");
}

}  // namespace

// The three results need three different blend modes, so at most one of them is true. Blend with
// no alpha source, opacity 1 and depth writes stays an ordinary item; at opacity 0.5 it becomes
// transparent. Mask without an alpha source has nothing to cut out and is ordinary too.
MaterialClass classify_material(BlendMode mode, bool has_alpha_source, float opacity, bool writes_depth) {
    MaterialClass c;
    c.additive = mode == BlendMode::Additive;
    // Drawn among the opaque items, a blended item that writes no depth would
    // be painted over by every one drawn after it.
    c.transparent = mode == BlendMode::Blend && (has_alpha_source || opacity_below_one(opacity) || !writes_depth);
    c.alpha_tested = mode == BlendMode::Mask && has_alpha_source;
    return c;
}

std::optional<PipelineRow> choose_pipeline_row(PassMode mode, const DrawFlags& f, std::size_t row_count) {
    const std::optional<PipelineRow> row = pipeline_row(mode, f);
    // The caller passes the size of its own table, so a row beyond the end of a shorter table
    // counts as no row.
    if (!row || static_cast<std::size_t>(*row) >= row_count) return std::nullopt;
    return row;
}

DrawLists build_draw_lists(Scene& scene, const std::vector<NodeItem>& visible_nodes, const SceneRenderData& data) {
    DrawLists lists;
    for (const NodeItem& node : visible_nodes) {
        DrawItem item;
        {
            auto n = node.read();
            item.node_id = n->id;
            item.flags.depth_test = n->settings.depth_test;
            item.flags.depth_write = n->settings.depth_write;
        }
        const InstanceSet* instances = data.instance_set(item.node_id);
        // This and the checks below leave the node out before anything is stored, so `places`
        // holds just the nodes that have an item.
        if (instances == nullptr || instances->count == 0) continue;
        const MeshDrawData* draw = data.mesh_draw_data(instances->mesh_component_id);
        if (draw == nullptr) continue;
        const MeshBuffers* buffers = data.mesh_buffers(draw->mesh_resource_id);
        if (buffers == nullptr || buffers->index_count == 0) continue;
        item.vertex_buffer = buffers->vertex_buffer;
        item.index_buffer = buffers->index_buffer;
        item.index_count = buffers->index_count;
        item.instance_buffer = instances->buffer;
        item.instance_count = instances->count;
        // draw_items binds this group for each item it draws, so a mesh without a group of its own
        // takes the shared empty one.
        item.skeleton_morph_group = draw->bind_group ? draw->bind_group : data.empty_bind_group();
        item.center = sort_center(*instances);

        // Read after the node's lock is given up: the look-up locks the node itself.
        const ComponentItem material_item = scene.material_of_node(node);
        if (material_item) {
            auto m = material_item.read();
            item.material_id = m->id();
            // Several nodes can share a material, and the list keeps it once.
            if (std::none_of(lists.materials.begin(), lists.materials.end(),
                             [&](const ComponentItem& known) { return known.same(material_item); }))
                lists.materials.push_back(material_item);
            // A component of another type leaves the class and the shadow setting at their
            // defaults, though its id is kept.
            if (const auto* material = component::as<Material>(*m)) {
                item.material_class = classify_material(material->data.blend_mode, material->has_alpha_source(),
                                                        material->data.alpha, item.flags.depth_write);
                item.cast_shadow = material->data.cast_shadow;
            }
        }
        item.flags.additive = item.material_class.additive;
        item.flags.alpha_tested = item.material_class.alpha_tested;
        item.flags.see_through = item.material_class.transparent;
        std::vector<DrawItem>& list = item.material_class.additive ? lists.additive : lists.ordinary;
        // The size is read before the push, so it is the index the new item is about to get: the
        // third ordinary item is stored as {false, 2}.
        lists.places[item.node_id] = {item.material_class.additive, list.size()};
        list.push_back(item);
    }
    return lists;
}

void refresh_centers(DrawLists& lists, const std::vector<NodeItem>& nodes, const SceneRenderData& data) {
    for (const NodeItem& node : nodes) {
        const std::uint32_t id = node.read()->id;
        const auto place = lists.places.find(id);
        const InstanceSet* instances = data.instance_set(id);
        // A node that was left out when the lists were built, or has lost its instances since, is
        // passed over.
        if (place == lists.places.end() || instances == nullptr) continue;
        std::vector<DrawItem>& list = place->second.additive ? lists.additive : lists.ordinary;
        list[place->second.index].center = sort_center(*instances);
    }
}

// The source lists are not touched, so one build can serve several cameras. Additive items keep
// the order they were gathered in, as adding light gives the same sum in any order.
DrawLists sort_for_camera(const DrawLists& lists, glm::vec3 eye) {
    DrawLists sorted;
    sorted.additive = lists.additive;
    sorted.materials = lists.materials;
    std::vector<DrawItem> masked;
    for (const DrawItem& item : lists.ordinary) {
        // An item without a material is put with the transparent ones and held back as well.
        if (!item.material_id || item.material_class.transparent) {
            DrawItem held = item;
            held.flags.held_back = true;
            sorted.transparent.push_back(held);
        } else {
            (item.material_class.alpha_tested ? masked : sorted.ordinary).push_back(item);
        }
    }
    auto distance = [&](const DrawItem& item) {
        const glm::vec3 d = item.center - eye;
        // The squared distance orders items as the distance does, without a root: centres 3 and 2
        // away compare as 9 and 4.
        return glm::dot(d, d);
    };
    auto nearest_first = [&](const DrawItem& a, const DrawItem& b) { return distance(a) < distance(b); };
    // Nearest first lets the depth test reject what lies behind. The sort is stable, so items at
    // equal distance keep their gathered order and do not swap between frames.
    std::stable_sort(sorted.ordinary.begin(), sorted.ordinary.end(), nearest_first);
    std::stable_sort(masked.begin(), masked.end(), nearest_first);
    // Masked items follow all the opaque ones, each group sorted by itself, so a near masked item
    // still comes after a far opaque one.
    sorted.ordinary.insert(sorted.ordinary.end(), masked.begin(), masked.end());
    // Farthest first, because blending needs what lies behind to be in the target already.
    std::stable_sort(sorted.transparent.begin(), sorted.transparent.end(),
                     [&](const DrawItem& a, const DrawItem& b) { return distance(a) > distance(b); });
    return sorted;
}

// Masked items may cast, and the cutout row handles their holes; blended and additive items do
// not, whatever their material's setting.
bool casts_shadow(const DrawItem& item) {
    return item.cast_shadow && !item.material_class.additive && !item.material_class.transparent;
}

std::uint32_t draw_items(gpu::RenderPass& pass, PassMode mode, gpu::BindGroupHandle camera_group,
                         const std::vector<DrawItem>& items, const ScenePipelines& pipelines,
                         const RenderState& render_state, std::span<const std::uint32_t> camera_offsets,
                         const IndirectDraws* indirect) {
    std::uint32_t draws = 0;
    const std::size_t rows = pipelines.table().size();
    for (const DrawItem& item : items) {
        // Hidden nodes are not in the lists.
        if (item.index_count == 0) continue;
        if (mode == PassMode::Shadow && !casts_shadow(item)) continue;
        const std::optional<PipelineRow> row = choose_pipeline_row(mode, item.flags, rows);
        if (!row) continue;
        const gpu::PipelineHandle pipeline = pipelines.pipeline(*row);
        if (!pipeline) continue;  // its shader was refused or missing, as logged when the table was built
        const std::optional<SlotRangeMap::Range> slots =
            indirect != nullptr ? indirect->ranges->find(item.node_id) : std::nullopt;
        // With indirect drawing an item needs slots of its own, as its arguments are found through
        // them. It does not fall back to a direct draw.
        if (indirect != nullptr && (!slots || slots->count == 0)) continue;
        const MaterialRenderItem* material =
            item.material_id ? render_state.material_item(*item.material_id) : nullptr;
        if (material == nullptr) {
            // The log line depends on the answer of note_missing_material, and finding the
            // material is reported back below, so the render state can follow each node across
            // calls.
            if (render_state.note_missing_material(item.node_id))
                log_error(log_target, "draw: node {} has no material render data, not drawn", item.node_id);
            continue;
        }
        render_state.note_material_found(item.node_id);
        pass.set_pipeline(pipeline);
        // The group numbers differ by mode: shadows take the camera at 0, with its dynamic
        // offsets, and the mesh's group at 1, while the other modes take material, camera and mesh
        // in that order. Only the cutout row binds a material for shadows.
        if (mode == PassMode::Shadow) {
            pass.set_bind_group(0, camera_group, camera_offsets);
            pass.set_bind_group(1, item.skeleton_morph_group);
            if (*row == PipelineRow::ShadowCutout) pass.set_bind_group(2, material->bind_group);
        } else {
            pass.set_bind_group(0, material->bind_group);
            pass.set_bind_group(1, camera_group);
            pass.set_bind_group(2, item.skeleton_morph_group);
        }
        pass.set_vertex_buffer(0, item.vertex_buffer);
        pass.set_vertex_buffer(1, item.instance_buffer);
        pass.set_index_buffer(item.index_buffer, gpu::IndexFormat::Uint32);
        // The offset is in bytes, so a first slot of 5 reads the arguments five strides in.
        // Widening before the multiplication keeps a large slot number from wrapping at 32 bits.
        if (slots) pass.draw_indexed_indirect(indirect->arguments, std::uint64_t{slots->first} * indirect_args_stride);
        else pass.draw_indexed(item.index_count, item.instance_count);
        ++draws;
    }
    // Counts the draws recorded, not the items given: skipped items are not in it.
    return draws;
}

}  // namespace tavik
