/*
 * Runs GPU occlusion culling per camera, keeping each camera's textures, buffers and bind groups
 * in one map under its id. In a frame set_active comes first, then prepare_camera, and where
 * runs_for answers true, build_hzb followed by run_occlusion_check. The check pass writes
 * visibility and indirect arguments on the GPU; the draw accessors hand out the argument buffers,
 * and collect_visibility returns read-back results some frames late. An empty optional or handle
 * marks something not built, and runs_for keeps culling off while a pipeline or bind group is
 * missing.
 */
#include "rendering/occlusion.hpp"

#include "helper/console_log.hpp"
#include "rendering/gpu/shader_text.hpp"
#include "rendering/pipeline_table.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::rendering::occlusion";

// A failed read becomes an empty optional rather than an error: the constructor then creates no
// module, build_pipelines leaves the pipelines empty, and has_pipelines() stays false.
std::optional<std::string> read_shader(ShaderFile file) {
    auto text = gpu::shader_text::load(shader_path(file));
    if (text) return std::move(text).value();
    log_warning(log_target, "{}; occlusion culling stays off", text.error().to_string());
    return std::nullopt;
}

gpu::BufferBinding storage(gpu::BufferHandle buffer) {
    return {buffer, 0, 0, gpu::BufferBindingType::Storage};
}

gpu::BufferBinding uniform(gpu::BufferHandle buffer) {
    return {buffer, 0, 0, gpu::BufferBindingType::Uniform};
}

}  // namespace

// Rounds up so that a partly filled last group still runs: 64 objects give 1 group, 65 give 2, and
// 0 give 0.
std::uint32_t occlusion_check_groups(std::uint32_t object_count) { return (object_count + 63) / 64; }

OcclusionCulling::OcclusionCulling(gpu::Device& device, bool reverse_z)
    : device_(device),
      reverse_z_(reverse_z),
      downsample_text_(read_shader(ShaderFile::HzbDownsample)),
      check_text_(read_shader(ShaderFile::OcclusionHzbCheck)) {
    if (downsample_text_) downsample_module_ = device_.create_shader_module({"hzb downsample", *downsample_text_});
    if (check_text_) check_module_ = device_.create_shader_module({"hzb occlusion check", *check_text_});
    build_pipelines(false);
}

OcclusionCulling::~OcclusionCulling() {
    for (auto& [id, camera] : cameras_) release(camera);
    if (downsample_) device_.destroy(*downsample_);
    if (downsample_pair_) device_.destroy(*downsample_pair_);
    if (check_) device_.destroy(*check_);
    device_.destroy(downsample_module_);
    device_.destroy(check_module_);
}

void OcclusionCulling::build_pipelines(bool rebuild) {
    const gpu::PipelineConstant reverse_z{"REVERSE_Z", reverse_z_ ? 1.0 : 0.0};
    // The old pipeline is destroyed and its optional emptied before anything is created, so a
    // missing module or a refused creation leaves no handle to a destroyed pipeline, and
    // runs_for() answers false.
    auto build = [&](std::optional<gpu::ComputePipelineHandle>& pipeline, gpu::ShaderHandle module,
                     const char* label, const char* rebuild_message, std::vector<gpu::PipelineConstant> constants) {
        if (rebuild) log_info(log_target, "{}", rebuild_message);
        if (pipeline) device_.destroy(*pipeline);
        pipeline.reset();
        if (!module) return;
        auto made = device_.create_compute_pipeline({label, {module, "main", std::move(constants)}});
        if (made) pipeline = *made;  // a refusal is logged by the device
    };
    // Both downsample pipelines come from one module and differ just in LEVELS; build_hzb picks
    // between them step by step.
    build(downsample_, downsample_module_, "HZB Downsample Pipeline", "recreating hzb downsample compute pipeline",
          {reverse_z, {"LEVELS", 1.0}});
    build(downsample_pair_, downsample_module_, "HZB Two-Level Downsample Pipeline",
          "recreating hzb two-level downsample compute pipeline", {reverse_z, {"LEVELS", 2.0}});
    build(check_, check_module_, "HZB Occlusion Check Pipeline", "recreating hzb occlusion check compute pipeline",
          {reverse_z});
}

