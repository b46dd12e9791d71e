// Mixing 64 spatial voices (looped 22.05 kHz mono sounds, as car engines and
// level objects are) into one 48 kHz stereo block of the audio device. The
// counter "x_real_time" is the seconds of audio mixed per second of work:
// above 1 the mixer keeps up with the device.

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "helper/audio/looped_stream.hpp"
#include "helper/audio/mixer.hpp"

namespace {

using namespace tavik;

// One second of a tone at 22.05 kHz.
class Tone final : public audio::SampleStream {
public:
    explicit Tone(float pitch) : pitch_(pitch) {}
    std::uint16_t channels() const override { return 1; }
    std::uint32_t sample_rate() const override { return 22050; }
    Result<std::size_t> read(std::span<float> out) override {
        std::size_t written = 0;
        for (; written < out.size() && frame_ < 22050; ++written, ++frame_)
            out[written] = 0.2f * std::sin(6.2831853f * pitch_ * static_cast<float>(frame_) / 22050.0f);
        return written;
    }

private:
    float pitch_;
    std::uint32_t frame_ = 0;
};

void BM_MixSpatialVoices(benchmark::State& state) {
    constexpr std::size_t block_frames = 1024;  // the device's buffer
    const auto voices = static_cast<int>(state.range(0));
    audio::Mixer mixer;
    std::vector<std::shared_ptr<audio::SpatialPlayer>> players;
    for (int i = 0; i < voices; ++i) {
        const float angle = 0.1f * static_cast<float>(i);
        auto player = std::make_shared<audio::SpatialPlayer>(
            mixer.sample_rate(), glm::vec3(10.0f * std::cos(angle), 0.0f, 10.0f * std::sin(angle)),
            glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0));
        Tone tone(110.0f + 10.0f * static_cast<float>(i));
        player->append(std::make_unique<audio::LoopedStream>(tone));
        player->set_speed(0.8f + 0.01f * static_cast<float>(i));
        mixer.attach(player);
        player->play();
        players.push_back(std::move(player));
    }
    std::vector<float> out(block_frames * 2);
    for (auto _ : state) {
        mixer.render(out);
        benchmark::DoNotOptimize(out.data());
    }
    const double seconds_mixed =
        static_cast<double>(state.iterations()) * block_frames / static_cast<double>(mixer.sample_rate());
    state.counters["x_real_time"] = benchmark::Counter(seconds_mixed, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixSpatialVoices)->Arg(64);

}  // namespace
