#pragma once
// App: the game behind the engine's game hooks: its screens, the contents of
// its levels, and what lasts the whole run (the save, the controls, the
// display settings). The engine makes
// it through the registered factory in the first frame step of the game's run
// mode and drops it after stop(). It keeps scene and node ids and node handles
// only; everything of a scene goes when that scene is unloaded.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/flow.hpp"
#include "app/frame.hpp"
#include "app/level_state.hpp"
#include "app/pause.hpp"
#include "app/records.hpp"
#include "app/video_settings.hpp"
#include "interface/game_hooks.hpp"
#include "level/level_contents.hpp"
#include "race/pad.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::app {

class App final : public tavik::GameHooks {
public:
    // The frame runs every step of the frame plan (app/frame_plan.cpp).
    App();
    // A frame of the caller's own steps (tests).
    explicit App(Frame frame);

    void start(tavik::Engine& engine) override;
    void update(tavik::Engine& engine) override;
    void stop(tavik::Engine& engine) override;
    void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) override;
    void scene_unloaded(tavik::Engine& engine, std::uint32_t scene_id) override;
    void ui(tavik::Engine& engine, tavik::GuiArea& root) override;

    // The screens and what each holds while it is up (app/flow.hpp).
    Screens screens;
    // The level objects, their particles and the level's sounds and cars' records.
    LevelState level;

    // The application name the per-user storage keeps the save under: the open
    // project's name, trimmed, or "Tavik-Quil"; set by the first scene_loaded.
    std::string app_name;
    // The player's save, read by the first scene_loaded.
    save::SaveData save;
    // Every local device's controls of this frame.
    pad::Pads pads;
    // The display settings asked of the engine, and the engine's own from before.
    VideoSettingsState video_settings;
    // The local players' laps and finishes as the records last saw them; they carry from race to race.
    RecordsSeen records_seen;
    // The sounds the pause holds; none while nothing is paused.
    std::optional<std::vector<PausedSound>> paused_sounds;
    // Update calls so far; the frame raises it before anything else.
    std::uint64_t frame = 0;

    // What a step that may change the screen works on.
    Flow flow() { return {screens, level, pads, save, app_name, frame}; }

private:
    // Every kind of level contents, in the order the three hooks walk them
    // (app/level_contents.cpp).
    std::array<LevelContents*, 15> level_contents();

    Frame frame_steps_;
};

// A new App with every field at its initial value.
std::unique_ptr<tavik::GameHooks> make_app();

}  // namespace tavik_quil::app
