/*
 * Brings the engine up, feeds it the window system's events and shuts it down. The start builds
 * window, audio, state, GPU, renderer, GUI and Engine, each from those before it, then opens the
 * start project and starts the built-in hook object. From then on window and device events are
 * translated into the shared input state, while each redraw runs a frame step and either asks for
 * the next one or ends the loop. Write access to the state is kept to short scopes that end before
 * a hook object is called. The free functions at the end find the project file and the window
 * icon.
 */
#include "interface/main_interface.hpp"

#include <SDL.h>
#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "helper/console_log.hpp"
#include "interface/app_dummy.hpp"
#include "interface/app_factory.hpp"
#include "interface/start_failure.hpp"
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

// Text events count too, so the GUI's answer to the text that follows a key press also updates
// last_key_consumed_.
bool is_keyboard_event(Uint32 type) {
    return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT || type == SDL_TEXTEDITING;
}

}  // namespace

// The order matters: SDL applies GL attributes when a window is created, so they are set first,
// and the GPU state needs the finished window. A missing audio device or gamepad facility is
// survived, while a missing window or GPU goes to fail_start.
std::unique_ptr<MainInterface> MainInterface::start(const RunOptions& options) {
    gpu::GlContext::set_window_attributes();
    WindowAttributes attributes;
    attributes.title = "Tavik";
    attributes.logical_width = options.window_width;
    attributes.logical_height = options.window_height;
    auto window = Window::create(attributes);
    if (!window) fail_start("window: can not create the main window: " + window.error().to_string(), options);
    if (auto icon = load_window_icon(options)) (*window)->set_icon(*icon);

    std::unique_ptr<MainInterface> app(new MainInterface());
    app->options_ = options;
    app->window_ = *window;
    // The audio output the sound players mix into; without a device it has no mixer.
    auto audio_output = AudioOutputHandle::make();
    if (auto device = AudioDevice::open()) {
        audio_output.write()->output = (*device)->mixer();
        app->audio_device_ = std::move(device).value();
    } else {
        log_error(log_target, "audio device not found");
        log_debug(log_target, "{}", device.error().to_string());
    }
    app->state_ = Shared<State>::make(audio_output);
    app->state_.write()->sound_playback = make_sound_component_playback();
    // Until a project is opened the state's rendering settings are the defaults.
    const Rendering requested = app->state_.read()->settings.rendering.values;
    auto gpu = GpuState::create(app->window_, requested.present_mode, app->gpu_info_);
    if (!gpu) fail_start(gpu.error().to_string(), options);
    app->gpu_ = std::move(gpu).value();
    // The adapter's limit is known only once the GPU state exists, so the sample count is settled
    // here and set before the renderer is built on that state.
    const std::uint32_t samples = supported_sample_count(requested.msaa, app->gpu_info_.max_msaa_samples);
    log_info(log_target, "msaa: {}x (adapter max {}x)", samples, app->gpu_info_.max_msaa_samples);
    app->gpu_->set_msaa_samples(samples);
    app->renderer_ = std::make_unique<Renderer>(*app->gpu_);
    app->overlay_pass_ = std::make_unique<overlay::OverlayPass>(app->gpu_->device());
    app->gui_ = GuiState::create(*app->gpu_, app->window_);
    // The Engine is lent the GUI, the GPU state and the frame statistics instead of owning them,
    // so it is made after them and the destructor drops it before them.
    app->engine_ = std::make_unique<Engine>(
        app->state_, EngineShell{*app->gui_, *app->gpu_, app->gpu_info_, app->frame_stats_});
    app->engine_->seed_ = options.seed;
    app->engine_->repeats_frames_ = options.fixed_dt.has_value();
    // Without a gamepad facility the engine runs without gamepads, silently.
    if (auto pads = input::sdl::SdlGamepadFacility::start()) app->gamepads_ = std::move(pads).value();
    {
        // The braces end this write access before finish_start below asks for its own.
        auto s = app->state_.write();
        const std::uint32_t main_scene = s->add_scene("main scene").id;
        s->set_active_scene(main_scene);
    }
    app->start_scripted_run();
    app->finish_start();
    return app;
}

