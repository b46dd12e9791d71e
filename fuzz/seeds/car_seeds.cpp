// Seeds of the cars' readers: converted car sounds (16-bit WAV, as the converter
// writes them) and the engine's sound seeds.

#include "engine/state/resources/sound_bytes.hpp"
#include "seeds/seed_makers.hpp"

namespace tavik::fuzz {

Seeds car_sound_seeds() {
    testing_support::WavLayout engine_hum;
    engine_hum.samples = testing_support::pcm16({0, 3000, 6000, 3000, 0, -3000, -6000, -3000});
    Seeds seeds{testing_support::build_wav(engine_hum)};
    for (auto& seed : sound_seeds()) seeds.push_back(std::move(seed));
    return seeds;
}

}  // namespace tavik::fuzz
