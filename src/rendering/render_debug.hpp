#pragma once
// The state's debugging aids applied to a scene renderer: its colour passes'
// polygon mode, the debug display's switches and the picture dumps asked for.

#include "rendering/scene_renderer.hpp"
#include "state/project/render_debug.hpp"

namespace tavik {

gpu::PolygonMode polygon_mode_of(PolygonModeSetting mode);
DebugVolumeSwitches debug_volume_switches(const RenderDebug& debug);
DumpRequests dump_requests(const RenderDebug& debug);

// Rebuilds the pipelines only when the polygon mode changed; the switches take
// effect from this frame's update on, the dumps at its end.
void apply_render_debug(SceneRenderer& renderer, const RenderDebug& debug);
// The HZB dump of every camera of the scene that culls, into `folder`.
void dump_scene_hzb(gpu::Device& device, const SceneRenderer& renderer, const Scene& scene,
                    const std::filesystem::path& folder);

}  // namespace tavik