// REVERSE_Z is fixed into a pipeline when it is created, so a change needs all three rebuilt; the
// shader modules are reused.
void OcclusionCulling::set_reverse_z(bool reverse_z) {
    reverse_z_ = reverse_z;
    build_pipelines(true);
}

void OcclusionCulling::set_active(bool active, const CullRecords& records) {
    // Acts only on the step from inactive to active. runs_for() holds the check pass back while
    // inactive, so the stored visibility may describe an old view. active_ is assigned after this
    // test because the test needs its former value.
    if (active && !active_) {
        for (auto& [id, camera] : cameras_) {
            if (camera.indirect) camera.indirect->refill(records.slots());
            if (camera.visibility) camera.visibility->reset();
        }
    }
    active_ = active;
}

void OcclusionCulling::release(CameraResources& camera) {
    camera.hzb.release(device_);
    for (gpu::BindGroupHandle group : camera.downsample_groups) device_.destroy(group);
    camera.downsample_groups.clear();
    camera.visibility.reset();
    camera.indirect.reset();
    if (camera.depth_export) camera.depth_export->release(device_);
    camera.depth_export.reset();
    device_.destroy(camera.occlusion_group);
    camera.occlusion_group = {};
}

void OcclusionCulling::forget_cameras_except(const std::vector<std::uint32_t>& kept) {
    for (auto it = cameras_.begin(); it != cameras_.end();) {
        if (std::find(kept.begin(), kept.end(), it->first) == kept.end()) {
            release(it->second);
            it = cameras_.erase(it);
        } else {
            ++it;
        }
    }
}

