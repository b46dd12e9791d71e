#pragma once
// App: the game's whole state behind the engine's game hooks. The engine makes
// it through the registered factory in the first frame step of the game's run
// mode and drops it after stop(). It keeps scene and node ids and node handles
// only; everything of a scene goes when that scene is unloaded.

#include <cstdint>
#include <memory>
#include <string>

#include "interface/game_hooks.hpp"
#include "save/save_data.hpp"

namespace tavik_quil::app {

class App final : public tavik::GameHooks {
public:
    void start(tavik::Engine& engine) override;
    void stop(tavik::Engine& engine) override;
    void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) override;

    // The application name the per-user storage keeps the save under: the open
    // project's name, trimmed, or "Tavik-Quil"; set by the first scene_loaded.
    std::string app_name;
    // The player's save, read by the first scene_loaded.
    save::SaveData save;
};

// A new App with every field at its initial value.
std::unique_ptr<tavik::GameHooks> make_app();

}  // namespace tavik_quil::app
