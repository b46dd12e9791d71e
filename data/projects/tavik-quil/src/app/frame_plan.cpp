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
#include "app/save_notice.hpp"
#include "app/video_settings.hpp"
#include "objects/ambient.hpp"
#include "objects/battle_frame.hpp"
#include "objects/lasers.hpp"
#include "objects/music.hpp"
#include "race/battle_arc.hpp"
#include "race/pad.hpp"
#include "race/race_step_frame.hpp"
#include "weapons/weapons_frame.hpp"

namespace tavik_quil::app {

namespace {

// The level the game stands on, for the steps that work on its records; none without one.
LevelVisit* visit_of(App& app) { return app.screens.visit ? &*app.screens.visit : nullptr; }

}  // namespace

Frame frame_plan() {
    using Slot = FrameSlot;
    using Rule = PauseRule;
    const FrameStep plan[] = {
        // Whatever screen is shown.
        {Slot::CollisionSounds, Rule::Runs, "sounds: collisions",
         [](App& app, FrameContext& frame) {
             collision_sounds_step(app.level.collision_sounds, app.frame, app.screens.race(), frame);
         }},
        {Slot::Music, Rule::Runs, "level music",
         [](App& app, FrameContext& frame) { objects::music_step(app.level.music, frame.engine); }},
        // Letter keys drive the race's keys only in game: a race, or a level run from the menus.
        {Slot::Controls, Rule::Runs, "race: controls",
         [](App& app, FrameContext& frame) {
             pad::read_controls(app.pads, *frame.engine.input(), in_game(app.screens.current));
         }},
        {Slot::VideoSettings, Rule::Runs, "video: settings",
         [](App& app, FrameContext& frame) {
             video_settings_step(app.video_settings, app.screens.frontend, app.screens.current,
                                 save_keeper(app.flow()), frame);
         }},
        {Slot::GameFocus, Rule::Runs, "game focus: the pointer",
         [](App& app, FrameContext& frame) {
             game_focus_step(app.screens.current, app.screens.race_menu().has_value(), frame);
         }},
        {Slot::FirstRunSetup, Rule::Runs, "setup: first-run setup",
         [](App& app, FrameContext& frame) { first_run_setup_step(app.flow(), frame); }},

        // The front end: the menus, a level run from them and the podium over
        // them. Each serves its own screen; a step that changes the screen
        // spends the frame's keys, so the next screen reads none of them.
        {Slot::FrontEnd, Rule::Runs, "audio: the menus' volumes",
         [](App& app, FrameContext& frame) { frontend_audio_step(app.screens.frontend, frame); }},
        {Slot::FrontEnd, Rule::Runs, "level run: menu",
         [](App& app, FrameContext& frame) { level_run_step(app.flow(), frame); }},
        {Slot::FrontEnd, Rule::Runs, "menu: the front end",
         [](App& app, FrameContext& frame) { front_end_step(app.flow(), frame); }},
        {Slot::FrontEnd, Rule::Runs, "menu: the front end's clockwork toy car",
         [](App& app, FrameContext& frame) { clockwork_car_step(app.screens.frontend, app.screens.current, frame); }},
        {Slot::FrontEnd, Rule::Frozen, "podium: the podium over the menus",
         [](App& app, FrameContext& frame) { podium_step(app.flow(), frame); }},

        // The race's start and its menus; the in-race menu sets and clears the pause.
        {Slot::RaceStart, Rule::Runs, "race: start",
         [](App& app, FrameContext& frame) { race_start_step(app.flow(), frame); }},
        {Slot::RaceMenu, Rule::Runs, "battle: arc",
         [](App& app, FrameContext& frame) {
             if (app.screens.visit) battle::battle_arc_step(app.screens.visit->race, frame.engine);
         }},
        {Slot::RaceMenu, Rule::Runs, "cup: the race's result",
         [](App& app, FrameContext& frame) { cup::race_result_step(app.flow(), frame); }},
        {Slot::RaceMenu, Rule::Runs, "race menu: open and serve",
         [](App& app, FrameContext& frame) { race_menu_step(app.flow(), frame); }},
        {Slot::RaceMenuClose, Rule::Runs, "race menu: close",
         [](App& app, FrameContext& frame) {
             if (LevelVisit* visit = visit_of(app)) {
                 race_menu_close_step(visit->race_menu, visit->race.has_value(), visit->run, app.screens.current,
                                      frame);
             }
         }},
        {Slot::CupResults, Rule::Runs, "cup: the results screens' input",
         [](App& app, FrameContext& frame) { cup::results_input_step(app.flow(), frame); }},
        {Slot::Records, Rule::Runs, "records: laps and finishes",
         [](App& app, FrameContext& frame) {
             if (LevelVisit* visit = visit_of(app))
                 records_step(app.records_seen, visit->race, visit->hud, save_keeper(app.flow()), frame);
         }},
        {Slot::Records, Rule::Runs, "save: what it has to tell the player",
         [](App& app, FrameContext&) {
             menu::Menu* menu = menu_shown(app.screens.current) ? &app.screens.frontend->menu : nullptr;
             std::optional<hud::Hud> no_hud;
             show_save_notice(app.save, menu, app.screens.visit ? app.screens.visit->hud : no_hud);
         }},

        // The race itself stands still while paused. The shots hold still but
        // the cars keep their modifiers.
        {Slot::RaceStep, Rule::SkippedWhenPaused, "race: step",
         [](App& app, FrameContext& frame) {
             if (LevelVisit* visit = visit_of(app)) race::race_step(visit->race, app.pads, frame.engine, frame.dt);
         }},
        {Slot::Throwers, Rule::SkippedWhenPaused, "throwers",
         [](App& app, FrameContext& frame) { throwers_step(app.level.throwers, app.level.car_sounds, frame); }},
        {Slot::BattleFrame, Rule::SkippedWhenPaused, "battle: sounds, notice and sparks",
         [](App& app, FrameContext& frame) {
             if (LevelVisit* visit = visit_of(app))
                 battle::battle_frame_step(visit->race, visit->hud, app.level.particles, frame.engine, frame.dt);
         }},
        {Slot::Weapons, Rule::SkippedWhenPaused, "weapons: slots and pickups",
         [](App& app, FrameContext& frame) {
             if (LevelVisit* visit = visit_of(app)) {
                 weapons::weapons_step(visit->weapons, visit->race, race_field_in(app.screens.current), app.pads,
                                       frame.engine, frame.dt);
             }
         }},
        {Slot::Shots, Rule::Frozen, "weapons: shots",
         [](App& app, FrameContext& frame) {
             if (LevelVisit* visit = visit_of(app)) {
                 weapons::shots_step(visit->weapons, visit->race, race_field_in(app.screens.current),
                                     app.level.particles, frame.engine, frame.dt);
             }
         }},
        {Slot::SoundPause, Rule::Runs, "sounds: pause",
         [](App& app, FrameContext& frame) { sound_pause_step(app.paused_sounds, frame); }},

        // The cars: the suspension models follow the wheels at any time; the
        // car sounds hear the own car chosen above.
        {Slot::OwnCar, Rule::Runs, "cars: own car",
         [](App& app, FrameContext&) { own_car_step(app.level.own_car, app.screens.race()); }},
        {Slot::CarBodies, Rule::Frozen, "cars: hover bodies",
         [](App& app, FrameContext& frame) { hover_bodies_step(app.level.hover_throttles, frame); }},
        {Slot::SuspensionModels, Rule::Runs, "cars: suspension models",
         [](App&, FrameContext& frame) { suspension_models_step(frame); }},
        {Slot::CarDetails, Rule::Frozen, "cars: spinners and aerials",
         [](App& app, FrameContext& frame) { car_details_step(app.level.car_details, frame); }},
        {Slot::CarSounds, Rule::Frozen, "cars: sounds",
         [](App& app, FrameContext& frame) { car_sounds_step(app.level.car_sounds, app.level.own_car, frame); }},
        {Slot::PracticeStars, Rule::SkippedWhenPaused, "records: stars",
         [](App& app, FrameContext& frame) {
             LevelVisit* visit = visit_of(app);
             if (!visit) return;
             LevelRun* menu_run = app.screens.frontend && visit->run ? &*visit->run : nullptr;
             stars_step(visit->race, menu_run, visit->hud, save_keeper(app.flow()), frame);
         }},

        // The level's objects; the ambient sounds and the props' sounds keep
        // their own clocks through a pause.
        {Slot::Ambient, Rule::Runs, "ambient sounds",
         [](App& app, FrameContext& frame) { objects::ambient_step(app.level.ambient, frame.engine); }},
        {Slot::ObjectSounds, Rule::Runs, "objects: sounds",
         [](App& app, FrameContext& frame) { object_sounds_step(app.level.object_sounds, frame); }},
        {Slot::Laser, Rule::SkippedWhenPaused, "laser alarms",
         [](App& app, FrameContext& frame) {
             objects::laser_alarms_step(app.level.lasers, app.level.particles, frame.engine, frame.dt);
         }},
        {Slot::TexAnim, Rule::SkippedWhenPaused, "texture animation",
         [](App& app, FrameContext& frame) { texture_animation_step(app.level.tex_anim, frame); }},
        {Slot::Pianos, Rule::SkippedWhenPaused, "pianos",
         [](App& app, FrameContext& frame) { pianos_step(app.level.pianos, frame); }},
        {Slot::Emitters, Rule::Frozen, "emitters",
         [](App& app, FrameContext& frame) { emitters_step(app.level.emitters, app.level.particles, frame); }},
        {Slot::Particles, Rule::Frozen, "particles",
         [](App& app, FrameContext& frame) { particles_step(app.level.particles, frame); }},
        {Slot::Weather, Rule::Frozen, "weather",
         [](App& app, FrameContext& frame) { weather_step(app.level.weather, app.level.particles, frame); }},
        {Slot::CarLights, Rule::Frozen, "car lights",
         [](App& app, FrameContext& frame) { car_lights_step(app.level.car_lights, frame); }},
        {Slot::Showroom, Rule::SkippedWhenPaused, "cars: roster stepping",
         [](App& app, FrameContext& frame) {
             car_roster_step(app.level.car_roster, app.pads.keyboard, menu_shown(app.screens.current), frame);
         }},

        // Drawn last, over the race; the HUD's clock stands still while paused.
        {Slot::Hud, Rule::Frozen, "hud",
         [](App& app, FrameContext& frame) {
             if (LevelVisit* visit = visit_of(app))
                 hud_step(visit->hud, visit->race, visit->weapons, app.level.weather, hud_shown(app.flow()), frame);
         }},
        {Slot::Hud, Rule::Frozen, "hud: the championship's results",
         [](App& app, FrameContext& frame) {
             cup::draw_results_step(app.screens.current, app.screens.cup, app.screens.cup_results, frame);
         }},
    };
    Frame frame;
    for (const FrameStep& step : plan) frame.add(step);
    return frame;
}

}  // namespace tavik_quil::app
