#pragma once
// The one interface through which the engine drives an application: the game's
// App and the built-in demo implement it, and the shell calls it, always on the
// main thread and never while it holds the engine state.

#include <cstdint>
#include <functional>
#include <memory>

namespace tavik {

class Engine;
class GuiArea;

class GameHooks {
public:
    virtual ~GameHooks() = default;

    // Once, right after the object is installed.
    virtual void start(Engine& /*engine*/) {}
    // Every frame step whose run mode is not 0.
    virtual void update(Engine& /*engine*/) {}
    // Inside the GUI run of the main window.
    virtual void ui(Engine& /*engine*/, GuiArea& /*root*/) {}
    // After each resize or scale change, once surface, state and cameras follow it.
    virtual void resized(Engine& /*engine*/) {}
    virtual void stop(Engine& /*engine*/) {}
    virtual void scene_loaded(Engine& /*engine*/, std::uint32_t /*scene_id*/) {}
    virtual void scene_unloaded(Engine& /*engine*/, std::uint32_t /*scene_id*/) {}
    // A node left its scene; drop every reference to it.
    virtual void node_removed(Engine& /*engine*/, std::uint32_t /*node_id*/) {}
    // Asked only while the main window is minimised: true runs the frame anyway.
    virtual bool should_run_frame() { return false; }
    // A close request of the main window: false vetoes it.
    virtual bool can_close(Engine& /*engine*/) { return true; }
};

// The game's maker of its hook object; it may have nothing to offer.
using AppFactory = std::function<std::unique_ptr<GameHooks>()>;

}  // namespace tavik
