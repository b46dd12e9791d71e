#pragma once
// The shadow pass: the scene's shadow casters drawn from every shadow view
// into its atlas layer, once a frame before any camera. Each view draws only
// the casters whose bounding sphere reaches into it.

#include <cstdint>

#include "rendering/draw_items.hpp"
#include "rendering/gpu_timer.hpp"
#include "rendering/scene_render_data.hpp"
#include "rendering/shadow_resources.hpp"
#include "state/project/rendering.hpp"

namespace tavik {

struct ShadowPassStats {
    std::uint32_t passes = 0;
    std::uint32_t draws = 0;

    bool operator==(const ShadowPassStats&) const = default;
};

struct ShadowPassInput {
    const Rendering& settings;
    std::span<const LightEntry> lights;
    std::uint32_t max_lights = 0;  // the lights buffer's capacity
    const CameraData* camera = nullptr;  // the scene's first active camera, ready for the target; none: no cascades
    const DrawLists& lists;
    const ScenePipelines& pipelines;
    const RenderState& render_state;
    // Where the items' world spheres are found by node id; an item without one is drawn into every view.
    const SceneRenderData& render_data;
    GpuTimer* timer = nullptr;  // none: the stage runs untimed
};

namespace shadow {

// Does nothing with shadows off. Otherwise writes the views into the shadow
// buffers and renders every view whose layer the atlas holds: one pass per
// layer, depth cleared to the far plane, timed as one stage from the start of
// the first pass to the end of the last.
ShadowPassStats render_shadow_pass(gpu::Device& device, ShadowResources& resources, const ShadowPassInput& input);

}  // namespace shadow
}  // namespace tavik
