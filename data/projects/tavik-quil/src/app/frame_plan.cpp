// The game's frame, step by step, in the order it runs. Each step names its
// part of the frame and what it does while the game is paused: it runs on
// (Runs), runs with a time step of 0 (Frozen), or waits (SkippedWhenPaused).
// A step reads what the steps above it left this frame: the controls come
// before everything that reads them, the race step before what shows the race
// (the battle's sparks, the weapons, the sounds, the HUD), and the HUD last,
// with the championship's results drawn over it.
#include "app/frame_plan.hpp"

#include "app/app.hpp"
#include "app/championship_frame.hpp"
#include "app/collision_sounds_step.hpp"
#include "app/frame_cars.hpp"
#include "app/frame_dinky.hpp"
#include "app/frame_hud.hpp"
#include "app/frame_level_objects.hpp"
#include "app/frame_particles.hpp"
#include "app/frame_podium.hpp"
#include "app/frame_race_start.hpp"
#include "app/frame_records.hpp"
#include "app/frame_setup.hpp"
#include "app/frame_sounds.hpp"
#include "app/frame_weather.hpp"
#include "app/frontend_audio.hpp"
#include "app/frontend_frame.hpp"
#include "app/game_focus.hpp"
#include "app/level_run_frame.hpp"
#include "app/pause.hpp"
#include "app/race_menu_frame.hpp"
#include "app/video_settings.hpp"
#include "objects/ambient.hpp"
#include "objects/lasers.hpp"
#include "objects/music.hpp"
#include "race/battle_arc.hpp"
#include "race/battle_frame.hpp"
#include "race/race_step_frame.hpp"
#include "weapons/weapons_frame.hpp"

namespace tavik_quil::app {

Frame frame_plan() {
    using Slot = FrameSlot;
    using Rule = PauseRule;
    const FrameStep plan[] = {
        // Whatever screen is shown.
        {Slot::CollisionSounds, Rule::Runs, "sounds: collisions", collision_sounds_step},
        {Slot::Music, Rule::Runs, "level music", objects::music_step},
        {Slot::Controls, Rule::Runs, "race: controls", race::read_controls_step},
        {Slot::VideoSettings, Rule::Runs, "video: settings", video_settings_step},
        {Slot::GameFocus, Rule::Runs, "game focus: the pointer",
         [](App& app, FrameContext& frame) { game_focus_step(app.screen, app.race_menu.has_value(), frame); }},
        {Slot::FirstRunSetup, Rule::Runs, "setup: first-run setup", first_run_setup_step},

        // The front end: the menus, a level run from them and the podium over
        // them. Each serves its own screen; a step that changes the screen
        // spends the frame's keys, so the next screen reads none of them.
        {Slot::FrontEnd, Rule::Runs, "audio: the menus' volumes",
         [](App& app, FrameContext& frame) { frontend_audio_step(app.frontend, frame); }},
        {Slot::FrontEnd, Rule::Runs, "level run: menu", level_run_step},
        {Slot::FrontEnd, Rule::Runs, "menu: the front end", front_end_step},
        {Slot::FrontEnd, Rule::Runs, "menu: the front end's clockwork toy car",
         [](App& app, FrameContext& frame) { clockwork_car_step(app.frontend, app.screen, frame); }},
        {Slot::FrontEnd, Rule::Frozen, "podium: the podium over the menus", podium_step},

        // The race's start and its menus; the in-race menu sets and clears the pause.
        {Slot::RaceStart, Rule::Runs, "race: start", race_start_step},
        {Slot::RaceMenu, Rule::Runs, "battle: arc", battle::battle_arc_step},
        {Slot::RaceMenu, Rule::Runs, "cup: the race's result", cup::race_result_step},
        {Slot::RaceMenu, Rule::Runs, "race menu: open and serve", race_menu_step},
        {Slot::RaceMenuClose, Rule::Runs, "race menu: close",
         [](App& app, FrameContext& frame) {
             race_menu_close_step(app.race_menu, app.race.has_value(), app.level_run, app.screen, frame);
         }},
        {Slot::CupResults, Rule::Runs, "cup: the results screens' input", cup::results_input_step},
        {Slot::Records, Rule::Runs, "records: laps and finishes", records_step},

        // The race itself stands still while paused. The shots hold still but
        // the cars keep their modifiers.
        {Slot::RaceStep, Rule::SkippedWhenPaused, "race: step", race::race_step},
        {Slot::Throwers, Rule::SkippedWhenPaused, "throwers", throwers_step},
        {Slot::BattleFrame, Rule::SkippedWhenPaused, "battle: sounds, notice and sparks", battle::battle_frame_step},
        {Slot::Weapons, Rule::SkippedWhenPaused, "weapons: slots and pickups", weapons::weapons_step},
        {Slot::Shots, Rule::Frozen, "weapons: shots", weapons::shots_step},
        {Slot::SoundPause, Rule::Runs, "sounds: pause",
         [](App& app, FrameContext& frame) { sound_pause_step(app.paused_sounds, frame); }},

        // The cars: the suspension models follow the wheels at any time; the
        // car sounds hear the own car chosen above.
        {Slot::OwnCar, Rule::Runs, "cars: own car", own_car_step},
        {Slot::CarBodies, Rule::Frozen, "cars: hover bodies", hover_bodies_step},
        {Slot::SuspensionModels, Rule::Runs, "cars: suspension models", suspension_models_step},
        {Slot::CarDetails, Rule::Frozen, "cars: spinners and aerials", car_details_step},
        {Slot::CarSounds, Rule::Frozen, "cars: sounds", car_sounds_step},
        {Slot::PracticeStars, Rule::SkippedWhenPaused, "records: stars", stars_step},

        // The level's objects; the ambient sounds and the props' sounds keep
        // their own clocks through a pause.
        {Slot::Ambient, Rule::Runs, "ambient sounds", objects::ambient_step},
        {Slot::ObjectSounds, Rule::Runs, "objects: sounds", object_sounds_step},
        {Slot::Laser, Rule::SkippedWhenPaused, "laser alarms", objects::laser_alarms_step},
        {Slot::TexAnim, Rule::SkippedWhenPaused, "texture animation", texture_animation_step},
        {Slot::Pianos, Rule::SkippedWhenPaused, "pianos", pianos_step},
        {Slot::Emitters, Rule::Frozen, "emitters", emitters_step},
        {Slot::Particles, Rule::Frozen, "particles", particles_step},
        {Slot::Weather, Rule::Frozen, "weather", weather_step},
        {Slot::CarLights, Rule::Frozen, "car lights", car_lights_step},
        {Slot::Showroom, Rule::SkippedWhenPaused, "cars: roster stepping", car_roster_step},

        // Drawn last, over the race; the HUD's clock stands still while paused.
        {Slot::Hud, Rule::Frozen, "hud", hud_step},
        {Slot::Hud, Rule::Frozen, "hud: the championship's results",
         [](App& app, FrameContext& frame) { cup::draw_results_step(app.screen, app.cup, app.cup_results, frame); }},
    };
    Frame frame;
    for (const FrameStep& step : plan) frame.add(step);
    return frame;
}

}  // namespace tavik_quil::app
