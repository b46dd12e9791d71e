#pragma once
// The renderer's tie to the GPU: the context and device, the main window's
// surface (an off-screen colour target shown in the window by a flipped blit),
// the multisampled colour target (depth textures: rendering/gpu/texture.hpp), the surfaces of extra GUI
// viewport windows and the capture target of screenshots.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helper/image.hpp"
#include "helper/result.hpp"
#include "rendering/gpu/device.hpp"
#include "rendering/gpu/gl_context.hpp"
#include "state/project/rendering.hpp"
#include "window/window.hpp"

namespace tavik {

enum class PresentMode : std::uint8_t { AutoVsync, AutoNoVsync, Fifo, Mailbox, Immediate };
enum class AlphaMode : std::uint8_t { Opaque };

struct SurfaceConfiguration {
    gpu::TextureFormat format = gpu::TextureFormat::Rgba8Unorm;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    PresentMode present_mode = PresentMode::AutoVsync;
    std::uint32_t desired_maximum_frame_latency = 1;
    AlphaMode alpha_mode = AlphaMode::Opaque;
    std::vector<gpu::TextureFormat> view_formats;
};

// GPU facts that set-up collects for the engine state and the GUI.
struct GpuInfo {
    std::string adapter_name;
    std::string driver;
    std::string driver_info;
    std::string backend_name;
    std::uint32_t max_msaa_samples = 1;
    bool software = false;  // a CPU rasteriser: every fragment costs CPU time
    std::uint32_t max_texture_width = 0;
    std::uint32_t max_texture_height = 0;
    bool vertex_storage = false;
    bool wireframe = false;
    bool gpu_culling = false;
    bool not_gl = false;
};

struct GpuFrame {
    gpu::TextureHandle texture;
    gpu::TextureHandle view;       // what passes draw into
    gpu::TextureHandle msaa_view;  // the multisampled target, when there is one
};

// The surface of an extra GUI viewport window: its own default framebuffer.
struct WindowSurface {
    std::shared_ptr<Window> window;
    SurfaceConfiguration config;
};

struct CaptureTarget {
    gpu::TextureHandle texture;
    gpu::TextureHandle msaa_texture;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The present mode for a setting; mailbox only where the surface offers it.
PresentMode choose_present_mode(PresentModeSetting setting, bool mailbox_supported);
// The largest usable sample count: the smaller of the colour and depth formats'
// maxima, and 1 on a software rasteriser.
std::uint32_t max_msaa_samples(const gpu::Device& device, gpu::TextureFormat render_format);

class GpuState {
public:
    // Creates the context on the main window, reads the adapter, configures the
    // surface and fills `info`. A window without a usable GL 4.5 core context is an
    // error that says so (the program tells the user and ends).
    static Result<std::unique_ptr<GpuState>> create(std::shared_ptr<Window> window, PresentModeSetting present_mode,
                                            GpuInfo& info);
    ~GpuState();

    gpu::Device& device() { return *device_; }
    const gpu::GlContext& context() const { return *context_; }
    const SurfaceConfiguration& config() const { return config_; }
    gpu::TextureFormat surface_format() const { return surface_format_; }
    bool mailbox_supported() const { return mailbox_supported_; }
    std::uint32_t msaa_samples() const { return msaa_samples_; }
    gpu::TextureHandle msaa_texture() const { return msaa_texture_; }
    const std::shared_ptr<Window>& window() const { return window_; }

    // None while the window is minimised (occluded), without a message.
    std::optional<GpuFrame> acquire_frame();
    // Shows the acquired frame in the main window.
    void submit();
    void resize(std::uint32_t width, std::uint32_t height);
    void set_present_mode(PresentModeSetting setting);
    void set_msaa_samples(std::uint32_t samples);

    std::optional<WindowSurface> create_window_surface(std::shared_ptr<Window> window);
    // Makes the GL context current on an extra window (and back on the main one).
    void make_current(const Window& window) const;
    void make_main_current() const;

    CaptureTarget create_capture_target(std::optional<PhysicalSize> size = std::nullopt);
    // Copies the capture into an RGBA image, top row first, and frees the target.
    image::Image read_capture(CaptureTarget target);

private:
    GpuState(std::shared_ptr<Window> window, std::unique_ptr<gpu::GlContext> context);
    void configure_surface();

    std::shared_ptr<Window> window_;
    std::unique_ptr<gpu::GlContext> context_;
    std::unique_ptr<gpu::Device> device_;
    SurfaceConfiguration config_;
    gpu::TextureFormat surface_format_ = gpu::TextureFormat::Rgba8Unorm;
    bool mailbox_supported_ = false;
    std::uint32_t msaa_samples_ = 1;
    gpu::TextureHandle surface_texture_;
    gpu::TextureHandle msaa_texture_;
};

}  // namespace tavik
