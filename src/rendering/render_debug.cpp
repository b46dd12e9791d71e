/*
 * Translates the state's debug settings into the renderer's own types and hands them over, and
 * writes one HZB picture per culling camera from the occlusion data the renderer holds.
 */
#include "rendering/render_debug.hpp"

namespace tavik {

gpu::PolygonMode polygon_mode_of(PolygonModeSetting mode) {
    switch (mode) {
        case PolygonModeSetting::Line: return gpu::PolygonMode::Line;
        case PolygonModeSetting::Point: return gpu::PolygonMode::Point;
        case PolygonModeSetting::Fill: break;
    }
    // Fill and a value outside the enumerators both end here; with no default label, a compiler
    // that checks switches can point at a newly added mode.
    return gpu::PolygonMode::Fill;
}

DebugVolumeSwitches debug_volume_switches(const RenderDebug& debug) {
    // The values are matched by position, so their order has to follow the members of
    // DebugVolumeSwitches.
    return {debug.display, debug.node_boxes, debug.light_gizmos, debug.physics_volumes, debug.all_lights};
}

DumpRequests dump_requests(const RenderDebug& debug) {
    return {debug.dump_material_textures, debug.dump_depth_pass, debug.dump_depth_buffer};
}

void apply_render_debug(SceneRenderer& renderer, const RenderDebug& debug) {
    const gpu::PolygonMode mode = polygon_mode_of(debug.polygon_mode);
    if (renderer.pipelines().settings().polygon_mode != mode) renderer.set_polygon_mode(mode);
    renderer.set_debug_volumes(debug_volume_switches(debug));
    if (debug.dumps_requested()) renderer.request_dumps(dump_requests(debug));
}

void dump_scene_hzb(gpu::Device& device, const SceneRenderer& renderer, const Scene& scene,
                    const std::filesystem::path& folder) {
    const OcclusionCulling* occlusion = renderer.occlusion();
    // A renderer without occlusion culling has no HZB, so nothing is written.
    if (occlusion == nullptr) return;
    for (const Camera& camera : scene.cameras)
        if (const gpu::Texture* hzb = occlusion->hzb_texture(camera.id))
            dump_hzb_texture(device, *hzb, folder, scene.id, camera.id);
}

}  // namespace tavik
