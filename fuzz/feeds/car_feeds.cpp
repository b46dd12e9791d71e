// Feeds of the cars' readers: a converted car sound loaded through the engine's
// sound store, as the cars load theirs.

#include <string>

#include "cars/sound_loader.hpp"
#include "feeds/feed_functions.hpp"
#include "interface/engine.hpp"
#include "state/state.hpp"

namespace tavik::fuzz {

Status feed_car_sound(std::span<const std::uint8_t> bytes) {
    const std::filesystem::path file = scratch_file("car_assets/sounds/fuzz.wav", bytes);
    const std::string assets = file.parent_path().parent_path().string();
    Engine engine(Shared<State>::make());
    const SoundSourceItem loaded = tavik_quil::sounds::load_sound(engine, assets, "fuzz");
    if (!loaded) return Error("car sound: not loaded");
    if (loaded.read()->name != "fuzz") broken_promise("car sound: the loaded sound has another name");
    // A second load is the stored sound, never the file again.
    if (!(tavik_quil::sounds::load_sound(engine, assets, "fuzz") == loaded))
        broken_promise("car sound: a second load read the file again");
    return {};
}

}  // namespace tavik::fuzz
