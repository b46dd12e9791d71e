#pragma once
// The setup as the App runs it: made when the project's boot scene has loaded,
// stepped and drawn every frame, and ended when it hands over to the front end
// (at once, or when the front-end scene it activated has loaded).

#include <cstdint>
#include <memory>
#include <optional>

#include "interface/engine.hpp"
#include "setup/setup.hpp"
#include "setup/setup_screen.hpp"

namespace tavik_quil::setup {

class SetupRun {
public:
    SetupRun(tavik::Engine& engine, std::uint32_t boot_scene, SetupServices services);

    // One frame: the state machine on the frame's keys, then the screen. The
    // front-end scene once the setup has handed over to it loaded; none while
    // it runs or waits for that scene to load.
    std::optional<std::uint32_t> update(tavik::Engine& engine);
    // True when the scene is the awaited front end, loaded as the active scene: the setup has ended.
    bool scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) const;

    const Setup& setup() const { return setup_; }

private:
    Setup setup_;
    SetupScreen screen_;
};

}  // namespace tavik_quil::setup
