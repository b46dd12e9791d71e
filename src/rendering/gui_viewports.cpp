// Extra GUI viewports: each viewport shown by hook code gets a native window of
// its own, with a GUI context of its own sharing the main context's fonts. A
// viewport shown for the first time is queued; its window is made between frames
// and painted from the next frame on. A viewport the main run stops showing loses
// its window at once.

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>

#include "helper/console_log.hpp"
#include "rendering/gui.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::rendering::gui";

// The back ends find their data through the current GUI context, so it has to be switched first.
// The context stays current afterwards, and callers put the previous one back.
void shut_down_backends(ImGuiContext* context) {
    ImGui::SetCurrentContext(context);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
}

}  // namespace

// Back ends are shut down while their context and window still exist; the windows themselves go
// later, with the member map. The contexts only borrow the font atlas, so it must still be alive
// here, which GuiState ensures by dropping its reference before it destroys the main context.
GuiShared::~GuiShared() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    for (auto& [id, context] : contexts_) {
        auto window = windows.find(id);
        if (window != windows.end() && window->second.backends_ready) shut_down_backends(context);
        ImGui::DestroyContext(context);
    }
    ImGui::SetCurrentContext(previous);
}

// Usually called in the middle of a parent's run, so the current context is put back before
// returning. Later calls for the same id return the same context, and with it the widget state.
ImGuiContext* GuiShared::context_of(ViewportId id) {
    auto found = contexts_.find(id);
    if (found != contexts_.end()) return found->second;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* context = ImGui::CreateContext(fonts_);
    ImGui::SetCurrentContext(context);
    ImGui::StyleColorsDark();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::SetCurrentContext(previous);
    contexts_.emplace(id, context);
    return context;
}

// Runs the viewport's UI in its own context, nested inside the parent's unfinished frame. With a
// ready window the result is painted at once; without one the viewport is queued and the UI runs
// unseen. Both paths end by making the parent's context current again, since the parent goes on
// drawing after the call.
void GuiShared::render_immediate_viewport(ViewportId id, const ViewportBuilder& builder,
                                          const std::function<void(GuiArea&)>& ui,
                                          const std::weak_ptr<GuiShared>& self) {
    // Marked on both paths, because apply_viewport_output() discards the context and queue entry
    // of an id missing from this set.
    shown_.insert(id);
    ImGuiContext* parent = ImGui::GetCurrentContext();
    ImGuiContext* context = context_of(id);
    auto window = windows.find(id);

    if (window != windows.end() && window->second.backends_ready) {
        ImGui::SetCurrentContext(context);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        // Reading the request also clears it, so one press of the close button is reported to a
        // single run.
        const bool close_requested = close_requests_.erase(id) > 0;
        GuiArea area(context, self, close_requested);
        ui(area);
        // The callback may leave another context current, and Render() must finish the frame that
        // was started in this one.
        ImGui::SetCurrentContext(context);
        ImGui::Render();
        // The UI callback may have closed this very viewport's window through a nested run.
        window = windows.find(id);
        if (window != windows.end()) paint(id, window->second);
        ImGui::SetCurrentContext(parent);
        return;
    }

    // The queue holds an id once however often it is shown, and keeps the builder of the first
    // showing. A viewport whose window failed is not queued again while its mark stands.
    if (std::find_if(pending_windows.begin(), pending_windows.end(), [id](const auto& p) { return p.first == id; }) ==
            pending_windows.end() &&
        !failed_viewports.contains(id))
        pending_windows.emplace_back(id, builder);

    // No window yet: run the UI without showing it, so its state carries over.
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    // No back end feeds this context yet, so size and time step are set by hand. The 800x600
    // fallback matches the one in create_pending_windows(), and a zero side is raised to 1.
    const PhysicalSize size = builder.inner_size.value_or(PhysicalSize{800, 600});
    io.DisplaySize = ImVec2(static_cast<float>(std::max(size.width, 1u)), static_cast<float>(std::max(size.height, 1u)));
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    GuiArea area(context, self);
    ui(area);
    ImGui::SetCurrentContext(context);
    // Ends the frame without producing draw data, as nothing will be painted.
    ImGui::EndFrame();
    ImGui::SetCurrentContext(parent);
}

// Expects the viewport's GUI context to be current and its frame rendered, because the draw data
// is taken from the current context.
void GuiShared::paint(ViewportId /*id*/, ViewportWindow& viewport) {
    const PhysicalSize size = viewport.window->inner_size();
    // A minimised or zero-sized window runs its UI but is not painted.
    if (size.width == 0 || size.height == 0) return;
    gpu_->make_current(*viewport.window);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    // glClear is limited by the scissor rectangle, so a test left enabled by earlier drawing would
    // leave parts of the window uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    gpu_->context().swap(viewport.window->native());
    // The parent's run and the main frame continue after this, so the main window has to be
    // current again.
    gpu_->make_main_current();
}