// The resets are spelled out because members would otherwise go in reverse order of declaration:
// gui_, declared first, would then outlive gpu_, and window_ would be released before the GPU
// state made from it.
MainInterface::~MainInterface() {
    // Hook objects and the GUI go before the GPU state they use.
    game_app_.reset();
    builtin_app_.reset();
    engine_.reset();
    gui_.reset();
    overlay_pass_.reset();
    renderer_.reset();
    gpu_.reset();
}

// The project is opened before the built-in object starts, so its start hook already finds the
// project's state. The game's object is not made here: it depends on the run mode, and a
// registered factory merely keeps the demo from being installed.
void MainInterface::finish_start() {
    if (gamepads_) input::gamepad::sync_gamepads(state_.write()->frame_context.input, *gamepads_);
    edit_mode_pending_ = options_.edit_mode;
    open_start_project();
    if (!registered_app_factory()) {
        builtin_app_ = std::make_unique<DemoApp>();
    }
    if (builtin_app_) builtin_app_->start(*engine_);
}

void MainInterface::open_start_project() {
    auto loader = std::make_unique<ProjectLoader>();
    // The loader stays at its address when the unique_ptr is moved into the state below, so this
    // reference remains good for opening the project.
    ProjectLoader& project = *loader;
    auto s = state_.write();
    // A project's rendering settings are taken over within what this GPU allows.
    GpuLimits& limits = s->settings.gpu_limits;
    limits.max_samples = std::max(gpu_info_.max_msaa_samples, 1u);
    limits.software = gpu_info_.software;
    // The smaller side bounds both: limits of 16384 by 8192 give 8192. A reported 0 leaves the
    // limit at its earlier value.
    const std::uint32_t texture_side = std::min(gpu_info_.max_texture_width, gpu_info_.max_texture_height);
    if (texture_side > 0) limits.max_texture_dimension_2d = texture_side;
    s->scene_loader = std::move(loader);
    const std::optional<std::string> path = find_project_file(options_);
    if (!path) return;
    // A full path from the command line is trusted: its folder becomes a resource folder
    // so the project and the scenes beside it can be read.
    const std::filesystem::path file(*path);
    if (file.is_absolute()) resources::add_folder(file.parent_path().string());
    // A project that can not be opened is logged by the loader; the default scene stays.
    if (!project.open_project(*s, *path, on_project_opened))
        log_warning(log_target, "interface: going on without the project '{}'", *path);
}

// Events of other windows go to the GUI's shared part and end there. For the main window, size,
// display and close events are handled here and return; the rest continue to the GUI and the input
// state.
void MainInterface::window_event(EventLoop& loop, std::uint32_t window_id, const SDL_Event& event) {
    // SDL_QUIT arrives as a close request of window 0: it is the main window's.
    if (window_id != 0 && window_id != window_->id()) {
        gui_->shared()->route_window_event(window_id, event);
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                resize(window_->inner_size(), std::nullopt);
                return;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                // Minimising and restoring need no flag of their own, because resize works out
                // minimized_ from the size. The empty scale leaves the GUI's pixels per point
                // alone.
                resize(window_->inner_size(), std::nullopt);
                return;
            case SDL_WINDOWEVENT_CLOSE:
                close_requested(loop);
                return;
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                resize(window_->inner_size(), window_->scale_factor());
                return;
            default:
                // Other window events, such as focus changes, leave the switch and go on to the
                // GUI and the translator like any input.
                break;
        }
    }
    // A consumed event is still translated and forwarded with the flag, so the translator sees the
    // whole sequence and the forwarder decides what consumption means. With the GUI inactive,
    // nothing is consumed.
    const bool consumed = gui_active_ && gui_->on_event(event);
    // A key press may be held back until its text arrives; events_done then forwards it with the
    // answer remembered here.
    if (is_keyboard_event(event.type)) last_key_consumed_ = consumed;
    forward_input(event_translator_.translate(event, geometry_of(*window_)), consumed);
}

void MainInterface::device_event(const SDL_Event& event) {
    if (gamepads_) gamepads_->offer(event);
}

void MainInterface::events_done() { forward_input(event_translator_.finish(), last_key_consumed_); }

