#include "rendering/gui.hpp"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "helper/fatal.hpp"
#include "inspector/imgui_symbols.hpp"

namespace tavik {

namespace {

// Lays the GUI layer over the frame. The layer's rows run bottom-up, so the top
// of the frame samples its last row; its colours are premultiplied by the way the
// GUI back end blends into a cleared layer.
constexpr const char* composite_shader = R"(#version 450
#ifdef VERTEX_SHADER
layout(location = 0) out vec2 uv;
void vs_main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT_SHADER
layout(binding = 0) uniform sampler2D layer;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 colour;
void fs_main() { colour = texture(layer, uv); }
#endif
)";

bool is_mouse_event(Uint32 type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_MOUSEWHEEL;
}

bool is_keyboard_event(Uint32 type) {
    return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT || type == SDL_TEXTEDITING;
}

}  // namespace

void GuiArea::show_viewport_immediate(ViewportId id, const ViewportBuilder& builder,
                                      const std::function<void(GuiArea&)>& ui) {
    auto shared = shared_.lock();
    // The GUI is gone: the viewport is dropped without running.
    if (!shared) return;
    shared->render_immediate_viewport(id, builder, ui, shared_);
}

std::unique_ptr<GuiState> GuiState::create(GpuState& gpu, std::shared_ptr<Window> window) {
    std::unique_ptr<GuiState> gui(new GuiState());
    gui->window_ = window;
    gui->device_ = &gpu.device();
    gui->context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(gui->context_);
    ImGui::StyleColorsDark();  // the system theme counts as dark
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    inspector::build_fonts(*io.Fonts);
    if (!ImGui_ImplSDL2_InitForOpenGL(window->native(), gpu.context().native()))
        fatal("gui: the window glue could not be set up");
    if (!ImGui_ImplOpenGL3_Init("#version 410 core")) fatal("gui: the GUI renderer could not be set up");

    gui->shared_ = std::make_shared<GuiShared>(gpu, io.Fonts);
    gui->shared_->max_texture_side = gpu.device().limits().max_texture_dimension_2d;

    const PhysicalSize size = window->inner_size();
    gui->screen_size = {std::max(size.width, 1u), std::max(size.height, 1u)};
    gui->pixels_per_point = static_cast<float>(window->scale_factor());
    gui->multi_viewport = true;

    gpu::Device& device = gpu.device();
    gui->sampler_ = device.create_sampler({.label = "gui layer sampler"});
    gpu::RenderPipelineDesc desc;
    desc.label = "gui composite";
    desc.vertex = {device.create_shader_module({"gui composite", composite_shader}), "vs_main", {}};
    desc.fragment = gpu::ShaderStage{desc.vertex.module, "fs_main", {}};
    desc.targets = {gpu::ColorTargetState{gpu.config().format, gpu::BlendState::premultiplied_alpha_blending()}};
    auto pipeline = device.create_render_pipeline(desc);
    if (!pipeline) fatal(pipeline.error().to_string());
    gui->composite_ = *pipeline;
    gui->timer_ = GpuTimer::create(device);
    return gui;
}

GuiState::~GuiState() {
    if (timer_) timer_->release(*device_);
    shared_.reset();
    ImGui::SetCurrentContext(context_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
}

bool GuiState::on_event(const SDL_Event& event) {
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    return (is_mouse_event(event.type) && io.WantCaptureMouse) ||
           (is_keyboard_event(event.type) && io.WantCaptureKeyboard);
}

void GuiState::run(const std::function<void(GuiArea&)>& ui, bool pointer_free) {
    ImGui::SetCurrentContext(context_);
    if (multi_viewport) shared_->begin_main_run();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    GuiArea root(context_, shared_);
    ui(root);
    // Hook code may have shown viewports with contexts of their own.
    ImGui::SetCurrentContext(context_);
    // A captured pointer shows no cursor, whatever the GUI asked for; the window glue
    // applies the request when the next run starts.
    if (!pointer_free) ImGui::SetMouseCursor(ImGuiMouseCursor_None);
    ImGui::Render();
    has_output_ = true;
    if (multi_viewport) shared_->apply_viewport_output();
}

void GuiState::ensure_layer(GpuState& gpu, std::uint32_t width, std::uint32_t height) {
    gpu::Device& device = gpu.device();
    if (layer_) {
        const gpu::TextureDesc& d = device.texture_desc(layer_);
        if (d.width == width && d.height == height) return;
        device.destroy(layer_group_);
        device.destroy(layer_);
    }
    gpu::TextureDesc desc;
    desc.label = "gui layer";
    desc.width = width;
    desc.height = height;
    desc.format = gpu::TextureFormat::Rgba8Unorm;
    desc.usage = gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::TextureBinding;
    layer_ = device.create_texture(desc);
    layer_group_ = device.create_bind_group({"gui layer", {{0, gpu::TextureBinding{layer_, sampler_}}}});
}

void GuiState::paint(GpuState& gpu, gpu::TextureHandle target) {
    // Painting without a stored run is a broken frame order.
    if (!has_output_) fatal("called `Option::unwrap()` on a `None` value");
    gpu::Device& device = gpu.device();
    if (timer_) timer_->read_results(device);
    ImGui::SetCurrentContext(context_);
    ImDrawData* draw_data = ImGui::GetDrawData();
    // A run that drew nothing leaves the frame as it is.
    if (draw_data == nullptr || draw_data->TotalVtxCount == 0) return;
    // One stage from the start of the layer pass to the end of the composite.
    const auto queries = timer_ ? timer_->begin_stage(TimerKind::Gui) : std::nullopt;
    const gpu::TextureDesc& target_desc = device.texture_desc(target);
    ensure_layer(gpu, target_desc.width, target_desc.height);
    {
        // The run laid itself out for the window; the layer has the target's size.
        draw_data->FramebufferScale = ImVec2(static_cast<float>(target_desc.width) / std::max(draw_data->DisplaySize.x, 1.0f),
                                             static_cast<float>(target_desc.height) / std::max(draw_data->DisplaySize.y, 1.0f));
        gpu::ColorAttachment clear;
        clear.view = layer_;
        clear.clear_value = {0, 0, 0, 0};
        gpu::RenderPass layer_pass = device.begin_render_pass(
            {.label = "gui layer pass",
             .color_attachments = {clear},
             .timestamp_writes = queries ? std::optional(GpuTimer::start_of(timer_->query_set(), queries->first))
                                         : std::nullopt});
        ImGui_ImplOpenGL3_RenderDrawData(draw_data);
        layer_pass.end();
    }

    gpu::ColorAttachment over;
    over.view = target;
    over.load = gpu::LoadOp::Load;
    gpu::RenderPass pass = device.begin_render_pass(
        {.label = "gui pass",
         .color_attachments = {over},
         .timestamp_writes = queries ? std::optional(GpuTimer::end_of(timer_->query_set(), queries->second))
                                     : std::nullopt});
    pass.set_pipeline(composite_);
    pass.set_bind_group(0, layer_group_);
    pass.draw(3);
    pass.end();
    if (timer_) timer_->resolve(device);
}

std::optional<float> GuiState::gpu_time() const {
    if (!timer_) return std::nullopt;
    return timer_->result(TimerKind::Gui);
}

}  // namespace tavik
