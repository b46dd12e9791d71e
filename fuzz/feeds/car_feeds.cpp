// Feeds of the cars' readers: a converted car sound loaded through the engine's
// sound store, as the cars load theirs, then decoded as a car's looped sound is
// when it plays.

#include <array>
#include <string>

#include "cars/sound_loader.hpp"
#include "feeds/feed_functions.hpp"
#include "helper/audio/looped_stream.hpp"
#include "interface/engine.hpp"
#include "state/resources/sound_decoder.hpp"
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

    // The store keeps the bytes; a car's sound player decodes them into a loop.
    auto decoder = SoundDecoder::open(loaded.read()->data);
    if (!decoder) return decoder.error();
    audio::LoopedStream loop(**decoder);
    std::array<float, 4096> samples{};
    for (int block = 0; block < 4; ++block) {
        auto count = loop.read(samples);
        if (!count) return count.error();
        if (*count > samples.size()) broken_promise("car sound: more samples than asked for");
        for (std::size_t i = 0; i < *count; ++i)
            if (!(samples[i] >= -1.0f && samples[i] <= 1.0f)) broken_promise("car sound: a sample outside [-1, 1]");
        if (*count == 0) break;
    }
    return {};
}

}  // namespace tavik::fuzz