void MainInterface::forward_input(const input::sdl::Translation& translation, bool gui_consumed) {
    // A scripted run takes its input from the script alone: the window system's
    // keys and focus changes (which release every key) would make it unrepeatable.
    if (input_script_) return;
    const PhysicalSize size = window_->inner_size();
    const input::WindowMetrics metrics{size.width, size.height, static_cast<float>(window_->scale_factor()),
                                       window_->id()};
    // Returning early spares a write access to the state when the event meant nothing as input.
    if (translation.events.empty() && !translation.raw_motion) return;
    auto s = state_.write();
    input::InputState& input = s->frame_context.input;
    for (const input::WindowEvent& e : translation.events)
        input_forwarder_.forward_window_event(input, e, metrics, gui_consumed);
    // Raw motion goes in after the window events and carries no consumed flag, so the GUI's claim
    // on an event does not reach it here.
    if (translation.raw_motion) input_forwarder_.device_event(input, *translation.raw_motion, window_->id());
}

void MainInterface::redraw(EventLoop& loop) {
    frame_step();
    // An exit asked for through the Engine is final: can_close is not consulted, unlike in
    // close_requested. The screenshot comes before stop_apps, while the hook objects are still
    // running.
    if (engine_->exit_requested() || engine_->quit_requested()) {
        if (options_.screenshot) take_screenshot({*options_.screenshot});
        loop.exit();
        stop_apps();
        return;
    }
    // The test is "at least", not "equal", so a veto only delays the end: with --frames 100 and a
    // refusal at frame 100, the request is made again after the next redraw.
    const bool last_frame = options_.frames && frame_stats_.frame_number >= *options_.frames;
    if (last_frame) {
        // An automated run ends as a close request would.
        if (close_requested(loop)) return;
    }
    loop.request_redraw(window_->id());
    center_cursor();
    // The icon is read and decoded anew on each call, hence the check that some window is waiting
    // for it.
    if (!gui_->shared()->pending_windows.empty()) gui_->shared()->create_pending_windows(load_window_icon(options_));
}

void MainInterface::resize(std::optional<PhysicalSize> size, std::optional<double> scale_factor) {
    PhysicalSize s = size.value_or(window_->inner_size());
    // Taken from the real size, before the clamp below: 0x0 counts as minimised and goes on as
    // 1x1, while 0x600 does not and becomes 1x600. The clamp keeps zero sides away from the
    // surface and the cameras' aspect ratios.
    minimized_ = s.width == 0 && s.height == 0;
    log_info(log_target, "resize {}x{} (minimized: {})", s.width, s.height, minimized_);
    s.width = std::max(s.width, 1u);
    s.height = std::max(s.height, 1u);
    gpu_->resize(s.width, s.height);
    gui_->screen_size = s;
    if (scale_factor) gui_->pixels_per_point = static_cast<float>(*scale_factor);
    // Observers run when the surface and the GUI have the new size but the cameras do not yet; the
    // hook objects further down see all of them updated.
    after_resize_.notify_direct(*this);
    {
        auto st = state_.write();
        // The scenes' size-dependent render targets follow here once the renderer has them.
        for (auto& scene : st->scenes) {
            for (Camera& camera : scene->cameras)
                camera.set_viewport_and_resolution(camera.data.viewport, s.width, s.height);
        }
        // Held keys are let go on a resize, except in a scripted run, where only the script may
        // change them.
        if (!input_script_) st->frame_context.input.release_all();
    }
    if (builtin_app_) builtin_app_->resized(*engine_);
    if (game_app_) game_app_->resized(*engine_);
}

// Both objects are asked before anything is stopped, so a veto leaves the engine running
// untouched. The game may agree and the built-in object still refuse, so can_close must not tear
// anything down.
bool MainInterface::close_requested(EventLoop& loop) {
    if (game_app_ && !game_app_->can_close(*engine_)) return false;
    if (builtin_app_ && !builtin_app_->can_close(*engine_)) return false;
    if (options_.screenshot) take_screenshot({*options_.screenshot});
    loop.exit();
    stop_apps();
    return true;
}

void MainInterface::stop_apps() {
    // Moving the object into a local makes game_app() null while its stop runs and destroys it
    // right after. The built-in object is stopped but lives on until the destructor.
    if (auto app = std::move(game_app_)) app->stop(*engine_);
    if (builtin_app_) builtin_app_->stop(*engine_);
    on_exit_.notify_direct(*this);
}

