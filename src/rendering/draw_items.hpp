#pragma once
// The draw lists of a scene's cameras and the recording of their draws: which
// items a list holds, which pipeline row each draws with, and the bind groups
// and buffers of each draw.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "rendering/draw_slots.hpp"
#include "rendering/gpu/device.hpp"
#include "rendering/pipeline_table.hpp"
#include "rendering/render_state.hpp"
#include "rendering/scene_pipelines.hpp"
#include "rendering/scene_render_data.hpp"
#include "state/scene/scene.hpp"

namespace tavik {

// SharedDepth is the depth pass whose depth the colour pass then tests for
// equality (ColorOverDepth), so that each covered pixel is shaded once: it
// leaves out what the colour pass draws see-through or additive.
enum class PassMode : std::uint8_t { Depth = 0, Color = 1, Shadow = 2, SharedDepth = 3, ColorOverDepth = 4 };

// How a material's alpha mode and sources class the items drawn with it; a
// blended item whose node writes no depth counts as see-through whatever its
// opacity.
struct MaterialClass {
    bool additive = false;
    bool transparent = false;
    bool alpha_tested = false;
};
MaterialClass classify_material(BlendMode mode, bool has_alpha_source, float opacity, bool writes_depth);

// What the row choice reads of one item.
struct DrawFlags {
    bool depth_test = true;
    bool depth_write = true;
    bool additive = false;
    bool held_back = false;  // drawn after the others without depth writes
    bool see_through = false;  // a blended material: what lies behind shows
    bool alpha_tested = false;  // shadow casters cut by their alpha
};
// None when the item is not drawn in this mode with a table of `row_count` rows.
std::optional<PipelineRow> choose_pipeline_row(PassMode mode, const DrawFlags& flags, std::size_t row_count);

struct DrawItem {
    std::uint32_t node_id = 0;
    std::optional<std::uint32_t> material_id;
    MaterialClass material_class;
    bool cast_shadow = true;  // the material's own switch
    DrawFlags flags;
    gpu::BufferHandle vertex_buffer;
    gpu::BufferHandle index_buffer;  // 32-bit indices
    std::uint32_t index_count = 0;
    gpu::BufferHandle instance_buffer;
    std::uint32_t instance_count = 0;
    gpu::BindGroupHandle skeleton_morph_group;
    glm::vec3 center{0.0f};  // in world space, where distance sorting measures the item from
};

// The items in render-list order, split into the ordinary and the additive
// class. `transparent` is filled only by sort_for_camera.
struct DrawLists {
    std::vector<DrawItem> ordinary;
    std::vector<DrawItem> transparent;
    std::vector<DrawItem> additive;
    std::vector<ComponentItem> materials;  // each material the items draw with, once
    // Where each node's item sits: in `additive` when set, else in `ordinary`.
    struct Place {
        bool additive = false;
        std::size_t index = 0;
    };
    std::unordered_map<std::uint32_t, Place> places;
};
// Built from the render node list of the visible nodes only (a hidden node's
// subtree is not in it). Nodes that draw nothing (no instance set or no
// geometry) are left out.
DrawLists build_draw_lists(Scene& scene, const std::vector<NodeItem>& visible_nodes, const SceneRenderData& data);
// After the nodes' instances moved: their items take the centres that distance sorting measures from again.
void refresh_centers(DrawLists& lists, const std::vector<NodeItem>& nodes, const SceneRenderData& data);

// The lists a colour pass draws with distance sorting on, seen from `eye`:
// the ordinary list keeps its opaque items, nearest first, then its
// alpha-tested ones, nearest first; the items held back (see-through or
// without a material) go to the transparent list, farthest first, and draw
// without depth writes; the additive list stays as it is. Equal distances
// keep the list order.
DrawLists sort_for_camera(const DrawLists& lists, glm::vec3 eye);

// Whether the shadow pass draws an item: its material casts shadows and is
// neither additive nor see-through.
bool casts_shadow(const DrawItem& item);

// Records the draws of one list; answers the number of draw calls. An item
// whose material has no render item is skipped, logged once until it draws again. In shadow mode
// `camera_group` is the shadow view group, bound with `camera_offsets`. With
// `indirect` each item draws with the arguments of its node's first slot, and
// an item whose node has no slot is not drawn.
std::uint32_t draw_items(gpu::RenderPass& pass, PassMode mode, gpu::BindGroupHandle camera_group,
                         const std::vector<DrawItem>& items, const ScenePipelines& pipelines,
                         const RenderState& render_state, std::span<const std::uint32_t> camera_offsets = {},
                         const IndirectDraws* indirect = nullptr);

}  // namespace tavik
