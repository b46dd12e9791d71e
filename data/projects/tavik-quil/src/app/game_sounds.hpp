#pragma once
// The game's music stopped and its one-off sounds played by name.

#include <optional>
#include <string_view>
#include <vector>

#include "objects/music.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

// The music stops and goes.
void stop_music(std::optional<objects::Music>& music);
// Plays the named sound once at each speed; an unknown name is logged.
void play_sound(tavik::Engine& engine, std::string_view name, const std::vector<float>& speeds, float volume);

}  // namespace tavik_quil::app
