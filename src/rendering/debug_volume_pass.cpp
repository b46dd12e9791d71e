/*
 * Keeps the debug records on the GPU and draws them over a finished colour pass. upload packs the
 * lists into one buffer and remembers the range of each shape; draw_list turns those ranges into
 * draw entries; render records them with the pipelines made by create_pipelines. Without the
 * shader text there are no pipelines, and render then opens its pass and draws nothing. The bind
 * group refers to both buffers, so it is made again whenever the instance buffer is.
 */
#include "rendering/debug_volume_pass.hpp"

#include <algorithm>
#include <array>

#include "helper/console_log.hpp"
#include "rendering/binding_points.hpp"
#include "rendering/cull_records.hpp"
#include "rendering/gpu/shader_text.hpp"
#include "rendering/pipeline_table.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::rendering::debug_volumes";
constexpr std::uint64_t instance_size = sizeof(DebugVolumeInstance);

// Four floats, 16 bytes in all. render sets the viewport size and leaves the half width at its
// default.
struct ViewUniform {
    float viewport_size[2]{};
    float line_half_width = 1.0f;  // pixels
    float padding = 0.0f;
};

// Colour is mixed by the source's alpha, while alpha itself takes the source in full. A line of
// alpha 0.25 over an opaque target gives 0.25 + 1 x 0.75 = 1, so the target stays opaque.
gpu::BlendState alpha_blending() {
    using gpu::BlendFactor;
    return {{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha}, {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}};
}

}  // namespace

DebugVolumes::DebugVolumes(gpu::Device& device) : device_(device) {
    auto read = gpu::shader_text::load(shader_path(ShaderFile::DebugVolumes));
    if (read) shader_text_ = std::move(read).value();
    else log_warning(log_target, "{}; debug volumes are not drawn", read.error().to_string());
    view_ = device_.create_buffer({"debug volumes view buffer", sizeof(ViewUniform),
                                   gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst});
    // Comes after the view buffer, which the bind group made in here refers to.
    make_buffer(array_capacity(0));
}

DebugVolumes::~DebugVolumes() {
    release_pipelines();
    device_.destroy(group_);
    device_.destroy(instances_);
    device_.destroy(view_);
}

void DebugVolumes::release_pipelines() {
    for (auto* set : {&visible_, &hidden_})
        for (gpu::PipelineHandle& pipeline : *set) {
            if (pipeline) device_.destroy(pipeline);
            // The cleared handle is what render tests before drawing, and it keeps a later release
            // from destroying the same pipeline twice.
            pipeline = {};
        }
    if (module_) device_.destroy(module_);
    module_ = {};
}

void DebugVolumes::create_pipelines(gpu::TextureFormat surface_format, std::uint32_t samples, bool reverse_z) {
    // Releasing first lets this be called again when the surface format, the sample count or the
    // depth direction changes.
    release_pipelines();
    if (!shader_text_) return;
    module_ = device_.create_shader_module({"debug volumes", *shader_text_});
    for (std::size_t s = 0; s < debug_shape_count; ++s) {
        const DebugShapeInfo& info = debug_shape_info(static_cast<DebugShape>(s));
        for (const bool hidden : {false, true}) {
            gpu::RenderPipelineDesc desc;
            desc.label = "debug volumes";
            desc.vertex = {module_, info.vertex_entry, {}};
            desc.fragment = gpu::ShaderStage{module_, "fs_main", {{"HIDDEN_PASS", hidden ? 1.0 : 0.0}}};
            desc.targets = {gpu::ColorTargetState{surface_format, alpha_blending()}};
            // The hidden pipeline draws only what lies behind the scene's depth.
            const gpu::CompareFunction compare =
                hidden ? (reverse_z ? gpu::CompareFunction::Less : gpu::CompareFunction::Greater)
                       : (reverse_z ? gpu::CompareFunction::GreaterEqual : gpu::CompareFunction::LessEqual);
            // The line pass tests against the scene's depth without writing to it. The two
            // compares complement each other: with reversed depth a larger value is nearer, so
            // over a stored 0.6 a line at 0.4 fails GreaterEqual and passes Less, which puts it in
            // the hidden pipeline alone.
            desc.depth_stencil = gpu::DepthStencilState{gpu::TextureFormat::Depth32Float, false, compare, {}};
            desc.sample_count = std::max(samples, 1u);
            auto made = device_.create_render_pipeline(desc);
            if (made) (hidden ? hidden_ : visible_)[s] = *made;  // a refusal is logged by the device
        }
    }
}

// `capacity` counts records, not bytes: 64 records take 64 x 96 = 6144 bytes. The old contents are
// not carried over, so the caller has to write the records again.
void DebugVolumes::make_buffer(std::uint64_t capacity) {
    device_.destroy(group_);
    device_.destroy(instances_);
    instances_ = device_.create_buffer(
        {"Debug Volumes Buffer", capacity * instance_size, gpu::BufferUsage::Storage | gpu::BufferUsage::CopyDst});
    capacity_ = capacity;
    gpu::BufferBinding instances{instances_, 0, 0, gpu::BufferBindingType::Storage};
    gpu::BufferBinding view{view_, 0, 0, gpu::BufferBindingType::Uniform};
    group_ = device_.create_bind_group(
        {"debug_volumes_bind_group", {{binding::debug_volume_instances, instances}, {binding::debug_volume_view, view}}});
}

