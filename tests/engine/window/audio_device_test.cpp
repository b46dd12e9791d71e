#include "window/audio_device.hpp"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

namespace tavik {
namespace {

// One level all along.
class Tone final : public audio::SampleStream {
public:
    std::uint16_t channels() const override { return 1; }
    std::uint32_t sample_rate() const override { return 48000; }
    Result<std::size_t> read(std::span<float> out) override {
        for (float& sample : out) sample = 0.1f;
        return out.size();
    }
};

// SDL's dummy driver stands in for a sound card: it takes the mixed audio and
// discards it at the device's pace.
TEST(AudioDevice, DummyDeviceOpensAndPullsFromTheMixer) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    auto device = AudioDevice::open();
    ASSERT_TRUE(device.ok()) << device.error().to_string();
    const auto& mixer = (*device)->mixer();
    ASSERT_TRUE(mixer);
    auto player = std::make_shared<audio::Player>(mixer->sample_rate());
    player->append(std::make_unique<Tone>());
    mixer->attach(player);
    player->play();
    // The device's thread mixes within a few of its buffers; a generous bound
    // keeps a loaded machine from failing the test.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (player->elapsed_seconds() == 0.0 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(player->elapsed_seconds(), 0.0);
    device = Error("closed");  // closing returns once the device thread let go of the mixer
    const double after_close = player->elapsed_seconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(player->elapsed_seconds(), after_close);
}

// ALSA reports a device it cannot open with lines of its own on stderr; the
// engine says "audio device not found" once itself, so the library keeps quiet.
TEST(AudioDevice, AnAlsaDeviceThatCannotOpenFailsWithoutTheLibrarysOwnLines) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "alsa", 1), 0);
    ASSERT_EQ(setenv("AUDIODEV", "tavik_no_such_pcm", 1), 0);
    testing::internal::CaptureStderr();
    auto device = AudioDevice::open();
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_EQ(unsetenv("AUDIODEV"), 0);
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    EXPECT_FALSE(device.ok());
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
}

}  // namespace
}  // namespace tavik