void OcclusionCulling::prepare_camera(const OcclusionCamera& camera, const CullRecords& records,
                                      gpu::TextureHandle depth, std::uint32_t surface_width,
                                      std::uint32_t surface_height) {
    if (!records.cull_objects_buffer()) return;  // nothing built yet: culling waits for the records
    const auto [found, camera_new] = cameras_.try_emplace(camera.id);
    CameraResources& c = found->second;

    const RenderSize size = camera_render_size(surface_width, surface_height, camera.viewport);
    const bool hzb_new = !c.hzb.texture || c.hzb.width != size.width || c.hzb.height != size.height;
    // The downsample groups were made for the old texture, so the two are replaced together.
    if (hzb_new) {
        c.hzb.release(device_);
        for (gpu::BindGroupHandle group : c.downsample_groups) device_.destroy(group);
        c.hzb = create_hzb_texture(device_, size.width, size.height);
        c.downsample_groups = create_hzb_downsample_bind_groups(device_, c.hzb);
    }

    const std::uint64_t required = records.objects().size();
    bool visibility_new = false;
    // Buffers are replaced only when too small; with enough capacity, changed slots just reset the
    // contents, since old results may belong to other objects. A fresh buffer needs no reset
    // because its constructor already marks every entry visible.
    if (!c.visibility || c.visibility->capacity() < required) {
        if (c.visibility) log_info(log_target, "Re-created visibility buffer for camera {}", *camera.name);
        c.visibility = std::make_unique<VisibilityBuffers>(device_, required);
        visibility_new = true;
    } else if (records.slots_changed()) {
        c.visibility->reset();
    }

    bool indirect_new = false;
    // The same rule, measured in draw slots instead of objects: with a capacity of 128, a change
    // to 100 slots refills in place and 129 slots force new buffers.
    if (!c.indirect || c.indirect->capacity() < records.slots().size()) {
        c.indirect = std::make_unique<IndirectArgs>(device_, records.slots());
        indirect_new = true;
    } else if (records.slots_changed()) {
        c.indirect->refill(records.slots());
    }

    // The group names the depth texture, which a resize or a new sample count makes anew.
    const std::array<float, 4> viewport = depth_export_viewport(camera.viewport);
    // A different depth texture needs a new group, while a moved viewport on the same texture only
    // needs its uniform buffer rewritten.
    if (camera_new || !c.depth_export || c.export_depth != depth) {
        if (c.depth_export) c.depth_export->release(device_);
        c.depth_export = create_depth_export_binding(device_, *camera.name, depth, viewport);
        c.export_depth = depth;
    } else if (viewport != c.export_viewport) {
        device_.write_buffer(c.depth_export->viewport, 0, std::as_bytes(std::span(viewport)));
    }
    c.export_viewport = viewport;

    // Has to come after the steps above: the group names their buffers and the HZB view, so once
    // one of those is replaced the old group refers to a destroyed resource.
    if (camera_new || hzb_new || visibility_new || indirect_new || !c.occlusion_group ||
        records.objects_buffer_recreated() || records.slots_buffer_recreated()) {
        log_at(LogLevel::Debug, log_target, "create/re-create occlusion bind group for cam {}", *camera.name);
        device_.destroy(c.occlusion_group);
        gpu::BindGroupDesc desc;
        desc.label = "occlusion_bind_group";
        // Numbers repeat between kinds: cull_objects, camera and hzb are all 0, told apart as
        // storage block, uniform block and texture unit.
        desc.entries = {
            {occlusion_binding::cull_objects, storage(records.cull_objects_buffer())},
            {occlusion_binding::visibility, storage(c.visibility->buffer())},
            {occlusion_binding::prev_visibility, storage(c.visibility->prev_buffer())},
            {occlusion_binding::draw_slots, storage(records.draw_slots_buffer())},
            {occlusion_binding::visible_args, storage(c.indirect->visible())},
            {occlusion_binding::newly_visible_args, storage(c.indirect->newly_visible())},
            {occlusion_binding::camera, uniform(camera.uniform)},
            {occlusion_binding::params, uniform(records.params_buffer())},
            {occlusion_binding::hzb, gpu::TextureBinding{c.hzb.view(), {}}},
        };
        c.occlusion_group = device_.create_bind_group(desc);
    }
}

std::optional<CameraVisibility> OcclusionCulling::collect_visibility(std::uint32_t camera_id) {
    auto found = cameras_.find(camera_id);
    if (found == cameras_.end() || !found->second.visibility) return std::nullopt;
    VisibilityReadback& readback = found->second.visibility->readback();
    // Polling first lets a map that has just completed show up in this same call. Until a first
    // one completes both lists are empty; entries (7, 1) and (9, 0) give visible {7} and hidden
    // {9}.
    readback.poll(device_);
    CameraVisibility result{camera_id, {}, {}};
    for (const VisibilityEntry& entry : readback.latest_results())
        (entry.visible != 0 ? result.visible : result.hidden).push_back(entry.object_id);
    return result;
}

// The gate for build_hzb and run_occlusion_check, which dereference the pipelines unchecked and
// look the camera up with at(), which throws for an unknown id. An occlusion group exists only
// after prepare_camera has made the HZB and the depth export too.
bool OcclusionCulling::runs_for(std::uint32_t camera_id) const {
    if (!active_ || !has_pipelines()) return false;
    auto found = cameras_.find(camera_id);
    return found != cameras_.end() && found->second.indirect && found->second.occlusion_group;
}

