#pragma once
// The game's one way to get a sound by name: the engine's store first, else
// the converted sound "{assets}/sounds/{name}.wav" read into the store.

#include <string>

#include "state/resources/sound_source.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::sounds {

// An empty handle, with a warning, when the file cannot be read.
tavik::SoundSourceItem load_sound(tavik::Engine& engine, const std::string& assets_folder, const std::string& name);

}  // namespace tavik_quil::sounds
