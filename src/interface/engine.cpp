// The engine face: its making, the input guard, the frame clock, the project
// and the video settings. Scenes, spawns, sound and the GUI have files of their own.
#include "interface/engine.hpp"

#include <algorithm>
#include <cmath>

#include "helper/console_log.hpp"
#include "interface/frame_stats.hpp"
#include "rendering/gpu_state.hpp"
#include "rendering/gui.hpp"
#include "state/state.hpp"

namespace tavik {

namespace {
constexpr std::string_view log_target = "tavik::interface::engine";
}

InputAccess::InputAccess(WriteGuard<State> state)
    : state_(std::move(state)), input_(&state_->frame_context.input) {}

Engine::Engine(Shared<State> state) : state_(std::move(state)) {}

Engine::Engine(Shared<State> state, EngineShell shell)
    : state_(std::move(state)), shell_(shell), gui_textures_(std::make_unique<GuiTextures>(shell.gpu.device())) {}

Engine::~Engine() = default;

InputAccess Engine::input() const { return InputAccess(state_.write()); }

float Engine::frame_factor() const { return shell_ ? shell_->frame_stats.frame_factor : 1.0f; }

std::uint32_t Engine::frames_per_second() const { return shell_ ? shell_->frame_stats.fps : 0; }

std::optional<std::string> Engine::project_path() const { return state_.read()->project_path; }

ProjectData Engine::project_info() const { return state_.read()->project; }

void Engine::set_game_paused(bool paused) { state_.write()->paused_by_app = paused; }

bool Engine::paused() const {
    auto s = state_.read();
    return s->paused || s->paused_by_app;
}

void Engine::request_video(const VideoRequest& request) {
    auto s = state_.write();
    RenderingInForce& rendering = s->settings.rendering;
    Rendering wanted = rendering.values;
    wanted.msaa = request.msaa;
    wanted.shadow = request.shadows;
    wanted.shadow_map_resolution = request.shadow_map_size;
    wanted.ssao = request.ssao;
    // The same path a project's file takes: held to the GPU's limits, each change marked for the frame step.
    rendering.apply(wanted, s->settings.gpu_limits);
    // A scale that is not a number draws at the full size.
    rendering.render_scale = std::isfinite(request.render_scale) ? std::clamp(request.render_scale, 0.25f, 1.0f) : 1.0f;
}

VideoRequest Engine::video_in_force() const {
    auto s = state_.read();
    const Rendering& values = s->settings.rendering.values;
    return {values.msaa, values.shadow, values.shadow_map_resolution, values.ssao, s->settings.rendering.render_scale};
}

std::uint32_t Engine::max_msaa_samples() const { return shell_ ? std::max(shell_->gpu_info.max_msaa_samples, 1u) : 1; }
// The shell puts its adapter's kind among the GPU limits before the project opens.
bool Engine::software_renderer() const { return state_.read()->settings.gpu_limits.software; }

DistanceFog Engine::fog() const {
    auto s = state_.read();
    const Rendering& values = s->settings.rendering.values;
    return {values.fog, values.fog_color, values.fog_density, values.fog_start, values.fog_end};
}

bool Engine::set_fog(const DistanceFog& fog) {
    const float numbers[] = {fog.color.r, fog.color.g, fog.color.b, fog.density, fog.start, fog.end};
    for (const float number : numbers) {
        if (!std::isfinite(number)) {
            log_warning(log_target, "fog: a value that is not a number - the fog stays as it is");
            return false;
        }
    }
    auto s = state_.write();
    Rendering& values = s->settings.rendering.values;
    values.fog = fog.on;
    values.fog_color = fog.color;
    values.fog_density = fog.density;
    values.fog_start = fog.start;
    values.fog_end = fog.end;
    return true;
}

Result<TextureItem> Engine::load_texture_file(const std::string& path, std::optional<std::string> extension) {
    auto s = state_.write();
    const std::uint32_t limit = s->settings.rendering.texture_size_limit(s->settings.gpu_limits);
    return s->load_texture_file(path, std::move(extension), limit);
}

}  // namespace tavik
