/*
 * Draws a scene's cameras into a target and owns the per-camera and scene-wide buffers, bind
 * groups and depth textures this needs. For each call, render_camera matches the target size,
 * refreshes the environment flag and records the shadow pass. It then takes each usable camera
 * through its uniform, depth, optional SSAO, colour and debug passes. Camera bind groups hold
 * handles to the shared scene, light, shadow and SSAO resources, so they must be rebuilt when one
 * of those textures is replaced. Sample count, reverse-Z and polygon mode are read back from the
 * pipeline table, which therefore has to change before whatever is derived from it. Buffer writes
 * are skipped when the bytes equal the last ones written.
 */
#include "rendering/scene_renderer.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "rendering/bind_groups.hpp"
#include "helper/console_log.hpp"

namespace tavik {

namespace {

constexpr auto uniform_usage = gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst;

// Compares object representation, not values: padding counts, 0.0 and -0.0 differ, and a NaN
// equals itself if its bits match. As a write filter this is enough, since a false difference only
// costs one extra upload. T should be a plain trivially copyable struct, because bytes behind a
// pointer would not be followed.
template <typename T>
bool same_bytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Optional settings and switches are folded into floats, since the uniform has no separate
// presence bits. A missing gamma or exposure becomes 0, a missing diffuse intensity becomes 1, and
// each on/off switch becomes 1 or 0.
SceneUniform make_scene_uniform(const SceneSettings& scene, const Rendering& r, bool reverse_z, bool environment) {
    SceneUniform u;
    u.fog_color_density = {r.fog_color.r, r.fog_color.g, r.fog_color.b, r.fog_density};
    u.fog_range = {r.fog_start, r.fog_end, r.fog ? 1.0f : 0.0f, r.shadow_max_distance};
    // SSAO strength doubles as its switch: a strength of 0.8 is written as 0.8 while SSAO is on
    // and as 0 while it is off. The camera groups bind the blur texture in both cases.
    u.tone = {r.ssao ? r.ssao_strength : 0.0f, reverse_z ? 1.0f : 0.0f, scene.gamma.value_or(0.0f),
              scene.exposure.value_or(0.0f)};
    u.environment = {scene.ibl_diffuse_intensity.value_or(1.0f), environment ? 1.0f : 0.0f, 0.0f, 0.0f};
    return u;
}

// A camera's matrices for a target of this size: a camera that was never given
// a resolution takes the target's.
CameraData camera_for_target(const CameraData& stored, std::uint32_t width, std::uint32_t height) {
    // Works on a copy, so fitting a camera to one target never alters the scene's stored camera. A
    // camera with a resolution of 1920 by 1080 keeps it even on a 960 by 540 target; one with
    // either side 0 takes 960 by 540.
    CameraData data = stored;
    if (data.resolution_width == 0 || data.resolution_height == 0)
        camera::set_viewport_and_resolution(data, data.viewport, width, height);
    else
        camera::update_projection(data);
    return data;
}

// A requested sample count of 0 becomes 1 here, so the pipeline table and the textures sized from
// it start from a usable count.
PipelineSettings pipeline_settings(const Rendering& rendering, const SceneRendererOptions& options) {
    return {options.color_format, std::max(options.sample_count, 1u), options.polygon_mode, rendering.reverse_z,
            rendering.ssao};
}

}  // namespace

// Members are initialised in the order the class declares them, not in the order of this list. The
// environment and the SSAO textures read pipelines_, width_ and height_, so those three must stay
// declared ahead of them.
SceneRenderer::SceneRenderer(gpu::Device& device, const Rendering& rendering, const SceneSettings& scene,
                             const SceneRendererOptions& options)
    : device_(device),
      settings_(rendering),
      width_(std::max(options.width, 1u)),
      height_(std::max(options.height, 1u)),
      pipelines_(device, pipeline_settings(rendering, options), scene.max_lights),
      render_data_(device),
      cull_records_(device),
      environment_(device, pipelines_.settings()),
      shadows_(device, rendering.shadow_map_resolution),
      debug_volumes_(device),
      ssao_textures_(device, width_, height_, rendering.ssao_half_res) {
    // The occlusion object is made only here, so turning the setting on later cannot create it.
    // Other methods therefore test the pointer before using it.
    if (rendering.occlusion_culling && device.limits().compute)
        occlusion_ = std::make_unique<OcclusionCulling>(device, rendering.reverse_z);
    timer_ = GpuTimer::create(device);
    // Needs pipelines_ to exist, because the sample count of the depth texture is read from it.
    make_depth_targets();
    make_debug_volume_pipelines();
    // The initial bytes are not recorded in written_scene_, so the first write_scene_uniform call
    // uploads whatever its content is.
    scene_uniform_ = device_.create_buffer({"global uniform buffer", sizeof(SceneUniform), uniform_usage},
                                           make_scene_uniform(scene, rendering, rendering.reverse_z, false).bytes());
    // The shaders hold at least one light record, so the block is never empty.
    const std::uint64_t light_slots = std::max(pipelines_.max_lights(), 1u);
    lights_ = device_.create_buffer({"lights buffer", light_slots * sizeof(LightUniform), uniform_usage});
    lights_amount_ = device_.create_buffer({"lights amount buffer", sizeof(LightsAmountUniform), uniform_usage},
                                           LightsAmountUniform{}.bytes());
}

// Camera bind groups refer to the shared buffers, so they are released before those buffers are
// destroyed.
SceneRenderer::~SceneRenderer() {
    if (timer_) timer_->release(device_);
    for (auto& [id, camera] : cameras_) release(camera);
    device_.destroy(scene_uniform_);
    device_.destroy(lights_);
    device_.destroy(lights_amount_);
    depth_.release(device_);
    single_sample_depth_.release(device_);
    depth_pass_color_.release(device_);
}

// Runs from the constructor and on each resize. Both depth textures are kept whatever the sample
// count, so shares_depth() can change its answer with the polygon mode without a texture having to
// be made.
void SceneRenderer::make_depth_targets() {
    depth_.release(device_);
    single_sample_depth_.release(device_);
    depth_pass_color_.release(device_);
    depth_ = gpu::create_depth_texture(device_, sample_count(), width_, height_);
    single_sample_depth_ = gpu::create_depth_texture(device_, 1, width_, height_);
    depth_pass_color_ =
        gpu::create_render_target(device_, "depth pass color texture", width_, height_, gpu::TextureKind::LinearColour);
}

// The SSAO object and the bind group go first because the group refers to the uniform buffer. The
// map entry itself stays, and the caller has to erase it.
void SceneRenderer::release(CameraGpu& camera) {
    camera.ssao.reset();
    device_.destroy(camera.group);
    device_.destroy(camera.uniform);
}

// The group captures the handles as they are now. After the atlas or the SSAO textures are
// replaced, an old group would still point at the previous ones, which is why resize ends with
// rebuild_camera_groups.
gpu::BindGroupHandle SceneRenderer::make_camera_group(std::uint32_t camera_id, gpu::BufferHandle camera_uniform) {
    LightCameraSceneResources resources;
    resources.camera = camera_uniform;
    resources.scene = scene_uniform_;
    resources.lights = lights_;
    resources.lights_amount = lights_amount_;
    resources.shadow_views = shadows_.views_buffer();
    resources.shadow_atlas = shadows_.atlas().array_view;
    resources.shadow_sampler = shadows_.comparison_sampler();
    resources.ssao = ssao_textures_.blur().view();
    return create_light_cam_scene_bind_group(device_, "camera " + std::to_string(camera_id), resources);
}

// Finds or makes the GPU side of a camera. A new entry has no `written` value, so its buffer is
// filled by the first comparison in render_camera. The returned reference survives later
// insertions into the unordered_map, but not the erasure of this entry.
SceneRenderer::CameraGpu& SceneRenderer::camera_gpu(std::uint32_t camera_id) {
    auto found = cameras_.find(camera_id);
    if (found != cameras_.end()) return found->second;
    CameraGpu made;
    made.uniform = device_.create_buffer({"camera uniform buffer", sizeof(CameraUniform), uniform_usage});
    made.group = make_camera_group(camera_id, made.uniform);
    return cameras_.emplace(camera_id, std::move(made)).first->second;
}

// Only the groups are replaced; the uniform buffers and their `written` copies stay valid, so no
// camera matrix has to be uploaded again.
void SceneRenderer::rebuild_camera_groups() {
    for (auto& [id, camera] : cameras_) {
        device_.destroy(camera.group);
        camera.group = make_camera_group(id, camera.uniform);
    }
}

void SceneRenderer::forget_cameras_except(const std::vector<std::uint32_t>& kept) {
    for (auto it = cameras_.begin(); it != cameras_.end();) {
        if (std::find(kept.begin(), kept.end(), it->first) == kept.end()) {
            release(it->second);
            // erase invalidates the iterator it is given, so the loop goes on from the one it
            // returns.
            it = cameras_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::write_scene_uniform(const Scene& scene, const Rendering& rendering) {
    write_scene_uniform(make_scene_uniform(scene.settings, rendering, reverse_z(), environment_.active()));
}

void SceneRenderer::write_scene_uniform(const SceneUniform& u) {
    // The optional is empty until the first write, so nothing is compared against bytes that were
    // never recorded.
    if (written_scene_ && same_bytes(*written_scene_, u)) return;
    device_.write_buffer(scene_uniform_, 0, u.bytes());
    written_scene_ = u;
}

// Packs the scene's lights, adds their shadow layers and uploads records and count only when the
// packed bytes changed. Shadow slots are part of that comparison, so switching shadows on or off
// can cause an upload although no light moved.
void SceneRenderer::write_lights(const Scene& scene, bool shadows_on) {
    const std::uint32_t capacity = pipelines_.max_lights();
    std::span<const LightEntry> lights(scene.lights);
    // The surplus warning is given once per light count, not every frame.
    if (lights.size() <= capacity || lights.size() == warned_light_count_) lights = lights.first(std::min<std::size_t>(lights.size(), capacity));
    else warned_light_count_ = lights.size();
    std::vector<LightUniform> packed = pack_lights(lights, capacity);
    // With shadows off no layer is drawn, so no light may read one.
    if (shadows_on) {
        // Slots are matched to packed lights by index, so both calls must receive the same span
        // and the same capacity.
        const std::vector<ShadowViewSlot> slots = shadow::allocate_view_slots(lights, capacity);
        for (std::size_t i = 0; i < packed.size(); ++i) {
            packed[i].first_shadow_view = slots[i].first_view;
            packed[i].shadow_view_count = slots[i].view_count;
        }
    }
    // An empty list has no data pointer to compare (memcmp must not see a null one).
    if (written_lights_ && written_lights_->size() == packed.size() &&
        (packed.empty() || std::memcmp(written_lights_->data(), packed.data(), packed.size() * sizeof(LightUniform)) == 0))
        return;
    // Records beyond the new count stay in the buffer. Going from 3 lights to 1 rewrites record 0
    // and leaves the old 1 and 2, so the count below has to be written along with the records. For
    // an empty list the count of 0 is the only write.
    if (!packed.empty()) device_.write_buffer(lights_, 0, std::as_bytes(std::span(packed)));
    LightsAmountUniform amount;
    amount.count = static_cast<std::uint32_t>(packed.size());
    device_.write_buffer(lights_amount_, 0, amount.bytes());
    written_lights_ = std::move(packed);
}

// Disabled or unused cameras get no statistics record but keep their buffers, because they still
// count as seen. `first` means the first camera drawn, not the first in the list, so skipping the
// leading cameras does not lose the clear.
std::vector<CameraStats> SceneRenderer::render_camera(const RenderTarget& target, Scene& scene,
                                                      const RenderState& render_state, std::uint8_t run_mode) {
    // Must come before any camera group or depth view is fetched below, since resizing replaces
    // both.
    if (target.width != width_ || target.height != height_) resize(target.width, target.height);
    // The picture is uploaded with the textures, after this renderer's update.
    if (environment_.update(scene, render_state) && written_scene_) {
        // Starts from the last written uniform and changes only the environment flag, so the
        // values computed during update() are kept without needing the rendering settings here.
        SceneUniform u = *written_scene_;
        u.environment[1] = environment_.active() ? 1.0f : 0.0f;
        write_scene_uniform(u);
    }
    std::vector<CameraStats> stats;
    std::vector<std::uint32_t> seen;
    // Earlier timings are read before the shadow pass and the camera passes record new stages with
    // the same timer.
    if (timer_) timer_->read_results(device_);
    render_shadows(scene, render_state, run_mode);
    // Set once ahead of the loop, as each camera asks active() and runs_for() before choosing its
    // depth path.
    if (occlusion_) occlusion_->set_active(occlusion_setting_, cull_records_);
    bool first = true;
    for (const Camera& camera : scene.cameras) {
        seen.push_back(camera.id);
        if (!camera.enabled || !scene.camera_in_use(camera, run_mode)) continue;
        const CameraData data = camera_for_target(camera.data, width_, height_);
        CameraGpu& gpu_camera = camera_gpu(camera.id);
        // The uniform is built anew for each camera and frame, so a changed target size, camera or
        // depth direction shows up as different bytes and is uploaded without a separate dirty
        // flag.
        const CameraUniform uniform = make_camera_uniform(data.view, data.projection, data.eye_pos, reverse_z());
        if (!gpu_camera.written || !same_bytes(*gpu_camera.written, uniform)) {
            device_.write_buffer(gpu_camera.uniform, 0, uniform.bytes());
            gpu_camera.written = uniform;
        }
        // In pixels of the target, which a render scale makes smaller than the camera's resolution.
        const PixelViewport viewport = viewport_pixels(data.viewport, width_, height_);
        CameraStats record{camera.id, 0, {}};
        std::optional<IndirectDraws> visible_draws;
        if (occlusion_ && occlusion_->active()) {
            occlusion_->prepare_camera({camera.id, &camera.name, gpu_camera.uniform, data.viewport}, cull_records_,
                                       single_sample_depth_.view(), width_, height_);
            // Without a result from collect_visibility, the record's hidden list stays empty. An
            // empty list can therefore mean either that nothing was hidden or that no answer was
            // available.
            if (auto seen = occlusion_->collect_visibility(camera.id)) record.hidden_objects = std::move(seen->hidden);
        }
        // Culling needs the depth export pipeline. Without it the camera takes the ordinary depth
        // pass, visible_draws stays empty and the colour pass draws every item directly.
        if (occlusion_ && occlusion_->runs_for(camera.id) && pipelines_.pipeline(PipelineRow::DepthExport)) {
            record.draw_calls +=
                occlusion_depth_passes(camera, draw_lists_, gpu_camera.group, viewport, first, render_state);
            // Asked for only after the depth passes, so the colour pass uses the indirect
            // arguments that go with this camera's finished check.
            visible_draws = occlusion_->visible_draws(camera.id, cull_records_);
        } else {
            record.draw_calls += depth_pass(draw_lists_, gpu_camera.group, viewport, first, render_state);
        }
        record.draw_calls += camera_ssao(gpu_camera, data, viewport, first);
        const bool sorting = settings_.distance_sorting;
        // Sorting returns separate lists, so the shared draw_lists_ keeps its order for the next
        // camera. The depth passes above use the unsorted lists; only the colour pass gets the
        // sorted ones.
        const DrawLists sorted = sorting ? sort_for_camera(draw_lists_, data.eye_pos) : DrawLists{};
        record.draw_calls += color_pass(target, sorting ? sorted : draw_lists_, gpu_camera.group, viewport, first,
                                        render_state, visible_draws ? &*visible_draws : nullptr);
        if (debug_switches_.any() && debug_volumes_.has_data())
            record.draw_calls += render_debug_volumes(target, gpu_camera.group, viewport, camera.id);
        stats.push_back(record);
        first = false;
    }
    // Runs after the loop because erasing entries earlier could invalidate the camera references
    // used in it. A camera removed from the scene loses its buffers at the end of this call.
    forget_cameras_except(seen);
    if (occlusion_) occlusion_->forget_cameras_except(seen);
    // Only the timer's own resolve knows whether its read-back buffer is free to copy into.
    if (timer_) timer_->resolve(device_);
    return stats;
}

// Draws depth in two halves around the occlusion check. The first pass lays down the depth the HZB
// is built from, the check tests against that, and the second adds what the check newly found
// visible. Changing this order would test objects against depth that has not been drawn yet.
std::uint32_t SceneRenderer::occlusion_depth_passes(const Camera& camera, const DrawLists& lists,
                                                    gpu::BindGroupHandle camera_group, const PixelViewport& viewport,
                                                    bool clear, const RenderState& render_state) {
    const std::optional<IndirectDraws> before = occlusion_->visible_draws(camera.id, cull_records_);
    std::uint32_t draws = depth_pass(lists, camera_group, viewport, clear, render_state, &*before);
    // One timed stage from the start of the depth export to the end of the check.
    const auto queries = timer_ ? timer_->begin_stage(TimerKind::OcclusionCulling) : std::nullopt;
    occlusion_->build_hzb(camera.id, pipelines_.pipeline(PipelineRow::DepthExport),
                          queries ? std::optional(GpuTimer::start_of(timer_->query_set(), queries->first))
                                  : std::nullopt);
    occlusion_->run_occlusion_check(camera.id, cull_records_,
                                    queries ? std::optional(GpuTimer::end_of(timer_->query_set(), queries->second))
                                            : std::nullopt);
    const std::optional<IndirectDraws> newly = occlusion_->newly_visible_draws(camera.id, cull_records_);
    // Passes false for clear so the depth of the first half is kept; both halves together form the
    // depth that SSAO and a depth-sharing colour pass read.
    draws += depth_pass(lists, camera_group, viewport, false, render_state, &*newly);
    return draws;
}

// Takes the first enabled camera in use and fits it to the target as the main loop does, so both
// work from the same projection. With no such camera the pass gets a null camera pointer but is
// still called.
void SceneRenderer::render_shadows(const Scene& scene, const RenderState& render_state, std::uint8_t run_mode) {
    std::optional<CameraData> camera;
    for (const Camera& c : scene.cameras)
        if (!camera && c.enabled && scene.camera_in_use(c, run_mode)) camera = camera_for_target(c.data, width_, height_);
    shadow_stats_ = shadow::render_shadow_pass(
        device_, shadows_,
        {settings_, scene.lights, pipelines_.max_lights(), camera ? &*camera : nullptr, draw_lists_, pipelines_,
         render_state, render_data_, timer_.get()});
}

std::uint32_t SceneRenderer::render_debug_volumes(const RenderTarget& target, gpu::BindGroupHandle camera_group,
                                                 const PixelViewport& viewport, std::uint32_t camera_id) {
    DebugVolumeTarget volumes{target.view, {}, color_depth().view()};
    // With multisampling the volumes go into the multisampled view and resolve into the target
    // again. The depth from color_depth() then has the same sample count as that view.
    if (target.msaa_view && sample_count() > 1) volumes = {target.msaa_view, target.view, color_depth().view()};
    return debug_volumes_.render(volumes, camera_group, viewport, camera_id);
}

std::uint32_t SceneRenderer::camera_ssao(CameraGpu& camera, const CameraData& data, const PixelViewport& viewport,
                                         bool first) {
    // Written as a negated comparison so that a NaN strength also skips the passes, which
    // `strength <= 0` would let through.
    if (!settings_.ssao || !(settings_.ssao_strength > 0.0f)) return 0;
    const SsaoUniform uniform = ssao::make_uniform(
        data.projection, reverse_z(), viewport,
        {settings_.ssao_radius, settings_.ssao_bias, ssao_textures_.half_res()});
    // Made on first use and kept across frames. It is built on the current depth view and SSAO
    // textures, so it has to be dropped through forget_camera_ssao once they are replaced; the
    // next call makes it again.
    if (!camera.ssao)
        camera.ssao = std::make_unique<CameraSsao>(device_, uniform, single_sample_depth_.view(), ssao_textures_);
    camera.ssao->write(uniform);
    // Each pass draws one triangle.
    return ssao::render_camera_ssao(device_, pipelines_, *camera.ssao, ssao_textures_, first, timer_.get());
}

void SceneRenderer::forget_camera_ssao() {
    for (auto& [id, camera] : cameras_) camera.ssao.reset();
}

// Linked only while the debug display is on: most renderers never draw it.
void SceneRenderer::make_debug_volume_pipelines() {
    // While the display is off this records false, so a change of sample count or depth direction
    // in that time links nothing. The next switch-on sees the flag and builds pipelines for the
    // settings then in force.
    debug_pipelines_current_ = debug_switches_.any();
    if (debug_pipelines_current_)
        debug_volumes_.create_pipelines(pipelines_.settings().color_format, sample_count(), reverse_z());
}

void SceneRenderer::set_debug_volumes(const DebugVolumeSwitches& switches) {
    debug_switches_ = switches;
    // The flag check keeps a change between two kinds of volume from linking the pipelines again.
    if (debug_switches_.any() && !debug_pipelines_current_) make_debug_volume_pipelines();
}

void SceneRenderer::serve_dumps(const RenderState& render_state, const std::filesystem::path& folder) {
    if (!dumps_.any()) return;
    // Takes the requests and empties the member in one step, before any work. A dump that ends
    // early, such as one without a material, is therefore not repeated on the next call.
    const DumpRequests requests = std::exchange(dumps_, {});
    if (requests.depth_pass) dump_depth_texture(device_, single_sample_depth_.view(), folder, "depth_pass");
    if (requests.depth_buffer) dump_depth_texture(device_, color_depth().view(), folder, "depth_buffer");
    if (!requests.material_textures) return;
    const MaterialRenderItem* material = nullptr;
    for (const std::vector<DrawItem>* list : {&draw_lists_.ordinary, &draw_lists_.additive})
        for (const DrawItem& item : *list)
            if (material == nullptr && item.material_id) material = render_state.material_item(*item.material_id);
    if (material == nullptr) {
        log_warning("tavik::rendering::scene_renderer", "dump: no drawn mesh has a material");
        return;
    }
    dump_color_texture(device_, material->textures[static_cast<std::size_t>(TextureType::Base)], folder,
                       "base_texture");
    dump_color_texture(device_, material->textures[static_cast<std::size_t>(TextureType::Normal)], folder,
                       "normal_texture");
}

namespace {

// The depth range stays 0 to 1 in both depth directions; reverse-Z shows in the clear value of
// depth_attachment, not here.
void set_pass_viewport(gpu::RenderPass& pass, const PixelViewport& v) {
    pass.set_viewport(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.width),
                      static_cast<float>(v.height), 0.0f, 1.0f);
}

}  // namespace

// Draws into the single-sample depth whatever the renderer's sample count. That gives SSAO and the
// occlusion check a depth they can read with multisampling on as well.
std::uint32_t SceneRenderer::depth_pass(const DrawLists& lists, gpu::BindGroupHandle camera_group,
                                        const PixelViewport& viewport, bool clear, const RenderState& render_state,
                                        const IndirectDraws* indirect) {
    gpu::ColorAttachment color;
    color.view = depth_pass_color_.view();
    color.load = clear ? gpu::LoadOp::Clear : gpu::LoadOp::Load;
    color.clear_value = {0, 0, 0, 1};
    gpu::RenderPass pass = device_.begin_render_pass(
        {.label = "depth pass",
         .color_attachments = {color},
         .depth_attachment = depth_attachment(single_sample_depth_.view(), clear),
         .timestamp_writes = timer_ ? timer_->single_pass(TimerKind::DepthPrePass) : std::nullopt});
    // Must agree with the mode color_pass picks: both ask shares_depth(), so the two passes of a
    // camera are set up either for shared depth or for separate depths.
    const PassMode mode = shares_depth() ? PassMode::SharedDepth : PassMode::Depth;
    return draw_lists(pass, mode, viewport, lists, camera_group, render_state, indirect);
}

std::uint32_t SceneRenderer::color_pass(const RenderTarget& target, const DrawLists& lists,
                                        gpu::BindGroupHandle camera_group, const PixelViewport& viewport, bool clear,
                                        const RenderState& render_state, const IndirectDraws* indirect) {
    gpu::ColorAttachment color;
    // Both conditions are needed: with a sample count of 1 the pipelines cannot draw into a
    // multisampled view, so the target's own view is used even if the other is given.
    if (target.msaa_view && sample_count() > 1) {
        color.view = target.msaa_view;
        color.resolve_target = target.view;
    } else {
        color.view = target.view;
    }
    color.load = clear ? gpu::LoadOp::Clear : gpu::LoadOp::Load;
    color.clear_value = {clear_color_[0], clear_color_[1], clear_color_[2], clear_color_[3]};
    // Over the depth pass's depth, which this camera's depth pass has just drawn: never cleared here.
    const bool shared = shares_depth();
    gpu::RenderPass pass = device_.begin_render_pass(
        {.label = "color pass",
         .color_attachments = {color},
         .depth_attachment = depth_attachment(color_depth().view(), clear && !shared),
         .timestamp_writes = timer_ ? timer_->single_pass(TimerKind::Color) : std::nullopt});
    return draw_lists(pass, shared ? PassMode::ColorOverDepth : PassMode::Color, viewport, lists, camera_group,
                      render_state, indirect);
}

gpu::DepthAttachment SceneRenderer::depth_attachment(gpu::TextureHandle view, bool clear) const {
    gpu::DepthAttachment depth;
    depth.view = view;
    depth.load = clear ? gpu::LoadOp::Clear : gpu::LoadOp::Load;
    // The far plane lies at 0 under reverse-Z and at 1 otherwise, so a cleared pixel lets nearer
    // surfaces pass in either direction.
    depth.clear_value = reverse_z() ? 0.0f : 1.0f;
    return depth;
}

// Shared by both passes. The pass is ended in here, so callers must not record into it afterwards.
// Indirect arguments apply to the three lists but not to the background.
std::uint32_t SceneRenderer::draw_lists(gpu::RenderPass& pass, PassMode mode, const PixelViewport& viewport,
                                        const DrawLists& lists, gpu::BindGroupHandle camera_group,
                                        const RenderState& render_state, const IndirectDraws* indirect) {
    set_pass_viewport(pass, viewport);
    std::uint32_t draws = 0;
    if (mode == PassMode::Color || mode == PassMode::ColorOverDepth) {
        // The environment group is bound only for the colour modes, ahead of the background and
        // the items. The background goes first so that scene surfaces are drawn over it.
        pass.set_bind_group(3, environment_.bind_group());
        draws += environment_.draw_background(pass, camera_group);
    }
    draws += draw_items(pass, mode, camera_group, lists.ordinary, pipelines_, render_state, {}, indirect);
    draws += draw_items(pass, mode, camera_group, lists.transparent, pipelines_, render_state, {}, indirect);
    draws += draw_items(pass, mode, camera_group, lists.additive, pipelines_, render_state, {}, indirect);
    pass.end();
    return draws;
}

// The pipeline table changes first because the debug pipelines, the environment and the new depth
// texture all take their count from it. The single-sample depth does not depend on the count and
// is kept, so camera groups and SSAO objects stay valid.
void SceneRenderer::set_sample_count(std::uint32_t sample_count) {
    pipelines_.set_sample_count(sample_count);
    make_debug_volume_pipelines();
    environment_.set_pipeline_settings(pipelines_.settings());
    depth_.release(device_);
    // `this->` is needed because the parameter hides the method; it reads the count the pipeline
    // table holds.
    depth_ = gpu::create_depth_texture(device_, this->sample_count(), width_, height_);
}

// No texture is remade, but shares_depth() depends on the mode: leaving Fill makes the next colour
// pass use depth_ instead of the depth pass's texture.
void SceneRenderer::set_polygon_mode(gpu::PolygonMode mode) { pipelines_.set_polygon_mode(mode); }

void SceneRenderer::set_reverse_z(bool reverse_z) {
    settings_.reverse_z = reverse_z;
    // Has to precede the debug pipelines, which read the direction through reverse_z() and so from
    // the pipeline table, not from settings_.
    pipelines_.set_reverse_z(reverse_z);
    make_debug_volume_pipelines();
    if (occlusion_) occlusion_->set_reverse_z(reverse_z);
}

// A side of 0, as from a minimised window, becomes 1 so that no texture is created empty. New
// textures come first, then the SSAO objects built on the old ones are dropped, and last the
// camera groups are rebuilt against the new blur view.
void SceneRenderer::resize(std::uint32_t width, std::uint32_t height) {
    width_ = std::max(width, 1u);
    height_ = std::max(height, 1u);
    make_depth_targets();
    ssao_textures_.resize(width_, height_);
    forget_camera_ssao();
    rebuild_camera_groups();
}

}  // namespace tavik
