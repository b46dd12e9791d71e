#pragma once
// App: the game's whole state behind the engine's game hooks. The engine makes
// it through the registered factory in the first frame step of the game's run
// mode and drops it after stop(). It keeps scene and node ids and node handles
// only; everything of a scene goes when that scene is unloaded.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/frame.hpp"
#include "app/level_setup.hpp"
#include "app/level_state.hpp"
#include "app/pause.hpp"
#include "app/records.hpp"
#include "app/screen.hpp"
#include "app/screens.hpp"
#include "app/video_settings.hpp"
#include "cup/cup.hpp"
#include "cup/podium.hpp"
#include "cup/results.hpp"
#include "hud/hud.hpp"
#include "interface/game_hooks.hpp"
#include "level/level_contents.hpp"
#include "menu/race_menu.hpp"
#include "race/pad.hpp"
#include "race/session.hpp"
#include "save/save_data.hpp"
#include "setup/setup_run.hpp"
#include "weapons/race_weapons.hpp"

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

    // What is up; changed through change_screen only (app/screen.cpp).
    Screen screen = Screen::None;
    // The application name the per-user storage keeps the save under: the open
    // project's name, trimmed, or "Tavik-Quil"; set by the first scene_loaded.
    std::string app_name;
    // The player's save, read by the first scene_loaded.
    save::SaveData save;
    // The menus and what they asked for; present once the front-end scene is up.
    std::optional<Frontend> frontend;
    // The podium after a championship, shown instead of the menus until it is over.
    std::optional<podium::Podium> podium;
    // The running race, battle or practice run.
    std::optional<RaceSession> race;
    // The HUD of that race, made with it.
    std::optional<hud::Hud> hud;
    // What the last level set-up opened.
    std::optional<LevelRun> level_run;
    // The level scenes the game loaded for races and free runs.
    std::vector<std::uint32_t> level_scenes;
    // The running championship, and its results screens: opened with a championship
    // started from the menus, closed at its end.
    std::optional<cup::Cup> cup;
    std::optional<cup::CupScreen> cup_results;
    // The local players' laps and finishes as the records last saw them.
    RecordsSeen records_seen;
    // The in-race menu while it is open, over a race or a level run.
    std::optional<menu::RaceMenu> race_menu;
    // The sounds the pause holds; none while nothing is paused.
    std::optional<std::vector<PausedSound>> paused_sounds;
    // The display settings asked of the engine, and the engine's own from before.
    VideoSettingsState video_settings;

    // Update calls so far; the frame raises it before anything else.
    std::uint64_t frame = 0;

    // Every local device's controls of this frame.
    pad::Pads pads;
    // The level objects, their particles and the level's sounds and cars' records.
    LevelState level;

    // The first-run setup, from the boot scene's load until it hands over to the front end.
    std::unique_ptr<setup::SetupRun> setup_run;
    // The race's weapon slots, pickups and shots and what their steps hand
    // each other; level contents, dropped when the race is left.
    weapons::RaceWeapons race_weapons{race};

private:
    // Every kind of level contents, in the order the three hooks walk them
    // (app/level_contents.cpp).
    std::array<LevelContents*, 16> level_contents();

    Frame frame_steps_;
};

// A new App with every field at its initial value.
std::unique_ptr<tavik::GameHooks> make_app();

}  // namespace tavik_quil::app
