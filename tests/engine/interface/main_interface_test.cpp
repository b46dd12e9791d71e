#include "interface/main_interface.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "engine/helper/scratch_folder.hpp"
#include "helper/console_log.hpp"
#include "interface/app_dummy.hpp"
#include "interface/app_factory.hpp"
#include "rendering/gpu/debug_output.hpp"
#include "resources/resources.hpp"

namespace tavik {
namespace {

// Records every hook call by name.
class Recorder : public GameHooks {
public:
    explicit Recorder(std::vector<std::string>& calls, bool allow_close = true)
        : allow_close_(allow_close), calls_(calls) {}
    void start(Engine&) override { calls_.push_back("start"); }
    void update(Engine&) override { calls_.push_back("update"); }
    void ui(Engine&, GuiArea&) override { calls_.push_back("ui"); }
    void resized(Engine&) override { calls_.push_back("resized"); }
    void stop(Engine&) override { calls_.push_back("stop"); }
    void scene_loaded(Engine&, std::uint32_t id) override { calls_.push_back("loaded " + std::to_string(id)); }
    void scene_unloaded(Engine&, std::uint32_t id) override { calls_.push_back("unloaded " + std::to_string(id)); }
    bool should_run_frame() override {
        calls_.push_back("should_run_frame");
        return false;
    }
    bool can_close(Engine&) override {
        calls_.push_back("can_close");
        return allow_close_;
    }
    bool allow_close_;

private:
    std::vector<std::string>& calls_;
};

bool logged(const std::string& text) {
    for (const LogRecord& r : console_log::snapshot())
        if (r.message.find(text) != std::string::npos) return true;
    return false;
}

// The engine started on a 64x64 window, driven by hand instead of by the loop.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        start_folder = std::filesystem::current_path();
        auto made = EventLoop::create();
        ASSERT_TRUE(made.ok()) << made.error().to_string();
        loop = std::move(made).value();
        RunOptions options;
        options.arguments = {"tavik_tests"};
        options.window_width = 64;
        options.window_height = 64;
        adjust(options);
        app = MainInterface::start(options);
    }
    virtual void adjust(RunOptions&) {}
    void TearDown() override {
        app.reset();
        EXPECT_EQ(gpu::debug_output::error_count(), 0u) << "the driver reported errors";
        loop.reset();
        std::filesystem::current_path(start_folder);  // some tests work in a scratch folder
    }

    void key(SDL_Keycode code, bool pressed) {
        SDL_Event event{};
        event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = app->window().id();
        event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = code;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        app->window_event(*loop, app->window().id(), event);
        app->events_done();
    }

    std::filesystem::path start_folder;
    std::unique_ptr<EventLoop> loop;
    std::unique_ptr<MainInterface> app;
};

TEST_F(Shell, HooksRunInTheirOrderAndACloseCanBeVetoed) {
    std::vector<std::string> calls;
    auto recorder = std::make_unique<Recorder>(calls, false);
    Recorder* hooks = recorder.get();
    app->set_builtin_app(std::move(recorder));

    // A worker's job runs in the frame step, after the update hooks.
    const ExecutionQueue queue = app->state().read()->execution_queue;
    std::thread worker([&] { queue.post([&](State&) { calls.push_back("job"); }); });
    worker.join();
    app->frame_step();
    app->frame_step();
    EXPECT_EQ(calls, (std::vector<std::string>{"ui", "update", "job", "ui", "update"}));
    EXPECT_EQ(app->frame_stats().frame_number, 2u);

    calls.clear();
    app->resize(PhysicalSize{48, 32}, std::nullopt);
    EXPECT_EQ(app->gpu().config().width, 48u);
    EXPECT_EQ(app->gui().screen_size, (PhysicalSize{48, 32}));
    // Minimised: the built-in object decides whether frames run, and says no.
    app->resize(PhysicalSize{0, 0}, std::nullopt);
    EXPECT_TRUE(app->minimized());
    EXPECT_EQ(app->gpu().config().width, 1u);
    EXPECT_TRUE(logged("resize 0x0 (minimized: true)"));
    app->frame_step();
    EXPECT_EQ(calls, (std::vector<std::string>{"resized", "resized", "should_run_frame"}));
    EXPECT_EQ(app->frame_stats().frame_number, 2u);

    calls.clear();
    EXPECT_FALSE(app->close_requested(*loop));
    EXPECT_FALSE(loop->exiting());
    hooks->allow_close_ = true;
    EXPECT_TRUE(app->close_requested(*loop));
    EXPECT_TRUE(loop->exiting());
    EXPECT_EQ(calls, (std::vector<std::string>{"can_close", "can_close", "stop"}));
    // The built-in object stays in its holder until the engine goes.
    EXPECT_NE(app->builtin_app(), nullptr);
}

