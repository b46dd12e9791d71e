#pragma once
// The immediate-mode GUI (Dear ImGui) glued to the main window, the hook
// objects and the GPU: events are fed to it before the engine's input sees
// them, hooks draw in one GUI run per frame, and the GUI pass paints the run's
// output over the rendered frame. Extra viewports become windows of their own,
// each with its own GUI context (gui_viewports.cpp).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "rendering/gpu_state.hpp"
#include "rendering/gui_area.hpp"
#include "window/window.hpp"

struct ImDrawData;
struct ImFontAtlas;
union SDL_Event;

namespace tavik {

struct ViewportWindow {
    std::shared_ptr<Window> window;
    WindowSurface surface;
    bool backends_ready = false;
};

// What the main GUI pass and the viewport windows share.
class GuiShared {
public:
    GuiShared(GpuState& gpu, ImFontAtlas* fonts) : gpu_(&gpu), fonts_(fonts) {}
    ~GuiShared();

    // Viewports queued for a window, in the order they were first shown.
    std::vector<std::pair<ViewportId, ViewportBuilder>> pending_windows;
    std::map<ViewportId, ViewportWindow> windows;
    std::set<ViewportId> failed_viewports;
    std::uint32_t max_texture_side = 0;

    // Runs (and, with a window, paints) one immediate viewport inside the run of its parent.
    void render_immediate_viewport(ViewportId id, const ViewportBuilder& builder,
                                   const std::function<void(GuiArea&)>& ui, const std::weak_ptr<GuiShared>& self);
    // After a main run: drops every window, queue entry and failure mark of a viewport
    // that the run no longer showed.
    void apply_viewport_output();
    // Events of windows other than the main one; false when no viewport owns the window.
    bool route_window_event(std::uint32_t window_id, const SDL_Event& event);
    // Makes the windows of the queued viewports (between frames).
    void create_pending_windows(const std::optional<image::Image>& icon);
    void begin_main_run() { shown_.clear(); }

private:
    ImGuiContext* context_of(ViewportId id);
    void paint(ViewportId id, ViewportWindow& window);

    GpuState* gpu_;
    ImFontAtlas* fonts_;
    // One GUI context per viewport, made when the viewport is first shown so its UI
    // keeps its state while the window is still queued.
    std::map<ViewportId, ImGuiContext*> contexts_;
    std::set<ViewportId> close_requests_;
    std::set<ViewportId> shown_;  // by the current main run
};

class GuiState {
public:
    static std::unique_ptr<GuiState> create(GpuState& gpu, std::shared_ptr<Window> window);
    ~GuiState();

    ImGuiContext* context() const { return context_; }
    const std::shared_ptr<GuiShared>& shared() const { return shared_; }

    // Feeds a main-window event; true when the GUI takes it for itself.
    bool on_event(const SDL_Event& event);
    // One GUI run: `ui` draws into the root area. With `pointer_free` false the
    // cursor is hidden whatever the GUI asks for.
    void run(const std::function<void(GuiArea&)>& ui, bool pointer_free);
    bool has_output() const { return has_output_; }
    // The GUI pass: paints the last run's output over `target`.
    void paint(GpuState& gpu, gpu::TextureHandle target);

    PhysicalSize screen_size;
    float pixels_per_point = 1.0f;
    bool multi_viewport = true;

private:
    GuiState() = default;
    void ensure_layer(GpuState& gpu, std::uint32_t width, std::uint32_t height);

    std::shared_ptr<Window> window_;
    ImGuiContext* context_ = nullptr;
    std::shared_ptr<GuiShared> shared_;
    bool has_output_ = false;
    // The GUI back end draws rows bottom-up; it paints into this layer, which is then
    // laid over the frame flipped, with premultiplied alpha.
    gpu::TextureHandle layer_;
    gpu::SamplerHandle sampler_;
    gpu::PipelineHandle composite_;
    gpu::BindGroupHandle layer_group_;
    gpu::Device* device_ = nullptr;
};

}  // namespace tavik
