#pragma once
// Engine: what the shell lends every GameHooks operation, and the one face
// through which game code reaches the engine: its scenes, model spawns,
// sounds and music, GUI textures, frame clock, project and video settings,
// and a handful of requests the shell carries out in its frame step. The rest
// of the shell (windows, GPU, event routing) stays out of its reach.
//
// Every call runs on the main thread and locks the engine state for its own
// work only, except scene() and input(), whose guards hold the state locked
// while they live: release one before calling the engine again.
//
// An engine made without a shell (headless) serves the state alone: it has no
// GUI textures, its screen is empty and its frame factor stays 1.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "helper/image.hpp"
#include "helper/result.hpp"
#include "helper/shared.hpp"
#include "input/input_state.hpp"
#include "interface/model_spawn.hpp"
#include "interface/music.hpp"
#include "rendering/gui_texture.hpp"
#include "state/project/project_data.hpp"
#include "state/resources/sound_source.hpp"
#include "state/resources/texture.hpp"
#include "state/scene/scene.hpp"
#include "rendering/overlay/overlay_list.hpp"

namespace tavik {

struct State;
class GuiState;
class GpuState;
struct GpuInfo;
struct FrameStats;
class MainInterface;

// The state's input, write-locked with the state while this lives.
class InputAccess {
public:
    explicit InputAccess(WriteGuard<State> state);
    input::InputState& operator*() const { return *input_; }
    input::InputState* operator->() const { return input_; }

private:
    WriteGuard<State> state_;
    input::InputState* input_;
};

// One scene, with the whole state write-locked while this lives.
class SceneAccess {
public:
    SceneAccess(WriteGuard<State> state, Scene& scene) : state_(std::move(state)), scene_(&scene) {}
    Scene& operator*() const { return *scene_; }
    Scene* operator->() const { return scene_; }

private:
    WriteGuard<State> state_;
    Scene* scene_;
};

struct SceneInfo {
    std::uint32_t id = 0;
    std::string name;
    std::optional<std::string> file_path;  // the scene file it loads from; none for a scene made at run time
    Scene::LoadState load_state = Scene::Loaded;
    bool active = false;
};

struct SoundPlay {
    float volume = 1.0f;
    float speed = 1.0f;
};

// The audio output's master, music and effects volumes.
struct MixerVolumes {
    float master = 1.0f;
    float music = 1.0f;
    float effects = 1.0f;
};

// The distance fog of every scene drawn: past `start` metres the picture
// takes `density` of the fog colour a metre, all of it from `end` when that
// lies beyond the start.
struct DistanceFog {
    bool on = false;
    glm::vec3 color{0.0f};  // linear
    float density = 0.0f;
    float start = 0.0f;
    float end = 0.0f;

    bool operator==(const DistanceFog&) const = default;
};

struct VideoRequest {
    std::uint32_t msaa = 1;  // samples per pixel, held to what the GPU allows
    bool shadows = true;
    std::uint32_t shadow_map_size = 2048;
    bool ssao = true;  // screen-space ambient occlusion
    // The scenes' share of the frame's width and height, from a quarter to all
    // of it; the overlay and GUI are drawn at the full size over them.
    float render_scale = 1.0f;

    bool operator==(const VideoRequest&) const = default;
};

// The parts of a shell with a main window that the engine reaches.
struct EngineShell {
    GuiState& gui;
    GpuState& gpu;
    const GpuInfo& gpu_info;
    const FrameStats& frame_stats;
};

class Engine {
public:
    explicit Engine(Shared<State> state);
    Engine(Shared<State> state, EngineShell shell);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine state; the shell holds no lock of it while a hook runs.
    const Shared<State>& state() const { return state_; }
    // Locks the state: release it before locking the state again.
    InputAccess input() const;

    // --- Scenes (engine_scenes.cpp).

    std::optional<SceneAccess> scene(std::uint32_t id) const;
    // Every scene of the list, in list order, internal ones too.
    std::vector<SceneInfo> scenes() const;
    // The first scene of that name that is not internal, loaded or not; ASCII case is ignored.
    std::optional<SceneInfo> find_scene(std::string_view name) const;
    // The share of the scene's load done, 0 to 1, while it loads; none otherwise.
    std::optional<float> load_progress(std::uint32_t scene_id) const;
    void set_active_scene(std::uint32_t id);
    // False when the scene is unknown, has no file or no loader is installed.
    bool load_scene(std::uint32_t id);
    // A loaded, inactive scene with a file; false (logged) otherwise.
    bool unload_scene(std::uint32_t id);
    // A new, empty, loaded scene; answers its id.
    std::uint32_t add_scene(std::string name);
    // Takes the scene out, whatever its state; the hooks hear of it through scene_unloaded.
    bool remove_scene(std::uint32_t id);
    // Links scene files to the open project, as its own entries are: each path
    // (as the project's entries resolve, e.g. "project/a.scene") that is no
    // scene's file yet gets a scene named after the file, not loaded (load it
    // with load_scene); those whose file is not there are logged in one
    // warning. Answers the ids of the scenes added.
    std::vector<std::uint32_t> link_scene_files(const std::vector<std::string>& paths);

    // --- Model spawns (engine_spawn.cpp).

    // Errors: "<path>: <loader error>", "scene gone", "no root node", or the parent's.
    Result<NodeItem> spawn_model(const ModelSpawn& spawn);
    SpawnHandle spawn_model_async(ModelSpawn spawn, SpawnDone done);
    // Spawns whose file is still being read.
    std::size_t running_spawns() const;
    // Blocks until every spawn not cancelled has its file read (a run that
    // must repeat frame for frame calls it before finish_spawns).
    void wait_for_spawns() const;
    // The frame step's part: places the spawns whose file is read and runs their `done`.
    void finish_spawns();