// The repository carries the demo's content, so a first start logs no error.
TEST_F(Shell, TheDemoAppFindsItsSoundsAndPicture) {
    const auto* demo = dynamic_cast<const DemoApp*>(app->builtin_app());
    ASSERT_NE(demo, nullptr);
    EXPECT_TRUE(demo->bump);
    EXPECT_TRUE(demo->hit);
    EXPECT_FALSE(logged("can not load the"));
    EXPECT_TRUE(resources::exists("textures/environment/footprint_court.jpg"));
}

TEST_F(Shell, AQuitRequestEndsTheLoopAfterTheFrame) {
    std::vector<std::string> calls;
    app->set_builtin_app(std::make_unique<Recorder>(calls, false));
    app->engine().request_quit();
    app->redraw(*loop);
    EXPECT_TRUE(loop->exiting());
    // No veto is asked: the request comes from the program itself.
    EXPECT_EQ(calls, (std::vector<std::string>{"ui", "update", "stop"}));
}

// The game object lives while the run mode is 3: made, started and told about the
// loaded scenes in the first such frame, stopped and dropped when the mode leaves 3.
TEST_F(Shell, TheGameObjectFollowsTheRunModeAndHearsOfLoadedScenes) {
    // The factory stays registered for the rest of the program: what it records
    // into outlives this test, for the shells of later tests that call it.
    static std::vector<std::string> calls;
    static int made;
    calls.clear();
    made = 0;
    ASSERT_TRUE(register_app_factory([]() -> std::unique_ptr<GameHooks> {
        ++made;
        return std::make_unique<Recorder>(calls);
    }));
    app->set_builtin_app(nullptr);  // with a factory the built-in holder stays empty
    std::uint32_t main_scene = 0;
    {
        auto s = app->state().write();
        main_scene = s->scenes.front()->id;
        // Loaded but internal: a new game object does not hear of it.
        s->add_scene("internal scene").tags["__internal_engine"] = TagData{};
    }
    const std::string main_loaded = "loaded " + std::to_string(main_scene);

    app->frame_step();
    EXPECT_EQ(calls, (std::vector<std::string>{"start", main_loaded, "update"}));
    app->frame_step();
    calls.clear();

    app->state().write()->run_mode = 1;
    app->frame_step();
    app->frame_step();
    EXPECT_EQ(calls, (std::vector<std::string>{"ui", "stop"}));
    EXPECT_EQ(app->game_app(), nullptr);

    calls.clear();
    app->state().write()->run_mode = 3;
    app->frame_step();
    EXPECT_EQ(made, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", main_loaded, "update"}));

    // A scene whose load finished: default content first, then the announcement.
    calls.clear();
    std::uint32_t arrived = 0;
    {
        auto s = app->state().write();
        arrived = s->add_scene("arrived").id;
        s->loaded_scene_ids.push_back(arrived);
    }
    app->frame_step();
    EXPECT_EQ(calls, (std::vector<std::string>{"ui", "loaded " + std::to_string(arrived), "update"}));
    {
        auto s = app->state().read();
        const Scene* scene = nullptr;
        for (const auto& sc : s->scenes)
            if (sc->id == arrived) scene = sc.get();
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->cameras.size(), 1u);
        EXPECT_EQ(scene->cameras.front().name, "Cam");
        EXPECT_EQ(scene->cameras.front().data.culling_mask, 0xFFFFFu);
        ASSERT_EQ(scene->lights.size(), 2u);
    }

    // Run mode 0: no update hooks, while jobs still run.
    calls.clear();
    app->state().write()->run_mode = 0;
    app->state().read()->execution_queue.post([&](State&) { calls.push_back("job"); });
    app->frame_step();
    EXPECT_EQ(calls, (std::vector<std::string>{"ui", "stop", "job"}));
}

