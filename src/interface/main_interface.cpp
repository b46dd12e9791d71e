#include "interface/main_interface.hpp"

#include <SDL.h>
#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "helper/console_log.hpp"
#include "helper/fatal.hpp"
#include "interface/app_dummy.hpp"
#include "interface/app_factory.hpp"
#include "input/gamepad_pump.hpp"
#include "resources/resources.hpp"
#include "state/project/loader.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::interface::main_interface";
constexpr std::uint32_t icon_limit = 256;

input::sdl::WindowGeometry geometry_of(const Window& window) {
    const PhysicalSize size = window.inner_size();
    const auto scale = static_cast<float>(window.scale_factor());
    return {{size.width, size.height}, {scale, scale}};
}

bool is_keyboard_event(Uint32 type) {
    return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT || type == SDL_TEXTEDITING;
}

}  // namespace

std::unique_ptr<MainInterface> MainInterface::start(const RunOptions& options) {
    gpu::GlContext::set_window_attributes();
    WindowAttributes attributes;
    attributes.title = "Tavik";
    attributes.logical_width = options.window_width;
    attributes.logical_height = options.window_height;
    auto window = Window::create(attributes);
    if (!window) fatal("window: can not create the main window: " + window.error().to_string());
    if (auto icon = load_window_icon(options)) (*window)->set_icon(*icon);

    std::unique_ptr<MainInterface> app(new MainInterface());
    app->options = options;
    app->window = *window;
    // The audio output the sound players mix into; the audio side applies its listener.
    app->state = Shared<State>::make(AudioOutputHandle::make());
    // The rendering settings in force are the defaults until the state holds its own copy.
    const Rendering requested;
    app->gpu = GpuState::create(app->window, requested.present_mode, app->gpu_info);
    const std::uint32_t samples = supported_sample_count(requested.msaa, app->gpu_info.max_msaa_samples);
    log_info(log_target, "msaa: {}x (adapter max {}x)", samples, app->gpu_info.max_msaa_samples);
    app->gpu->set_msaa_samples(samples);
    app->gui = GuiState::create(*app->gpu, app->window);
    // Without a gamepad facility the engine runs without gamepads, silently.
    if (auto pads = input::sdl::SdlGamepadFacility::start()) app->gamepads = std::move(pads).value();
    {
        auto s = app->state.write();
        const std::uint32_t main_scene = s->add_scene("main scene").id;
        s->set_active_scene(main_scene);
    }
    app->finish_start();
    return app;
}

MainInterface::~MainInterface() {
    // Hook objects and the GUI go before the GPU state they use.
    game_app.reset();
    builtin_app.reset();
    gui.reset();
    gpu.reset();
}

void MainInterface::finish_start() {
    if (gamepads) input::gamepad::sync_gamepads(state.write()->frame_context.input, *gamepads);
    open_start_project();
    if (!registered_app_factory()) {
        builtin_app = std::make_unique<DemoApp>();
    }
    if (builtin_app) builtin_app->start(*this);
}

void MainInterface::open_start_project() {
    auto loader = std::make_unique<ProjectLoader>();
    // A project's rendering settings are taken over within what this GPU allows.
    loader->settings.gpu_limits.max_samples = std::max(gpu_info.max_msaa_samples, 1u);
    const std::uint32_t texture_side = std::min(gpu_info.max_texture_width, gpu_info.max_texture_height);
    if (texture_side > 0) loader->settings.gpu_limits.max_texture_dimension_2d = texture_side;
    ProjectLoader& project = *loader;
    auto s = state.write();
    s->scene_loader = std::move(loader);
    const std::optional<std::string> path = find_project_file(options);
    if (!path) return;
    // A full path from the command line is trusted: its folder becomes a resource folder
    // so the project and the scenes beside it can be read.
    const std::filesystem::path file(*path);
    if (file.is_absolute()) resources::add_folder(file.parent_path().string());
    // A project that can not be opened is logged by the loader; the default scene stays.
    if (!project.open_project(*s, *path))
        log_warning(log_target, "interface: going on without the project '{}'", *path);
}

void MainInterface::apply_rendering_changes() {
    auto s = state.write();
    auto* project = dynamic_cast<ProjectLoader*>(s->scene_loader.get());
    if (project == nullptr) return;
    RenderingInForce& rendering = project->settings.rendering;
    if (rendering.present_mode_changed) {
        rendering.present_mode_changed = false;
        gpu->set_present_mode(rendering.values.present_mode);
    }
    if (rendering.msaa_changed) {
        rendering.msaa_changed = false;
        log_info(log_target, "msaa: {}x (adapter max {}x)", rendering.values.msaa, gpu_info.max_msaa_samples);
        gpu->set_msaa_samples(rendering.values.msaa);
    }
}

void MainInterface::window_event(EventLoop& loop, std::uint32_t window_id, const SDL_Event& event) {
    // SDL_QUIT arrives as a close request of window 0: it is the main window's.
    if (window_id != 0 && window_id != window->id()) {
        gui->shared()->route_window_event(window_id, event);
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                resize(window->inner_size(), std::nullopt);
                return;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                resize(window->inner_size(), std::nullopt);
                return;
            case SDL_WINDOWEVENT_CLOSE:
                close_requested(loop);
                return;
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                resize(window->inner_size(), window->scale_factor());
                return;
            default:
                break;
        }
    }
    const bool consumed = gui_active && gui->on_event(event);
    if (is_keyboard_event(event.type)) last_key_consumed_ = consumed;
    forward_input(event_translator_.translate(event, geometry_of(*window)), consumed);
}

void MainInterface::device_event(const SDL_Event& event) {
    if (gamepads) gamepads->offer(event);
}

void MainInterface::events_done() { forward_input(event_translator_.finish(), last_key_consumed_); }

