#pragma once
// The renderer's debugging aids, which no project file sets: the polygon mode
// of the colour passes, what the debug display shows, and one-shot requests for
// pictures of the renderer's own textures. The debug tools (the demo's keys)
// switch them; the renderer follows them every frame and clears a request
// once it has served it.

#include <cstdint>

namespace tavik {

enum class PolygonModeSetting : std::uint8_t { Fill, Line, Point };

struct RenderDebug {
    PolygonModeSetting polygon_mode = PolygonModeSetting::Fill;
    // The debug volumes: nothing shows while `display` is off.
    bool display = false;
    bool node_boxes = false;
    bool light_gizmos = false;  // lights and cameras
    bool physics_volumes = false;
    bool all_lights = false;  // the editor's own lights and cameras too
    // Served by the next frame update, each into "data/".
    bool dump_material_textures = false;  // "base_texture.png", "normal_texture.png"
    bool dump_depth_pass = false;         // "depth_pass.png", "depth_pass_gray.png"
    bool dump_depth_buffer = false;       // "depth_buffer.png", "depth_buffer_gray.png"
    bool dump_hzb = false;  // every camera's hierarchical depth: "hzb_scene{}_cam{}_mip{}.png" and "..._gray.png"

    bool dumps_requested() const { return dump_material_textures || dump_depth_pass || dump_depth_buffer || dump_hzb; }
    void clear_dump_requests() { dump_material_textures = dump_depth_pass = dump_depth_buffer = dump_hzb = false; }
};

}  // namespace tavik