    // --- Sound (engine_sound.cpp).

    // The stored source of that name (or of that other name); an empty handle when none is.
    SoundSourceItem find_sound(const std::string& name) const;
    // A sound file's bytes into the store; equal bytes give the stored source.
    SoundSourceItem add_sound_file(std::vector<std::uint8_t> bytes, const std::string& name, const std::string& path);
    void play_sound(const SoundSourceItem& source, SoundPlay play);
    void play_sound_at(const SoundSourceItem& source, glm::vec3 position, SoundPlay play, float distance_scale);
    // Without an audio device, or for a source that does not decode, the handle is finished at once (logged).
    MusicHandle play_music(const SoundSourceItem& source, MusicPlay play);
    // The frame step's part: the playing music follows the output's volumes.
    void follow_music_volumes();
    // All 1 without an audio output.
    MixerVolumes mixer_volumes() const;
    // Stores all three when any differs from the output's (a NaN always does); every sound follows.
    void set_mixer_volumes(const MixerVolumes& volumes);

    // --- GUI (engine_gui.cpp).

    // A named RGBA picture for the GUI and the overlay, uploaded premultiplied.
    Result<GuiTexture> register_gui_texture(const std::string& name, const image::Image& rgba,
                                            GuiTextureOptions options = {});
    // The frame's size in pixels: the space the overlay's shapes are placed in.
    glm::vec2 screen_size() const;

    // --- Frame, project and video (engine.cpp).

    // The last frame's length in seconds times 60.
    float frame_factor() const;
    std::uint32_t frames_per_second() const;
    std::optional<std::string> project_path() const;
    ProjectData project_info() const;
    // The game's own pause, beside the engine's.
    void set_game_paused(bool paused);
    // Either pause is set.
    bool paused() const;
    void request_video(const VideoRequest& request);
    // The MSAA, shadow, SSAO and render scale settings in force, as a request would set them.
    VideoRequest video_in_force() const;
    std::uint32_t max_msaa_samples() const;
    // The adapter is a CPU rasteriser (llvmpipe and the like).
    bool software_renderer() const;
    // The fog in force (the project file's until a game sets its own).
    DistanceFog fog() const;
    // A fog with a value that is not a finite number is refused (logged): false.
    bool set_fog(const DistanceFog& fog);
    // A picture file of the resources into the texture store, within the texture size in force.
    Result<TextureItem> load_texture_file(const std::string& path, std::optional<std::string> extension);

    // --- Requests the shell carries out.

    // Ends the event loop after this frame step, as a close request would
    // (screenshot of the run options, hook objects stopped) without asking for a veto.
    void request_exit() { exit_requested_ = true; }
    // The same, for a program that is quitting rather than closing its window.
    void request_quit() { quit_requested_ = true; }
    // Borderless fullscreen on the window's monitor, or a window again.
    void request_fullscreen(bool fullscreen) { fullscreen_request_ = fullscreen; }
    // A screenshot of this frame, written to the default paths at the end of the step.
    void request_screenshot() { screenshot_requested_ = true; }
    // While forced, the pointer counts as captured whatever the mouse capture mode says.
    void force_cursor_capture(bool force) { force_cursor_capture_ = force; }
    // Off, the cursor is never hidden or held: it stays visible and free.
    void set_cursor_lock_enabled(bool enabled) { cursor_lock_enabled_ = enabled; }
    // Not allowed, a click no longer captures the pointer (as the mouse capture mode "never");
    // a forced capture still holds. Allowed, the project's mouse capture mode is in force.
    void allow_cursor_capture(bool allowed) { cursor_capture_allowed_ = allowed; }
    bool cursor_capture_forced() const { return force_cursor_capture_; }
    bool cursor_capture_allowed() const { return cursor_capture_allowed_; }

    // The 2D overlay of this frame: the hooks fill it, the shell draws it over the
    // scene and beneath the GUI windows; the next frame step starts it empty.
    overlay::OverlayList& overlay() { return overlay_; }
    // The run's --seed: random generators start from it instead of the clock.
    std::optional<std::uint32_t> seed() const { return seed_; }
    // Whether the run advances every frame by a fixed time step (--fixed-dt):
    // it must repeat frame for frame, so work of other threads that a frame
    // depends on is waited for.
    bool repeats_frames() const { return repeats_frames_; }

    bool exit_requested() const { return exit_requested_; }
    bool quit_requested() const { return quit_requested_; }
    bool screenshot_requested() const { return screenshot_requested_; }

private:
    // The shell takes the requests over and clears those it carried out.
    friend class MainInterface;

    Shared<State> state_;
    std::optional<EngineShell> shell_;
    std::unique_ptr<GuiTextures> gui_textures_;
    std::vector<std::shared_ptr<spawn_detail::Pending>> spawns_;
    std::vector<std::weak_ptr<music_detail::Playback>> music_;
    bool said_no_music_output_ = false;  // music without a sound device is said once a run
    bool exit_requested_ = false;
    bool quit_requested_ = false;
    std::optional<bool> fullscreen_request_;
    bool screenshot_requested_ = false;
    bool force_cursor_capture_ = false;
    bool cursor_lock_enabled_ = true;
    bool cursor_capture_allowed_ = true;
    overlay::OverlayList overlay_;
    std::optional<std::uint32_t> seed_;
    bool repeats_frames_ = false;
};

}  // namespace tavik
