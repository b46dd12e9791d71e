#include "rendering/render_debug.hpp"

namespace tavik {

gpu::PolygonMode polygon_mode_of(PolygonModeSetting mode) {
    switch (mode) {
        case PolygonModeSetting::Line: return gpu::PolygonMode::Line;
        case PolygonModeSetting::Point: return gpu::PolygonMode::Point;
        case PolygonModeSetting::Fill: break;
    }
    return gpu::PolygonMode::Fill;
}

DebugVolumeSwitches debug_volume_switches(const RenderDebug& debug) {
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

}  // namespace tavik
