/*
 * Renders depth from each shadow view into its own atlas layer. The views are built from the
 * lights and the camera and written to the GPU buffers; then the casters' spheres are looked up
 * once, and each pass draws the items its view volume does not exclude. The atlas must already
 * have been sized for the frame's lights, because views beyond its layers are dropped here.
 */
#include "rendering/shadow_pass.hpp"

#include <array>
#include <optional>

namespace tavik::shadow {

namespace {

// One list's items with their world spheres, looked up once for every view.
struct CasterList {
    // Points at the caller's list without owning it, so the draw lists must outlive this;
    // spheres[i] belongs to item i.
    const std::vector<DrawItem>* items;
    std::vector<std::optional<BoundingSphere>> spheres;
};

CasterList casters(const std::vector<DrawItem>& items, const SceneRenderData& data) {
    CasterList list{&items, {}};
    list.spheres.reserve(items.size());
    for (const DrawItem& item : items) {
        const InstanceSet* set = data.instance_set(item.node_id);
        // Both a missing instance set and a set without bounds end as an empty sphere, which
        // items_in_view treats as visible.
        list.spheres.push_back(set != nullptr ? set->bounds : std::nullopt);
    }
    return list;
}

// The items of the list that may cast into the view, in list order.
void items_in_view(const CasterList& list, const ViewVolume& volume, std::vector<DrawItem>& out) {
    // Emptied first, because one vector is reused for each list and view.
    out.clear();
    for (std::size_t i = 0; i < list.items->size(); ++i)
        if (!list.spheres[i] || !volume.excludes(*list.spheres[i])) out.push_back((*list.items)[i]);
}

// The stage's start goes on the first pass, its end on the last; one pass takes both.
using StageQueries = std::optional<std::pair<std::uint32_t, std::uint32_t>>;

std::optional<gpu::PassTimestampWrites> stage_writes(const GpuTimer* timer, const StageQueries& queries, bool first,
                                                     bool last) {
    // With three passes, the first writes the start, the second gets no timestamps and the third
    // writes the end.
    if (timer == nullptr || !queries || (!first && !last)) return std::nullopt;
    return gpu::PassTimestampWrites{timer->query_set(), first ? std::optional(queries->first) : std::nullopt,
                                    last ? std::optional(queries->second) : std::nullopt};
}

}  // namespace

ShadowPassStats render_shadow_pass(gpu::Device& device, ShadowResources& resources, const ShadowPassInput& input) {
    if (!input.settings.shadow) return {};
    const std::vector<ShadowView> views =
        build_views(input.lights, input.max_lights, input.camera, input.settings.shadow_map_resolution,
                    input.settings.shadow_max_distance);
    if (views.empty()) return {};
    resources.write_views(views);

    const ShadowAtlas& atlas = resources.atlas();
    // A layer the atlas does not hold yet is left out: it grows before the next frame.
    std::vector<const ShadowView*> passes;
    // The kept pointers refer into views, which must not change while the passes run.
    for (const ShadowView& view : views)
        if (view.layer < atlas.layers) passes.push_back(&view);
    if (passes.empty()) return {};
    // Begun only after the early returns, so a started stage has at least one pass to write its
    // start and end.
    const auto queries = input.timer != nullptr ? input.timer->begin_stage(TimerKind::Shadow) : std::nullopt;

    const std::array<CasterList, 2> lists{casters(input.lists.ordinary, input.render_data),
                                          casters(input.lists.additive, input.render_data)};
    std::vector<DrawItem> in_view;
    ShadowPassStats stats;
    for (std::size_t p = 0; p < passes.size(); ++p) {
        const ShadowView& view = *passes[p];
        gpu::DepthAttachment depth;
        depth.view = atlas.layer_views[view.layer];
        depth.load = gpu::LoadOp::Clear;
        depth.clear_value = 1.0f;
        gpu::RenderPass pass = device.begin_render_pass(
            {.label = "shadow pass",
             .depth_attachment = depth,
             .timestamp_writes = stage_writes(input.timer, queries, p == 0, p + 1 == passes.size())});
        pass.set_viewport(0.0f, 0.0f, static_cast<float>(atlas.side), static_cast<float>(atlas.side), 0.0f, 1.0f);
        // The dynamic offset picks the view's matrix in the caster buffer: layer 3 starts at byte
        // 3 * 256 = 768.
        const std::array<std::uint32_t, 1> offset{static_cast<std::uint32_t>(view.layer * shadow_caster_slot_size)};
        // An all-zero matrix makes a volume that excludes every sphere, but the pass still clears
        // the layer.
        const ViewVolume volume(view.view_proj);
        for (const CasterList& list : lists) {
            items_in_view(list, volume, in_view);
            stats.draws += draw_items(pass, PassMode::Shadow, resources.caster_view_group(), in_view, input.pipelines,
                                      input.render_state, offset);
        }
        pass.end();
        ++stats.passes;
    }
    return stats;
}

}  // namespace tavik::shadow
