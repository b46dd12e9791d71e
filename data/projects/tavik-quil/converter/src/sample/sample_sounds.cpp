#include "sample/sample_sounds.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "convert/wav_pcm.hpp"
#include "sample/sample_music.hpp"

namespace dravon_converter::sample {

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;

// A mono 16-bit WAV of `milliseconds` at `rate`, each sample `wave(t)` in [-1, 1] at t seconds.
tavik::Result<std::vector<std::uint8_t>> wav_of(std::uint32_t rate, int milliseconds,
                                                const std::function<double(double)>& wave) {
    wav::Pcm16 sound{1, rate, {}};
    const int frames = static_cast<int>(rate) * milliseconds / 1000;
    for (int i = 0; i < frames; ++i) {
        const double value = 8000.0 * wave(static_cast<double>(i) / rate);
        const auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value)));
        sound.samples.push_back(static_cast<char>(sample & 0xFF));
        sound.samples.push_back(static_cast<char>(sample >> 8));
    }
    auto file = wav::pcm16_file(sound);
    if (!file) return file.error();
    return std::vector<std::uint8_t>(file->begin(), file->end());
}

// A plain tone, for the sounds the sample gives no character of their own.
tavik::Result<std::vector<std::uint8_t>> tone_wav(double pitch) {
    return wav_of(11025, 200, [pitch](double t) { return std::sin(two_pi * pitch * t); });
}

// Noise from a fixed seed, scaled by hand: the generator's sequence is fixed by
// the standard, a distribution's is not, and the bytes are the same on every run.
std::function<double(double)> noise(unsigned seed) {
    auto random = std::make_shared<std::minstd_rand>(seed);
    return [random](double) {
        const auto value = static_cast<double>((*random)() - std::minstd_rand::min());
        return 2.0 * value / static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) - 1.0;
    };
}

}  // namespace

tavik::Result<std::vector<SampleFile>> sound_files() {
    std::vector<SampleFile> files;
    const auto add = [&](std::string path, tavik::Result<std::vector<std::uint8_t>> wav) -> tavik::Status {
        if (!wav) return wav.error();
        files.push_back({std::move(path), std::move(*wav)});
        return {};
    };
    struct Tone {
        std::string path;
        double pitch;
    };
    std::vector<Tone> tones = {{"wavs/skid_normal.wav", 900}, {"wavs/scrape.wav", 300}, {"wavs/hit1.wav", 120},
                               {"wavs/hit2.wav", 160},        {"wavs/engine_petrol.wav", 80}, {"wavs/engine_electric.wav", 440}};
    // The sounds every level and the front end name.
    for (std::string_view name : {"pickup", "pickgen", "countdown", "clockwork", "tvstatic", "menuupdown", "menuprev",
                                  "menunext", "menuleftright", "boxslide"}) {
        tones.push_back({fmt::format("wavs/{}.wav", name), 600.0 + 20.0 * static_cast<double>(tones.size())});
    }
    for (int i = 1; i <= 6; ++i) tones.push_back({fmt::format("wavs/levels/garden/{}.wav", i), 200.0 + 50 * i});
    for (int i = 1; i <= 8; ++i) tones.push_back({fmt::format("wavs/levels/toy/{}.wav", i), 500.0 + 50 * i});
    // Of the market's, the two its level's objects name (the plane's loop is the second).
    for (int i = 1; i <= 2; ++i) tones.push_back({fmt::format("wavs/levels/market/{}.wav", i), 350.0 + 50 * i});
    for (const Tone& tone : tones)
        if (auto added = add(tone.path, tone_wav(tone.pitch)); !added) return added.error();

    // The sounds the race, its weapons and the podium ask for by name, each
    // drawn for what it stands for.
    const auto burst = [](unsigned seed, double decay) {
        return [hiss = noise(seed), decay](double t) { return hiss(t) * std::exp(-decay * t); };
    };
    const auto fall = [](double from, double to, double seconds) {
        return [=](double t) {
            const double phase = two_pi * (from * t + (to - from) / (2.0 * seconds) * t * t);
            return std::sin(phase) * (1.0 - t / seconds);
        };
    };
    // A loop of whole periods, so that it has no click where it starts again.
    const auto buzz = [](double pitch) {
        return [pitch](double t) {
            const double x = std::sin(two_pi * pitch * t);
            return x > 0.0 ? std::sqrt(x) : -std::sqrt(-x);
        };
    };
    struct Shaped {
        const char* name;
        std::uint32_t rate;
        int milliseconds;
        std::function<double(double)> wave;
    };
    const Shaped shaped[] = {
        // Tyres on rough ground: noise over a low growl, looped.
        {"skid_rough", 11025, 400, [rough = noise(1)](double t) { return 0.6 * rough(t) + 0.4 * std::sin(two_pi * 180.0 * t); }},
        // At the rate the servo's pitch is reckoned from.
        {"servo", 22050, 200, buzz(300.0)},
        {"shock", 11025, 500, burst(2, 8.0)},
        {"shockfire", 11025, 300, fall(1200.0, 200.0, 0.3)},
        {"firefire", 11025, 400, [hiss = noise(3)](double t) { return 0.7 * hiss(t) * (1.0 - t / 0.4); }},
        {"firebang", 11025, 400, burst(4, 12.0)},
        {"puttbang", 11025, 500, burst(5, 6.0)},
        {"fuse", 11025, 400, [hiss = noise(6)](double t) { return 0.3 * hiss(t); }},
        {"electro", 11025, 200, buzz(120.0)},
        {"electrozap", 11025, 250, [zap = burst(7, 10.0), hum = buzz(240.0)](double t) { return 0.5 * zap(t) + 0.5 * hum(t) * std::exp(-10.0 * t); }},
        {"turbo", 11025, 200, buzz(450.0)},
        {"ball", 11025, 200, buzz(60.0)},
        {"balldrop", 11025, 200, fall(500.0, 150.0, 0.2)},
        {"oildrop", 11025, 300, fall(300.0, 80.0, 0.3)},
        {"wbomb", 11025, 200, buzz(90.0)},
        {"wbombfire", 11025, 250, fall(400.0, 700.0, 0.25)},
        {"wbombhit", 11025, 400, burst(8, 9.0)},
        {"wbombbounce", 11025, 150, fall(250.0, 120.0, 0.15)},
        {"splash", 11025, 500, burst(9, 5.0)},
        // The knocks of the loose toys when something strikes them.
        {"beachball", 11025, 150, burst(10, 25.0)},
        {"hood_roadcone", 11025, 150, burst(11, 30.0)},
        {"toy_toybrick", 11025, 100, burst(12, 40.0)},
    };
    for (const Shaped& sound : shaped)
        if (auto added = add(fmt::format("wavs/{}.wav", sound.name), wav_of(sound.rate, sound.milliseconds, sound.wave)); !added)
            return added.error();

    auto music = music_track_ogg();
    if (!music) return music.error();
    files.push_back({"music/Track02.ogg", std::move(*music)});
    return files;
}

}  // namespace dravon_converter::sample