void OcclusionCulling::build_hzb(std::uint32_t camera_id, gpu::PipelineHandle depth_export_pipeline,
                                 const std::optional<gpu::PassTimestampWrites>& timestamps) {
    CameraResources& c = cameras_.at(camera_id);
    gpu::ColorAttachment mip0;
    // views has one entry ahead of the single mips, so mip 0 is views[1] and the level count below
    // is views.size() - 1.
    mip0.view = c.hzb.views[1];
    mip0.clear_value = {0, 0, 0, 1};
    {
        gpu::RenderPass pass = device_.begin_render_pass(
            {.label = "Depth Export Pass", .color_attachments = {mip0}, .timestamp_writes = timestamps});
        pass.set_viewport(0, 0, static_cast<float>(c.hzb.width), static_cast<float>(c.hzb.height));
        pass.set_pipeline(depth_export_pipeline);
        pass.set_bind_group(0, c.depth_export->group);
        pass.draw(3, 1);
    }
    const std::vector<HzbDownsampleStep> steps = hzb_downsample_steps(static_cast<std::uint32_t>(c.hzb.views.size() - 1));
    for (std::size_t i = 0; i < steps.size() && i < c.downsample_groups.size(); ++i) {
        const HzbDownsampleStep& step = steps[i];
        // The dispatch is sized for the step's last level: a pair starting at level 1 passes 2, a
        // single level 3 passes 3.
        const auto [x, y, z] = hzb_downsample_dispatch(c.hzb.width, c.hzb.height, step.first_level + step.levels - 1);
        gpu::ComputePass pass = device_.begin_compute_pass({"HZB Downsample", std::nullopt});
        pass.set_pipeline(step.levels == 2 ? *downsample_pair_ : *downsample_);
        pass.set_bind_group(0, c.downsample_groups[i]);
        pass.dispatch_workgroups(x, y, z);
    }
}

// Must follow build_hzb in the frame, because the bound group reads the HZB.
void OcclusionCulling::run_occlusion_check(std::uint32_t camera_id, const CullRecords& records,
                                           const std::optional<gpu::PassTimestampWrites>& timestamps) {
    CameraResources& c = cameras_.at(camera_id);
    const std::uint32_t objects = records.object_count();
    {
        gpu::ComputePass pass = device_.begin_compute_pass({"Occlusion Culling Pass", timestamps});
        pass.set_pipeline(*check_);
        pass.set_bind_group(0, c.occlusion_group);
        pass.dispatch_workgroups(occlusion_check_groups(objects), 1, 1);
    }
    // Comes after the pass object's scope has closed, since it copies from the buffer the pass
    // writes.
    c.visibility->copy_results(objects);
}

// The result points into records, so records must outlive it, and its buffer handle goes stale
// once prepare_camera replaces the arguments. Whether culling is active is not checked here; after
// a refill these arguments draw every slot.
std::optional<IndirectDraws> OcclusionCulling::visible_draws(std::uint32_t camera_id,
                                                             const CullRecords& records) const {
    auto found = cameras_.find(camera_id);
    if (found == cameras_.end() || !found->second.indirect) return std::nullopt;
    return IndirectDraws{found->second.indirect->visible(), &records.slot_ranges()};
}

// After a refill these counts are zero, so the draws produce nothing until a check pass has
// written to them.
std::optional<IndirectDraws> OcclusionCulling::newly_visible_draws(std::uint32_t camera_id,
                                                                   const CullRecords& records) const {
    auto found = cameras_.find(camera_id);
    if (found == cameras_.end() || !found->second.indirect) return std::nullopt;
    return IndirectDraws{found->second.indirect->newly_visible(), &records.slot_ranges()};
}

const gpu::Texture* OcclusionCulling::hzb_texture(std::uint32_t camera_id) const {
    auto found = cameras_.find(camera_id);
    return found == cameras_.end() || !found->second.hzb.texture ? nullptr : &found->second.hzb;
}

// prepare_camera may replace the object, so the pointer should not be kept across frames.
const VisibilityBuffers* OcclusionCulling::visibility(std::uint32_t camera_id) const {
    auto found = cameras_.find(camera_id);
    return found == cameras_.end() ? nullptr : found->second.visibility.get();
}

}  // namespace tavik
