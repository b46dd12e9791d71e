#pragma once
// The game's per-frame update: one fixed order of slots, each served by the
// steps registered for it. The frame knows no step by name; every part of the
// game that works each frame registers its step once, for its slot, with the
// rule it follows while the game is paused:
//
//   const bool registered = app::register_frame_step(
//       {app::FrameSlot::CarBodies, app::PauseRule::Frozen, "cars: bodies", update_bodies_step});
//
// Steps that share a slot run in the order of their names.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

class App;

// The slots in the order the frame serves them, with the pause rule their
// steps take where the game has one.
enum class FrameSlot : std::uint8_t {
    CollisionSounds,
    Music,
    Controls,
    VideoSettings,
    GameFocus,
    FirstRunSetup,
    FrontEnd,
    RaceStart,      // the field of a race whose scene is loaded
    RaceMenu,       // the battle arc, the championship start, the in-race menu
    RaceMenuClose,  // no race: the in-race menu closes
    CupResults,
    Records,        // records and notices of the race
    RaceStep,       // skipped when paused, as is the rest of the race frame up to Shots:
    Throwers,       //   the controls per player and the race step, the throwers,
    Countdown,      //   the countdown's beeps, the battle's sounds and sparks,
    BattleFrame,    //   the weapons and the shots
    Weapons,
    Shots,
    SoundPause,
    OwnCar,            // the car whose sounds run as the player's own
    CarBodies,         // frozen
    SuspensionModels,
    CarDetails,        // frozen
    CarSounds,         // frozen
    PracticeStars,     // skipped when paused
    Ambient,
    ObjectSounds,
    Laser,             // skipped when paused
    TexAnim,           // skipped when paused
    Pianos,            // skipped when paused
    Emitters,          // frozen
    Particles,         // frozen
    Weather,           // frozen
    CarLights,         // frozen
    Showroom,          // skipped when paused
    Hud,               // frozen
};

// What a step does while either of the engine's pause flags is set.
enum class PauseRule : std::uint8_t {
    Runs,               // runs with the frame's time step
    Frozen,             // runs with a time step of 0
    SkippedWhenPaused,  // does not run
};

struct FrameContext {
    App& app;
    tavik::Engine& engine;
    float dt = 0.0f;  // seconds; already 0 for a frozen step while paused
    bool paused = false;
};

struct FrameStep {
    FrameSlot slot = FrameSlot::CollisionSounds;
    PauseRule rule = PauseRule::Runs;
    std::string name;  // what the step is, for the reader and the order within a slot
    std::function<void(FrameContext&)> run;
};

// The game's time step: the frame factor (frame time × 60) over 60, at most
// 0.25 s; a factor that is not a positive number gives 0.
float frame_time_step(float frame_factor);

class Frame {
public:
    // Keeps the slot order; within a slot, the order of adding.
    void add(FrameStep step);
    // Raises the App's frame counter, then runs every step in order.
    void run(App& app, tavik::Engine& engine, float frame_factor) const;
    const std::vector<FrameStep>& steps() const { return steps_; }

private:
    std::vector<FrameStep> steps_;
};

// For the game's own steps, from a static initialiser; answers true.
bool register_frame_step(FrameStep step);
// A frame of every registered step, those sharing a slot by name.
Frame registered_frame();

}  // namespace tavik_quil::app