void MainInterface::center_cursor() {
    if (!cursor_locked_) return;
    const PhysicalSize size = window_->inner_size();
    // Half pixels round away from zero: a window of 1281 by 720 puts the cursor at 641, 360.
    window_->warp_cursor(static_cast<std::int32_t>(std::lround(size.width / 2.0)),
                        static_cast<std::int32_t>(std::lround(size.height / 2.0)));
}

void MainInterface::apply_cursor_lock(bool lock) {
    // The window is touched only when the wish changes. As the flag is set before grabbing, a
    // failed grab is logged once and not retried until the lock has been released.
    if (lock == cursor_locked_) return;
    cursor_locked_ = lock;
    window_->set_cursor_visible(!lock);
    if (!lock) {
        // Either way of holding the cursor may be in force, so both are undone.
        window_->set_cursor_grab(false);
        window_->set_relative_mouse(false);
        return;
    }
    // Confined to the window, else held in place; the lock counts as applied either way.
    if (!window_->set_cursor_grab(true) && !window_->set_relative_mouse(true))
        log_error(log_target, "Failed to grab position: {}", SDL_GetError());
}

// Only the default path is checked for existence. A path from the command line is returned as
// given, so opening it can still fail.
std::optional<std::string> find_project_file(const RunOptions& options) {
    if (options.project) return options.project;
    for (const std::string& argument : options.arguments)
        if (argument.size() >= 8 && argument.ends_with(".project")) return argument;
    if (resources::exists("project/app.project")) return std::string("project/app.project");
    return std::nullopt;
}

// The picture is expanded to four channels whatever the file holds, then copied so that the
// library's buffer can be freed at once. Undecodable data or a failed resize yields no icon.
std::optional<image::Image> decode_window_icon(const std::vector<std::uint8_t>& file) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) return std::nullopt;
    image::Image icon{image::PixelKind::Rgba8, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                      std::vector<std::uint8_t>(pixels, pixels + std::size_t(width) * height * 4)};
    stbi_image_free(pixels);
    // Either side over the limit scales the picture to fit, keeping its aspect ratio.
    if (icon.width > icon_limit || icon.height > icon_limit) {
        // The tighter side decides: 1024x512 gives min(0.25, 0.5) = 0.25 and so 256x128. A 1024x1
        // strip would round to a height of 0, which the lower bound of 1 prevents.
        const double scale = std::min(double(icon_limit) / icon.width, double(icon_limit) / icon.height);
        const auto w = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(icon.width * scale)));
        const auto h = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(icon.height * scale)));
        // In the resize call the strides of 0 mean tightly packed rows, and channel 3 is named as
        // alpha so that transparent pixels do not bleed their colour into the edges.
        std::vector<std::uint8_t> scaled(std::size_t(w) * h * 4);
        // Box, not triangle: the library's triangle kernel aborts on many downscale ratios.
        const int ok = stbir_resize_uint8_generic(icon.bytes.data(), static_cast<int>(icon.width),
                                                  static_cast<int>(icon.height), 0, scaled.data(), static_cast<int>(w),
                                                  static_cast<int>(h), 0, 4, 3, 0, STBIR_EDGE_CLAMP,
                                                  STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr);
        if (ok == 0) return std::nullopt;
        icon = image::Image{image::PixelKind::Rgba8, w, h, std::move(scaled)};
    }
    return icon;
}

std::optional<image::Image> load_window_icon(const RunOptions& options) {
    std::string name = "designs/logo/logo.png";
    if (auto project = find_project_file(options)) {
        // For "games/demo/app.project" this looks for "games/demo/icon.png". Backslashes become
        // slashes before the lookup, and if nothing is there the engine's own logo stays chosen.
        std::string beside = (std::filesystem::path(*project).parent_path() / "icon.png").string();
        std::replace(beside.begin(), beside.end(), '\\', '/');
        if (resources::exists(beside)) name = beside;
    }
    auto bytes = resources::read_file(name);
    if (!bytes) return std::nullopt;
    return decode_window_icon(*bytes);
}

}  // namespace tavik
