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

#include "app/collision_sounds.hpp"
#include "app/frame.hpp"
#include "app/level_setup.hpp"
#include "app/pause.hpp"
#include "app/records.hpp"
#include "app/screen.hpp"
#include "app/screens.hpp"
#include "app/video_settings.hpp"
#include "cars/car_details.hpp"
#include "cars/car_roster.hpp"
#include "cars/car_sounds.hpp"
#include "cars/hover_step.hpp"
#include "cars/level_cars.hpp"
#include "cup/cup.hpp"
#include "cup/podium.hpp"
#include "cup/results.hpp"
#include "hud/hud.hpp"
#include "interface/game_hooks.hpp"
#include "level/level_contents.hpp"
#include "menu/race_menu.hpp"
#include "objects/ambient.hpp"
#include "objects/animated.hpp"
#include "objects/car_lights.hpp"
#include "objects/conveyors.hpp"
#include "objects/emitters.hpp"
#include "objects/lasers.hpp"
#include "objects/music.hpp"
#include "objects/object_sounds.hpp"
#include "objects/particles/particles.hpp"
#include "objects/piano.hpp"
#include "objects/texture_animation.hpp"
#include "objects/throwers.hpp"
#include "objects/weather.hpp"
#include "race/pad.hpp"
#include "race/session.hpp"
#include "save/save_data.hpp"
#include "setup/setup_run.hpp"
#include "weapons/race_weapons.hpp"
#include "weapons/shots.hpp"
#include "weapons/target_markers.hpp"
#include "weapons/weapons.hpp"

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
    // The name and car of each spawned opponent.
    std::vector<std::pair<std::string, tavik::NodeItem>> opponents;
    // The race scene's pickups and practice stars the race start hid.
    std::vector<tavik::NodeItem> pickup_nodes;
    std::vector<Star> practice_stars;
    // The nodes the free run's star collection hid.
    std::vector<tavik::NodeItem> hidden_nodes;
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
    // The value of `frame` when the last level set-up ran.
    std::uint64_t race_frame = 0;

    // Every local device's controls of this frame.
    pad::Pads pads;
    // When each car last sounded a hit.
    CollisionSounds collision_sounds;

    // What the cars' frame steps keep between frames.
    cars::HoverThrottles hover_throttles;
    cars::CarDetails car_details;
    // The car scene driven one car at a time; at most one, from the first scene that makes one.
    std::optional<cars::CarRoster> car_roster;
    // The car sounds, and the car heard as the player's own (stereo); none while no single car is.
    cars::CarSounds car_sounds;
    tavik::NodeItem own_car;
    // The sounds of the levels' moving props and their wandering objects.
    objects::ObjectSounds object_sounds;

    // The music of the active level (or the podium's track), and the level
    // objects of every loaded scene.
    std::optional<objects::Music> music;
    objects::Ambient ambient;
    objects::Animated animated{object_sounds};
    objects::Lasers lasers;
    objects::TexAnim tex_anim;
    objects::Conveyors conveyors;
    std::vector<objects::Piano> pianos;  // at most one per scene
    objects::Throwers throwers;
    objects::CarLights car_lights;
    objects::Weather weather;
    // The level objects' particles and what feeds them.
    particles::Particles particles;
    emitters::Emitters emitters;

    // The first-run setup, from the boot scene's load until it hands over to the front end.
    std::unique_ptr<setup::SetupRun> setup_run;
    // The race's weapon slots and pickups (a race with pickups only), the
    // shots of the race scene, and the shots the weapons asked for this frame.
    std::optional<weapons::Weapons> weapons;
    std::optional<weapons::Shots> shots;
    std::vector<weapons::FireRequest> fire_requests;
    // The players' lock-on markers of this frame, for the HUD.
    std::vector<weapons::TargetMarker> target_markers;

private:
    // Every kind of level contents, in the order the three hooks walk them
    // (app/level_contents.cpp).
    std::array<LevelContents*, 16> level_contents();

    // The level contents kept in the fields above, seen through their kind.
    objects::LevelMusic level_music_{music};
    objects::LevelPianos level_pianos_{pianos};
    cars::LevelCars level_cars_{car_roster};
    weapons::RaceWeapons race_weapons_{weapons, shots, race};

    Frame frame_steps_;
};

// A new App with every field at its initial value.
std::unique_ptr<tavik::GameHooks> make_app();

}  // namespace tavik_quil::app
