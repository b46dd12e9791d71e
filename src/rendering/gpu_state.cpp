/*
 * Sets up the GL context and device, and keeps the main window's off-screen colour target and its
 * optional multisampled partner in step with the configuration. A frame is acquired as handles to
 * these textures, drawn into by the caller and then submitted, which blits the colour target to
 * the window and swaps. A new size or present mode rebuilds both textures, so handles taken before
 * such a change are stale after it. Capture targets are separate textures that stay with the
 * caller until read_capture frees them.
 */
#include "rendering/gpu_state.hpp"

#include <algorithm>

#include "helper/console_log.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::rendering::gpu_state";

// 0 swaps without waiting for the vertical blank, 1 waits for one. Fifo and Mailbox share the 1
// with AutoVsync.
int swap_interval(PresentMode mode) {
    return (mode == PresentMode::AutoNoVsync || mode == PresentMode::Immediate) ? 0 : 1;
}

}  // namespace

// FastVSync without mailbox falls back to plain vsync, not to an unsynchronised mode, so it never
// brings tearing. A value outside the enumerators ends at vsync too.
PresentMode choose_present_mode(PresentModeSetting setting, bool mailbox_supported) {
    switch (setting) {
        case PresentModeSetting::VSync: return PresentMode::AutoVsync;
        case PresentModeSetting::FastVSync: return mailbox_supported ? PresentMode::Mailbox : PresentMode::AutoVsync;
        case PresentModeSetting::VSyncOff: return PresentMode::AutoNoVsync;
    }
    return PresentMode::AutoVsync;
}

// Colour and depth attachments drawn together need the same sample count, so the lower maximum
// decides: 8 for colour and 4 for depth give 4.
std::uint32_t max_msaa_samples(const gpu::Device& device, gpu::TextureFormat render_format) {
    if (device.adapter_info().software) return 1;
    return std::min(device.max_samples(render_format), device.max_samples(gpu::TextureFormat::Depth32Float));
}

GpuState::GpuState(std::shared_ptr<Window> window, std::unique_ptr<gpu::GlContext> context)
    : window_(std::move(window)), context_(std::move(context)), device_(std::make_unique<gpu::Device>()) {}

GpuState::~GpuState() {
    // GPU objects go before the context that owns them.
    device_.reset();
    // window_ goes after this body with the other members, so this object's share of the window
    // outlasts the context.
    context_.reset();
}

Result<std::unique_ptr<GpuState>> GpuState::create(std::shared_ptr<Window> window, PresentModeSetting present_mode,
                                           GpuInfo& info) {
    // Size and native handle are read while the parameter still holds the window; the move into
    // the constructor leaves it empty.
    const PhysicalSize size = window->inner_size();
    auto context = gpu::GlContext::create(window->native());
    if (!context) return Error("no graphics adapter with OpenGL 4.5 core found: " + context.error().to_string());
    // The constructor is private, out of reach of std::make_unique, hence the plain new.
    std::unique_ptr<GpuState> gpu(new GpuState(std::move(window), std::move(context).value()));

    const gpu::AdapterInfo& adapter = gpu->device_->adapter_info();
    const gpu::DeviceLimits& limits = gpu->device_->limits();
    log_info(log_target, " ********** info **********");
    log_info(log_target, "AdapterInfo {{ name: \"{}\", driver: \"{}\", driver_info: \"{}\", backend: Gl }}",
             adapter.name, adapter.driver, adapter.driver_info);
    log_info(log_target, " ********** limits used **********");
    log_info(log_target, "Limits {{ max_texture_dimension_2d: {}, max_texture_array_layers: {} }}",
             limits.max_texture_dimension_2d, limits.max_texture_array_layers);

    // No mailbox presentation through a GL swap chain.
    gpu->mailbox_supported_ = false;
    gpu->surface_format_ = gpu::TextureFormat::Rgba8Unorm;
    gpu->config_.format = gpu->surface_format_;
    // A texture needs at least one texel each way, so a zero side is raised to 1: 0 x 720 becomes
    // 1 x 720.
    gpu->config_.width = std::max(size.width, 1u);
    gpu->config_.height = std::max(size.height, 1u);
    gpu->config_.present_mode = choose_present_mode(present_mode, gpu->mailbox_supported_);
    gpu->config_.desired_maximum_frame_latency = 1;
    // Needs the complete config_, and must run before the first acquire_frame, which hands out the
    // texture made here.
    gpu->configure_surface();

    info.adapter_name = adapter.name;
    info.software = adapter.software;
    info.driver = adapter.driver;
    info.driver_info = adapter.driver_info;
    info.backend_name = "Gl";
    info.max_msaa_samples = max_msaa_samples(*gpu->device_, gpu->config_.format);
    info.max_texture_width = limits.max_texture_dimension_2d;
    info.max_texture_height = limits.max_texture_dimension_2d;
    info.vertex_storage = limits.max_vertex_storage_blocks > 0;
    info.wireframe = true;
    info.gpu_culling = limits.compute;
    info.not_gl = false;
    return gpu;
}

