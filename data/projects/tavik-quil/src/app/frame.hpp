#pragma once
// The game's per-frame update: its steps run in the order of the frame plan
// (app/frame_plan.cpp), each with the rule it follows while the game is
// paused. A step's slot names the part of the frame it belongs to; the plan
// lists the slots in the order below.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

class App;

// The parts of the frame, in the order the plan runs them.
enum class FrameSlot : std::uint8_t {
    CollisionSounds,
    Music,
    Controls,
    VideoSettings,
    GameFocus,
    FirstRunSetup,
    FrontEnd,
    RaceStart,      // the field of a race whose scene is loaded
    RaceMenu,       // the battle arc, the championship's race result, the in-race menu
    RaceMenuClose,  // no race: the in-race menu closes
    CupResults,
    Records,        // records and notices of the race
    RaceStep,       // the controls per player, the race step and its countdown's beeps
    Throwers,
    BattleFrame,    // the battle's sounds, notice and sparks
    Weapons,
    Shots,
    SoundPause,
    OwnCar,         // the car whose sounds run as the player's own
    CarBodies,
    SuspensionModels,
    CarDetails,
    CarSounds,
    PracticeStars,
    Ambient,
    ObjectSounds,
    Laser,
    TexAnim,
    Pianos,
    Emitters,
    Particles,
    Weather,
    CarLights,
    Showroom,
    Hud,
};

// What a step does while either of the engine's pause flags is set.
enum class PauseRule : std::uint8_t {
    Runs,               // runs with the frame's time step
    Frozen,             // runs with a time step of 0
    SkippedWhenPaused,  // does not run
};

// What every step gets besides the records it works on, which the plan hands it.
struct FrameContext {
    tavik::Engine& engine;
    float dt = 0.0f;  // seconds; already 0 for a frozen step while paused
    bool paused = false;
};

struct FrameStep {
    FrameSlot slot = FrameSlot::CollisionSounds;
    PauseRule rule = PauseRule::Runs;
    std::string name;  // what the step is, for the reader
    std::function<void(App&, FrameContext&)> run;
};

// The game's time step: the frame factor (frame time × 60) over 60, at most
// 0.25 s; a factor that is not a positive number gives 0.
float frame_time_step(float frame_factor);

class Frame {
public:
    // Runs after the steps added before it.
    void add(FrameStep step);
    // Raises the App's frame counter, then runs every step in order.
    void run(App& app, tavik::Engine& engine, float frame_factor) const;
    const std::vector<FrameStep>& steps() const { return steps_; }

private:
    std::vector<FrameStep> steps_;
};

}  // namespace tavik_quil::app
