#pragma once
// The game's one way to get a sound by name: the engine's store first, else
// the converted sound "{assets}/sounds/{name}.wav" read into the store.

#include <set>
#include <string>

#include "state/resources/sound_source.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::sounds {

// An empty handle, with a warning, when the file cannot be read.
tavik::SoundSourceItem load_sound(tavik::Engine& engine, const std::string& assets_folder, const std::string& name);
// The same for a sound asked for again and again (a loop put on each frame): a
// name in `missing` is not looked for again, and one that cannot be read joins
// it, so each missing sound is warned about once.
tavik::SoundSourceItem load_sound(tavik::Engine& engine, const std::string& assets_folder, const std::string& name,
                                  std::set<std::string>& missing);

}  // namespace tavik_quil::sounds