// Relies on shown_ holding exactly the ids shown since begin_main_run(). Windows go before
// contexts, because shutting down a window's back ends needs its context, which contexts_.at()
// looks up.
void GuiShared::apply_viewport_output() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    for (auto it = windows.begin(); it != windows.end();) {
        if (shown_.contains(it->first)) {
            ++it;
            continue;
        }
        if (it->second.backends_ready) shut_down_backends(contexts_.at(it->first));
        it = windows.erase(it);
    }
    std::erase_if(pending_windows, [this](const auto& p) { return !shown_.contains(p.first); });
    // Dropping the mark lets a failed viewport try again: leave it out of one main run, show it
    // later, and it is queued anew.
    std::erase_if(failed_viewports, [this](ViewportId id) { return !shown_.contains(id); });
    std::erase_if(close_requests_, [this](ViewportId id) { return !shown_.contains(id); });
    for (auto it = contexts_.begin(); it != contexts_.end();) {
        if (shown_.contains(it->first)) {
            ++it;
            continue;
        }
        ImGui::DestroyContext(it->second);
        it = contexts_.erase(it);
    }
    ImGui::SetCurrentContext(previous);
}

// Returns true for any event of a viewport's window, even when no back end is there to process it.
bool GuiShared::route_window_event(std::uint32_t window_id, const SDL_Event& event) {
    auto it = std::find_if(windows.begin(), windows.end(),
                           [window_id](const auto& w) { return w.second.window->id() == window_id; });
    if (it == windows.end()) return false;
    ViewportWindow& viewport = it->second;
    if (event.type == SDL_WINDOWEVENT) {
        // Sizes of zero are skipped, so the surface keeps its last usable size.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && event.window.data1 > 0 && event.window.data2 > 0) {
            const PhysicalSize size = viewport.window->inner_size();
            viewport.surface.config.width = std::max(size.width, 1u);
            viewport.surface.config.height = std::max(size.height, 1u);
        }
        // The window stays open: the GUI code decides whether to stop showing it.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_requests_.insert(it->first);
    }
    if (viewport.backends_ready) {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        // The SDL back end stores input in the current context; without the switch, a click here
        // would reach another viewport's widgets.
        ImGui::SetCurrentContext(contexts_.at(it->first));
        ImGui_ImplSDL2_ProcessEvent(&event);
        ImGui::SetCurrentContext(previous);
    }
    return true;
}

void GuiShared::create_pending_windows(const std::optional<image::Image>& icon) {
    // Emptying the queue first means each entry is tried once; a failure is recorded in
    // failed_viewports and the loop goes on with the rest.
    auto queued = std::exchange(pending_windows, {});
    ImGuiContext* previous = ImGui::GetCurrentContext();
    for (auto& [id, builder] : queued) {
        WindowAttributes attributes;
        attributes.title = builder.title;
        const PhysicalSize size = builder.inner_size.value_or(PhysicalSize{800, 600});
        attributes.logical_width = size.width;
        attributes.logical_height = size.height;
        auto window = Window::create(attributes);
        if (!window) {
            log_error(log_target, "failed to create the window for viewport {}: {}", id, window.error().to_string());
            failed_viewports.insert(id);
            continue;
        }
        if (icon) (*window)->set_icon(*icon);
        auto surface = gpu_->create_window_surface(*window);
        if (!surface) {
            failed_viewports.insert(id);
            continue;
        }
        auto previous_entry = windows.find(id);
        if (previous_entry != windows.end()) {
            // A context holds one set of back ends at a time, so the old window's set must go
            // before the new window's is initialised.
            if (previous_entry->second.backends_ready) shut_down_backends(contexts_.at(id));
            windows.erase(previous_entry);
        }
        // Normally finds the context that ran while the viewport was queued, so the window opens
        // with that state.
        ImGui::SetCurrentContext(context_of(id));
        const bool ready = ImGui_ImplSDL2_InitForOpenGL((*window)->native(), gpu_->context().native()) &&
                           ImGui_ImplOpenGL3_Init("#version 410 core");
        if (!ready) {
            log_error(log_target, "failed to create the window for viewport {}: the GUI glue refused it", id);
            failed_viewports.insert(id);
            continue;
        }
        // Windows are stored here only once their back ends are ready, which is what switches
        // render_immediate_viewport() from unseen runs to painting.
        windows.emplace(id, ViewportWindow{*window, std::move(*surface), true});
    }
    ImGui::SetCurrentContext(previous);
}

}  // namespace tavik