TEST_F(Shell, TheWindowTitleFollowsTheProject) {
    app->frame_step();
    EXPECT_EQ(app->window().title(), "Untitled v0.0.1");
    {
        auto s = app->state().write();
        s->project.name = "Track";
        s->project.version = "1.2";
    }
    app->frame_step();
    EXPECT_EQ(app->window().title(), "Track v1.2");
    app->state().write()->project.version = "   ";
    app->frame_step();
    EXPECT_EQ(app->window().title(), "Track");
    EXPECT_EQ(app->engine_title(), "Tavik v0.0.1");
}

TEST_F(Shell, EscapeFreesThePointerAndAClickCapturesItAgain) {
    app->frame_step();
    EXPECT_FALSE(app->pointer_free());
    EXPECT_TRUE(app->cursor_locked());

    key(SDLK_ESCAPE, true);
    app->frame_step();
    key(SDLK_ESCAPE, false);
    EXPECT_TRUE(app->pointer_free());
    EXPECT_FALSE(app->cursor_locked());

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.windowID = app->window().id();
    click.button.button = SDL_BUTTON_LEFT;
    click.button.state = SDL_PRESSED;
    app->window_event(*loop, app->window().id(), click);
    app->frame_step();
    EXPECT_FALSE(app->pointer_free());
    EXPECT_TRUE(app->cursor_locked());

    // A hook that stops allowing the capture frees the captured pointer; allowed again, it holds it.
    app->engine().allow_cursor_capture(false);
    app->frame_step();
    EXPECT_TRUE(app->pointer_free());
    EXPECT_FALSE(app->cursor_locked());
    app->engine().allow_cursor_capture(true);
    app->frame_step();
    EXPECT_FALSE(app->pointer_free());

    // A project's "Never" never captures; a hook's forced capture with the lock
    // switched off counts as captured and never locks.
    app->state().write()->settings.mouse_capture = MouseCaptureMode::Never;
    app->frame_step();
    EXPECT_TRUE(app->pointer_free());
    EXPECT_FALSE(app->cursor_locked());
    app->state().write()->settings.mouse_capture = MouseCaptureMode::Always;
    app->engine().force_cursor_capture(true);
    app->engine().set_cursor_lock_enabled(false);
    app->frame_step();
    EXPECT_FALSE(app->pointer_free());
    EXPECT_FALSE(app->cursor_locked());
}

// A hook sees the frame's input through its Engine and asks the shell for a
// screenshot and the end; both are carried out after that frame step.
class RequestingHooks : public GameHooks {
public:
    void update(Engine& engine) override {
        space_pressed = engine.input()->keyboard.key(input::Key::Space).pressed;
        if (!space_pressed) return;
        engine.request_screenshot();
        engine.request_exit();
    }
    bool space_pressed = false;
};

TEST_F(Shell, AHookReadsTheInputAndItsRequestsAreCarriedOut) {
    const auto folder = testing_support::scratch_folder("main_interface_requests");
    std::filesystem::current_path(folder);
    auto made = std::make_unique<RequestingHooks>();
    RequestingHooks* hooks = made.get();
    app->set_builtin_app(std::move(made));

    app->redraw(*loop);
    EXPECT_FALSE(hooks->space_pressed);
    EXPECT_FALSE(loop->exiting());

    key(SDLK_SPACE, true);
    app->redraw(*loop);
    EXPECT_TRUE(hooks->space_pressed);
    EXPECT_TRUE(loop->exiting());
    EXPECT_FALSE(app->engine().screenshot_requested());
    EXPECT_TRUE(std::filesystem::is_regular_file("data/screenshot.png"));
}

