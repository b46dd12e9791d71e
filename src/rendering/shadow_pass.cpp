#include "rendering/shadow_pass.hpp"

#include <array>

namespace tavik::shadow {

ShadowPassStats render_shadow_pass(gpu::Device& device, ShadowResources& resources, const ShadowPassInput& input) {
    if (!input.settings.shadow) return {};
    const std::vector<ShadowView> views =
        build_views(input.lights, input.max_lights, input.camera, input.settings.shadow_map_resolution,
                    input.settings.shadow_max_distance);
    if (views.empty()) return {};
    resources.write_views(views);

    const ShadowAtlas& atlas = resources.atlas();
    ShadowPassStats stats;
    for (const ShadowView& view : views) {
        // A layer the atlas does not hold yet: it grows before the next frame.
        if (view.layer >= atlas.layers) continue;
        gpu::DepthAttachment depth;
        depth.view = atlas.layer_views[view.layer];
        depth.load = gpu::LoadOp::Clear;
        depth.clear_value = 1.0f;
        gpu::RenderPass pass = device.begin_render_pass({.label = "shadow pass", .depth_attachment = depth});
        pass.set_viewport(0.0f, 0.0f, static_cast<float>(atlas.side), static_cast<float>(atlas.side), 0.0f, 1.0f);
        const std::array<std::uint32_t, 1> offset{static_cast<std::uint32_t>(view.layer * shadow_caster_slot_size)};
        for (const std::vector<DrawItem>* list : {&input.lists.ordinary, &input.lists.additive})
            stats.draws += draw_items(pass, PassMode::Shadow, resources.caster_view_group(), *list, input.pipelines,
                                      input.render_state, offset);
        pass.end();
        ++stats.passes;
    }
    return stats;
}

}  // namespace tavik::shadow