// Growing comes first, since a new buffer starts without the old records. Three boxes, no spheres
// and two capsules then give the ranges 0..3, 3..3 and 3..5, with the capsules written from byte 3
// x 96 = 288.
bool DebugVolumes::upload(const DebugVolumeLists& lists) {
    const std::uint64_t total = lists.total();
    const bool grow = total > capacity_;
    if (grow) make_buffer(array_capacity(total));
    std::uint32_t at = 0;
    for (std::size_t s = 0; s < debug_shape_count; ++s) {
        const std::vector<DebugVolumeInstance>& list = lists.shapes[s];
        if (!list.empty()) device_.write_buffer(instances_, at * instance_size, std::as_bytes(std::span(list)));
        // One record that asks for its hidden parts is enough to send the whole range through the
        // hidden pipeline as well.
        const bool hidden = std::any_of(list.begin(), list.end(), [](const DebugVolumeInstance& i) { return i.show_hidden(); });
        ranges_[s] = {at, at + static_cast<std::uint32_t>(list.size()), hidden};
        at += static_cast<std::uint32_t>(list.size());
    }
    camera_ids_ = lists.camera_ids;
    uploaded_ = true;
    // True tells the caller that a handle taken earlier from bind_group() is gone and has to be
    // fetched again.
    return grow;
}

std::vector<DebugDrawEntry> DebugVolumes::draw_list(std::optional<std::uint32_t> selected_camera) const {
    std::vector<DebugDrawEntry> entries;
    for (std::size_t s = 0; s < debug_shape_count; ++s) {
        const Range& range = ranges_[s];
        if (range.first == range.end) continue;
        const auto shape = static_cast<DebugShape>(s);
        const std::uint32_t vertices = debug_shape_info(shape).vertices;
        if (shape == DebugShape::Camera && selected_camera) {
            const auto own = std::find(camera_ids_.begin(), camera_ids_.end(), *selected_camera);
            // The second test keeps the position inside the camera range, should there be more ids
            // than camera records.
            if (own != camera_ids_.end() && static_cast<std::uint32_t>(own - camera_ids_.begin()) < range.end - range.first) {
                // With the range 5..9 and the selected camera third in the ids, `skip` is 7 and
                // the entries are 5..7 and 8..9. A camera at either end leaves one entry, and a
                // camera alone leaves none.
                const std::uint32_t skip = range.first + static_cast<std::uint32_t>(own - camera_ids_.begin());
                if (skip > range.first) entries.push_back({shape, vertices, range.first, skip, range.hidden});
                if (skip + 1 < range.end) entries.push_back({shape, vertices, skip + 1, range.end, range.hidden});
                continue;
            }
        }
        entries.push_back({shape, vertices, range.first, range.end, range.hidden});
    }
    return entries;
}

std::uint32_t DebugVolumes::render(const DebugVolumeTarget& target, gpu::BindGroupHandle camera_group,
                                   const PixelViewport& viewport, std::optional<std::uint32_t> camera_id) {
    ViewUniform view;
    // At least 1, so the shader is not handed a zero size.
    view.viewport_size[0] = static_cast<float>(std::max(viewport.width, 1));
    view.viewport_size[1] = static_cast<float>(std::max(viewport.height, 1));
    device_.write_buffer(view_, 0, std::as_bytes(std::span(&view, 1)));

    gpu::ColorAttachment colour;
    colour.view = target.view;
    colour.resolve_target = target.resolve_target;
    // Load keeps the picture drawn so far, and the depth below is loaded too because the compares
    // need the scene's values.
    colour.load = gpu::LoadOp::Load;
    gpu::DepthAttachment depth;
    depth.view = target.depth;
    depth.load = gpu::LoadOp::Load;
    gpu::RenderPass pass =
        device_.begin_render_pass({.label = "debug volumes pass", .color_attachments = {colour}, .depth_attachment = depth});
    pass.set_viewport(static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                      static_cast<float>(viewport.width), static_cast<float>(viewport.height), 0.0f, 1.0f);
    std::uint32_t draws = 0;
    for (const DebugDrawEntry& entry : draw_list(camera_id)) {
        const auto s = static_cast<std::size_t>(entry.shape);
        const std::uint32_t count = entry.end - entry.first;
        // The hidden lines go first, so the visible ones are blended over them. A range without
        // hidden parts gives an empty handle here, which is skipped like a pipeline that was
        // refused.
        for (const gpu::PipelineHandle pipeline : {entry.hidden ? hidden_[s] : gpu::PipelineHandle{}, visible_[s]}) {
            if (!pipeline) continue;
            pass.set_pipeline(pipeline);
            pass.set_bind_group(0, camera_group);
            pass.set_bind_group(1, group_);
            // The last argument is the first instance, which makes the draw start at the range's
            // own records in the shared buffer.
            pass.draw(entry.vertex_count, count, 0, entry.first);
            ++draws;
        }
    }
    pass.end();
    return draws;
}

}  // namespace tavik