TEST_F(Shell, TheScreenshotKeyWritesBothFilesAndAMissingFolderIsMade) {
    const auto folder = testing_support::scratch_folder("main_interface_test");
    std::filesystem::current_path(folder);

    key(SDLK_F12, true);
    app->frame_step();
    key(SDLK_F12, false);
    EXPECT_FALSE(app->engine().screenshot_requested());
    EXPECT_TRUE(std::filesystem::is_regular_file("data/screenshot.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file("data/screenshot.webp"));
    EXPECT_TRUE(logged("screenshot: data/screenshot.png"));

    // "data" as a file: both failures are logged and the frame goes on.
    std::filesystem::remove_all("data");
    std::ofstream("data") << "not a folder";
    key(SDLK_F12, true);
    app->frame_step();
    key(SDLK_F12, false);
    EXPECT_FALSE(app->engine().screenshot_requested());
    EXPECT_TRUE(logged("screenshot: can not create the data folder: "));
    EXPECT_TRUE(logged("screenshot: can not save data/screenshot.png: "));
    EXPECT_TRUE(logged("screenshot: can not save data/screenshot.webp: "));
    EXPECT_EQ(app->frame_stats().frame_number, 2u);
}

// Draws a small panel every run, so the GUI pass paints something.
class PanelHooks : public GameHooks {
public:
    void ui(Engine&, GuiArea&) override {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(32, 16));
        ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::End();
    }
};

// The demo's scene drawn with shadows and SSAO under a GUI panel: the frame
// statistics get the GPU time of every stage the device times.
TEST_F(Shell, TheFrameStatisticsShowTheGpuTimeOfEveryStage) {
    app->set_builtin_app(std::make_unique<PanelHooks>());
    const std::array stages{TimerKind::Shadow, TimerKind::DepthPrePass, TimerKind::Ssao, TimerKind::Color,
                            TimerKind::OcclusionCulling, TimerKind::Gui};
    const auto time_of = [&](TimerKind kind) {
        return app->frame_stats().gpu_pass_times[static_cast<std::size_t>(kind)];
    };
    const auto all_shown = [&] {
        return std::all_of(stages.begin(), stages.end(), [&](TimerKind kind) { return time_of(kind).has_value(); });
    };
    for (int frame = 0; frame < 300 && !all_shown(); ++frame) app->frame_step();
    if (!app->gpu().device().limits().timestamps) GTEST_SKIP() << "no timestamp queries";
    for (TimerKind kind : stages) EXPECT_TRUE(time_of(kind)) << "stage " << static_cast<int>(kind);
    EXPECT_TRUE(app->frame_stats().gpu_time_valid);
}

// Edit mode's key holds the hook objects' updates, and in edit mode the
// debugging keys switch the renderer's aids in the state; the frame that sees
// a dump key writes the pictures into "data/". Outside edit mode those keys
// are the game's.
TEST_F(Shell, EditModeHoldsTheHooksAndItsKeysSwitchTheDebugAidsAndDumpTheDepth) {
    const auto folder = testing_support::scratch_folder("main_interface_debug_keys");
    std::filesystem::current_path(folder);
    std::vector<std::string> calls;
    app->set_builtin_app(std::make_unique<Recorder>(calls));
    const auto tap = [&](SDL_Keycode code) {
        key(code, true);
        app->frame_step();
        key(code, false);
        app->frame_step();
    };
    const auto debug = [&] { return app->state().read()->settings.rendering.debug; };
    const auto updates = [&] { return std::count(calls.begin(), calls.end(), "update"); };

    tap(SDLK_F1);
    EXPECT_FALSE(debug().display) << "not in edit mode";
    EXPECT_EQ(updates(), 2);
    tap(SDLK_F9);
    EXPECT_TRUE(app->state().read()->edit_mode);
    EXPECT_EQ(updates(), 2) << "no update runs in edit mode";
    EXPECT_TRUE(app->pointer_free()) << "the cursor is free to pick with";

    tap(SDLK_F1);
    EXPECT_TRUE(debug().display && debug().node_boxes && debug().light_gizmos && !debug().physics_volumes);
    tap(SDLK_F1);
    EXPECT_TRUE(debug().display && debug().physics_volumes && !debug().all_lights);
    tap(SDLK_F1);
    EXPECT_TRUE(debug().display && debug().node_boxes && debug().physics_volumes && debug().all_lights);
    EXPECT_TRUE(logged("debug volumes: node boxes, every light and camera gizmo (the engine's own too), physics "
                       "colliders"));
    tap(SDLK_F1);
    EXPECT_FALSE(debug().display || debug().node_boxes || debug().physics_volumes || debug().all_lights);

    using Mode = PolygonModeSetting;
    for (const Mode mode : {Mode::Line, Mode::Point, Mode::Fill}) {
        tap(SDLK_F2);
        EXPECT_EQ(debug().polygon_mode, mode);
    }

    tap(SDLK_F3);
    for (const char* file : {"data/depth_pass.png", "data/depth_pass_gray.png", "data/depth_buffer.png",
                             "data/depth_buffer_gray.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    EXPECT_FALSE(debug().dumps_requested()) << "served and cleared";
    // The demo's camera culls: its hierarchical depth is written level by level.
    tap(SDLK_F5);
    std::uint32_t scene_id = 0, camera_id = 0;
    {
        auto s = app->state().read();
        scene_id = s->scenes.front()->id;
        camera_id = s->scenes.front()->cameras.front().id;
    }
    for (const char* level : {"mip0", "mip1"})
        for (const char* kind : {".png", "_gray.png"}) {
            const std::string file = fmt::format("data/hzb_scene{}_cam{}_{}{}", scene_id, camera_id, level, kind);
            EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
        }
    EXPECT_TRUE(logged("polygon mode: line"));

    tap(SDLK_F9);
    EXPECT_FALSE(app->state().read()->edit_mode);
    EXPECT_EQ(updates(), 4) << "the hooks go on from the frame that leaves it";
}

// The engine started with --edit-mode: the game's hooks run their first frame,
// then edit mode holds them as the key does, so the game has started under it.
class EditModeShell : public Shell {
protected:
    void adjust(RunOptions& options) override { options.edit_mode = true; }
};

TEST_F(EditModeShell, TheHooksRunTheirFirstFrameThenEditModeHoldsThem) {
    std::vector<std::string> calls;
    app->set_builtin_app(std::make_unique<Recorder>(calls));
    EXPECT_FALSE(app->state().read()->edit_mode) << "not before the game has run";
    for (int frame = 0; frame < 3; ++frame) app->frame_step();
    EXPECT_TRUE(app->state().read()->edit_mode);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "update"), 1);
    EXPECT_TRUE(logged("edit mode: on"));
}

// The engine started with `--project` naming a project of one scene, written by the test.
class ProjectShell : public Shell {
protected:
    void adjust(RunOptions& options) override {
        folder = testing_support::scratch_folder();
        testing_support::write_file(folder / "scenes/main.scene", R"({"name": "main", "objects": [
            {"name": "crate", "options": {}, "position": [1, 2, 3], "rotation": [0, 0, 0], "scale": [1, 1, 1]}]})");
        testing_support::write_file(folder / "game.project", R"({"format": {"generator": "t", "version": "1"},
            "project": {"name": "Quil", "version": "2", "author": "", "description": "", "license": "", "url": "", "build": 1},
            "settings": {"rendering": {"msaa": 1}, "window": {"fullscreen": true}, "audio": {"volume": 0.5},
                         "input": {"mouse_capture": "Never"}},
            "scenes": [{"path": "scenes/main.scene", "active": true}]})");
        options.project = (folder / "game.project").string();
    }

    // Frames until a scene-loaded hook was heard; the scene is read on a worker thread.
    bool run_until_loaded(const std::vector<std::string>& calls) {
        for (int frame = 0; frame < 200; ++frame) {
            app->frame_step();
            for (const std::string& call : calls)
                if (call.starts_with("loaded ")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::filesystem::path folder;
};

TEST_F(ProjectShell, TheProjectOnTheCommandLineLoadsItsSceneAtStart) {
    std::vector<std::string> calls;
    app->set_builtin_app(std::make_unique<Recorder>(calls));
    ASSERT_TRUE(run_until_loaded(calls)) << "no scene was loaded";

    auto s = app->state().write();
    ASSERT_EQ(s->scenes.size(), 1u);  // the project's scenes replace the start scene
    const Scene& scene = *s->scenes.front();
    EXPECT_EQ(scene.name, "main");
    EXPECT_TRUE(scene.active);
    EXPECT_EQ(scene.load_state, Scene::Loaded);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "loaded " + std::to_string(scene.id)), calls.end());
    const auto crate = std::find_if(scene.nodes.begin(), scene.nodes.end(),
                                    [](const NodeItem& n) { return n.read()->name == "crate"; });
    EXPECT_NE(crate, scene.nodes.end()) << "the scene's object did not become a node";
    EXPECT_EQ(app->window().title(), "Quil v2");
    // The project's one sample per pixel reached the GPU.
    EXPECT_EQ(app->gpu().msaa_samples(), 1u);
}