void GpuState::configure_surface() {
    context_->set_swap_interval(swap_interval(config_.present_mode));
    // The handle is empty on the first call, made from create(), so there is nothing to destroy
    // yet.
    if (surface_texture_) device_->destroy(surface_texture_);
    gpu::TextureDesc desc;
    desc.label = "surface texture";
    desc.width = config_.width;
    desc.height = config_.height;
    desc.format = config_.format;
    desc.usage = gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::CopySrc;
    surface_texture_ = device_->create_texture(desc);
    // Passing the current count back in rebuilds the multisampled texture at the new size and
    // format.
    set_msaa_samples(msaa_samples_);
}

std::optional<GpuFrame> GpuState::acquire_frame() {
    if (window_->minimized()) return std::nullopt;
    // Texture and view are the same handle. The last one is empty below two samples, and the
    // caller then draws straight into the view.
    return GpuFrame{surface_texture_, surface_texture_, msaa_texture_};
}

void GpuState::submit() {
    // Comes before the minimised check, so work recorded for other targets still reaches the GPU
    // when nothing is shown.
    device_->submit();
    if (window_->minimized()) return;
    // Takes the window's present size, not config_, as the two can differ until resize() has been
    // called.
    const PhysicalSize size = window_->inner_size();
    device_->blit_to_window(surface_texture_, std::max(size.width, 1u), std::max(size.height, 1u));
    context_->swap(window_->native());
}

void GpuState::resize(std::uint32_t width, std::uint32_t height) {
    config_.width = std::max(width, 1u);
    config_.height = std::max(height, 1u);
    configure_surface();
}

void GpuState::set_present_mode(PresentModeSetting setting) {
    config_.present_mode = choose_present_mode(setting, mailbox_supported_);
    configure_surface();
}

// Counts of 0 and 1 both mean no multisampling. The count is stored as given, so the caller keeps
// it within max_msaa_samples().
void GpuState::set_msaa_samples(std::uint32_t samples) {
    msaa_samples_ = samples;
    if (msaa_texture_) device_->destroy(msaa_texture_);
    // Emptied because the early return would otherwise leave a destroyed handle for acquire_frame
    // and the next call, as when going from 4 samples to 1.
    msaa_texture_ = {};
    if (samples < 2) return;
    gpu::TextureDesc desc;
    desc.label = "msaa_texture";
    desc.width = config_.width;
    desc.height = config_.height;
    desc.sample_count = samples;
    desc.format = config_.format;
    desc.usage = gpu::TextureUsage::RenderAttachment;
    msaa_texture_ = device_->create_texture(desc);
}

// Creates no GPU object: the result is a share of the window and its settings, with the main
// surface's format.
std::optional<WindowSurface> GpuState::create_window_surface(std::shared_ptr<Window> window) {
    const PhysicalSize size = window->inner_size();
    WindowSurface surface{std::move(window), {}};
    surface.config.format = config_.format;
    surface.config.width = std::max(size.width, 1u);
    surface.config.height = std::max(size.height, 1u);
    // Extra windows must not wait for vertical sync on top of the main one.
    surface.config.present_mode = PresentMode::Immediate;
    surface.config.desired_maximum_frame_latency = 2;
    return surface;
}

void GpuState::make_current(const Window& window) const {
    context_->make_current(window.native());
    context_->set_swap_interval(0);
}

// Must follow work on an extra window: make_current left the swap interval at 0, and this restores
// the one that belongs to the configured present mode.
void GpuState::make_main_current() const {
    context_->make_current(window_->native());
    context_->set_swap_interval(swap_interval(config_.present_mode));
}

// Without a size the capture matches the main surface, whose sides are already at least 1. The
// sample count is the one set at this moment; a later change does not reach an existing target.
CaptureTarget GpuState::create_capture_target(std::optional<PhysicalSize> size) {
    CaptureTarget target;
    target.width = size ? std::max(size->width, 1u) : config_.width;
    target.height = size ? std::max(size->height, 1u) : config_.height;
    gpu::TextureDesc desc;
    desc.label = "capture texture";
    desc.width = target.width;
    desc.height = target.height;
    desc.format = config_.format;
    desc.usage = gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::CopySrc;
    target.texture = device_->create_texture(desc);
    if (msaa_samples_ >= 2) {
        // The description is reused, so both textures agree in size and format, as a resolve from
        // one to the other requires.
        desc.label = "capture msaa texture";
        desc.sample_count = msaa_samples_;
        target.msaa_texture = device_->create_texture(desc);
    }
    return target;
}

image::Image GpuState::read_capture(CaptureTarget target) {
    // The drawing into the target has to be submitted before its texels are read.
    device_->submit();
    image::Image picture = image::rgba_from_bgra(device_->read_texture(target.texture));
    // The target came by value, so the caller's copy still holds these handles and must not be
    // used again.
    device_->destroy(target.texture);
    if (target.msaa_texture) device_->destroy(target.msaa_texture);
    return picture;
}

}  // namespace tavik