void MainInterface::forward_input(const input::sdl::Translation& translation, bool gui_consumed) {
    const PhysicalSize size = window->inner_size();
    const input::WindowMetrics metrics{size.width, size.height, static_cast<float>(window->scale_factor()),
                                       window->id()};
    if (translation.events.empty() && !translation.raw_motion) return;
    auto s = state.write();
    input::InputState& input = s->frame_context.input;
    for (const input::WindowEvent& e : translation.events)
        input_forwarder.forward_window_event(input, e, metrics, gui_consumed);
    if (translation.raw_motion) input_forwarder.device_event(input, *translation.raw_motion, window->id());
}

void MainInterface::redraw(EventLoop& loop) {
    frame_step();
    if (exit_requested || quit_requested) {
        if (options.screenshot) take_screenshot({*options.screenshot});
        loop.exit();
        stop_apps();
        return;
    }
    const bool last_frame = options.frames && frame_stats.frame_number >= *options.frames;
    if (last_frame) {
        // An automated run ends as a close request would.
        if (close_requested(loop)) return;
    }
    loop.request_redraw(window->id());
    center_cursor();
    if (!gui->shared()->pending_windows.empty()) gui->shared()->create_pending_windows(load_window_icon(options));
}

void MainInterface::resize(std::optional<PhysicalSize> size, std::optional<double> scale_factor) {
    PhysicalSize s = size.value_or(window->inner_size());
    minimized = s.width == 0 && s.height == 0;
    log_info(log_target, "resize {}x{} (minimized: {})", s.width, s.height, minimized);
    s.width = std::max(s.width, 1u);
    s.height = std::max(s.height, 1u);
    gpu->resize(s.width, s.height);
    gui->screen_size = s;
    if (scale_factor) gui->pixels_per_point = static_cast<float>(*scale_factor);
    after_resize.notify_direct(*this);
    {
        auto st = state.write();
        // The state's size fields and the scenes' size-dependent render targets follow
        // here once the state and the renderer have them.
        for (auto& scene : st->scenes) {
            for (Camera& camera : scene->cameras)
                camera.set_viewport_and_resolution(camera.data.viewport, s.width, s.height);
        }
        st->frame_context.input.release_all();
    }
    if (builtin_app) builtin_app->resized(*this);
    if (game_app) game_app->resized(*this);
}

bool MainInterface::close_requested(EventLoop& loop) {
    if (game_app && !game_app->can_close(*this)) return false;
    if (builtin_app && !builtin_app->can_close(*this)) return false;
    if (options.screenshot) take_screenshot({*options.screenshot});
    loop.exit();
    stop_apps();
    return true;
}

void MainInterface::stop_apps() {
    if (auto app = std::move(game_app)) app->stop(*this);
    if (builtin_app) builtin_app->stop(*this);
    on_exit.notify_direct(*this);
}

void MainInterface::center_cursor() {
    if (!cursor_locked) return;
    const PhysicalSize size = window->inner_size();
    window->warp_cursor(static_cast<std::int32_t>(std::lround(size.width / 2.0)),
                        static_cast<std::int32_t>(std::lround(size.height / 2.0)));
}

void MainInterface::apply_cursor_lock(bool lock) {
    if (lock == cursor_locked) return;
    cursor_locked = lock;
    window->set_cursor_visible(!lock);
    if (!lock) {
        window->set_cursor_grab(false);
        window->set_relative_mouse(false);
        return;
    }
    // Confined to the window, else held in place; the lock counts as applied either way.
    if (!window->set_cursor_grab(true) && !window->set_relative_mouse(true))
        log_error(log_target, "Failed to grab position: {}", SDL_GetError());
}

std::optional<std::string> find_project_file(const RunOptions& options) {
    if (options.project) return options.project;
    for (const std::string& argument : options.arguments)
        if (argument.size() >= 8 && argument.ends_with(".project")) return argument;
    if (resources::exists("project/app.project")) return std::string("project/app.project");
    return std::nullopt;
}

std::optional<image::Image> decode_window_icon(const std::vector<std::uint8_t>& file) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) return std::nullopt;
    image::Image icon{image::PixelKind::Rgba8, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                      std::vector<std::uint8_t>(pixels, pixels + std::size_t(width) * height * 4)};
    stbi_image_free(pixels);
    // Either side over the limit scales the picture to fit, keeping its aspect ratio.
    if (icon.width > icon_limit || icon.height > icon_limit) {
        const double scale = std::min(double(icon_limit) / icon.width, double(icon_limit) / icon.height);
        const auto w = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(icon.width * scale)));
        const auto h = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(icon.height * scale)));
        std::vector<std::uint8_t> scaled(std::size_t(w) * h * 4);
        const int ok = stbir_resize_uint8_generic(icon.bytes.data(), static_cast<int>(icon.width),
                                                  static_cast<int>(icon.height), 0, scaled.data(), static_cast<int>(w),
                                                  static_cast<int>(h), 0, 4, 3, 0, STBIR_EDGE_CLAMP,
                                                  STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
        if (ok == 0) return std::nullopt;
        icon = image::Image{image::PixelKind::Rgba8, w, h, std::move(scaled)};
    }
    return icon;
}

std::optional<image::Image> load_window_icon(const RunOptions& options) {
    std::string name = "designs/logo/logo.png";
    if (auto project = find_project_file(options)) {
        std::string beside = (std::filesystem::path(*project).parent_path() / "icon.png").string();
        std::replace(beside.begin(), beside.end(), '\\', '/');
        if (resources::exists(beside)) name = beside;
    }
    auto bytes = resources::read_file(name);
    if (!bytes) return std::nullopt;
    return decode_window_icon(*bytes);
}

}  // namespace tavik