// The window, sound and input settings of the project are in force from its
// opening and reach the window, the audio output and the cursor in the first frame.
TEST_F(ProjectShell, TheProjectsWindowSoundAndInputSettingsReachTheShell) {
    EXPECT_FALSE(app->window().fullscreen());
    app->frame_step();
    EXPECT_TRUE(app->window().fullscreen());
    EXPECT_TRUE(app->pointer_free());
    EXPECT_FALSE(app->cursor_locked());
    {
        auto s = app->state().read();
        EXPECT_FALSE(s->settings.fullscreen_changed);
        EXPECT_FALSE(s->settings.volume_changed);
        auto output = s->frame_context.audio_output.read();
        EXPECT_EQ(output->master_volume, 0.5f);
        EXPECT_FALSE(output->volume_changed);  // applied by the frame's sound updates
    }

    // A hook's request goes back to a window, and the setting in force follows it.
    app->engine().request_fullscreen(false);
    app->frame_step();
    EXPECT_FALSE(app->window().fullscreen());
    EXPECT_FALSE(app->state().read()->settings.fullscreen);
}

TEST_F(Shell, AMissingProjectFileIsLoggedAndTheDefaultSceneRuns) {
    app.reset();
    RunOptions options;
    options.arguments = {"tavik_tests", "nowhere/missing.project"};
    options.window_width = 64;
    options.window_height = 64;
    app = MainInterface::start(options);
    EXPECT_TRUE(logged("failed to load project: "));
    for (int frame = 0; frame < 3; ++frame) app->frame_step();
    EXPECT_EQ(app->frame_stats().frame_number, 3u);
    auto s = app->state().read();
    ASSERT_EQ(s->scenes.size(), 1u);
    EXPECT_EQ(s->scenes.front()->name, "main scene");
    EXPECT_NE(s->scene_loader, nullptr);
}

// A run driven by an input script keeps its scripted keys through the window
// system's focus changes and keys: the script alone is the run's input.
class ScriptedShell : public Shell {
protected:
    void adjust(RunOptions& options) override {
        const auto folder = testing_support::scratch_folder("scripted_shell");
        testing_support::write_file(folder / "hold.input", "1 key W down\n");
        options.fixed_dt = 1.0 / 60.0;
        options.input_script = folder / "hold.input";
    }
    bool w_held() const { return app->state().read()->frame_context.input.keyboard.key(input::Key::W).is_held(); }
};

TEST_F(ScriptedShell, FocusChangesAndWindowKeysLeaveTheScriptedKeysAsTheyAre) {
    for (int frame = 0; frame < 3; ++frame) app->frame_step();
    ASSERT_TRUE(w_held());
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = app->window().id();
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    app->window_event(*loop, app->window().id(), focus);
    key(SDLK_w, false);
    key(SDLK_s, true);
    app->frame_step();
    EXPECT_TRUE(w_held()) << "the focus change or the window's key released the scripted W";
    EXPECT_FALSE(app->state().read()->frame_context.input.keyboard.key(input::Key::S).is_held());
}

}  // namespace
}  // namespace tavik
