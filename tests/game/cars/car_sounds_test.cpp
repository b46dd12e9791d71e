// The shared sound loader on a real engine and the stereo switch of a car's
// own sounds.

#include "cars/sound_loader.hpp"
#include "cars/sounds_stereo.hpp"

#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "interface/engine.hpp"
#include "resources/resources.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/state.hpp"

namespace tavik_quil {
namespace {

// A short mono 16-bit wave file of silence.
std::vector<std::uint8_t> wave_bytes(std::uint32_t samples) {
    const std::uint32_t data_size = samples * 2;
    std::vector<std::uint8_t> bytes(44 + data_size, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(bytes.data() + at, &v, 2); };
    std::memcpy(bytes.data(), "RIFF", 4);
    put32(4, 36 + data_size);
    std::memcpy(bytes.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, 22050);
    put32(28, 44100);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(bytes.data() + 36, "data", 4);
    put32(40, data_size);
    return bytes;
}

struct SoundLoader : ::testing::Test {
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    std::filesystem::path assets = tavik::testing_support::scratch_folder("cars_sounds");

    void SetUp() override { tavik::resources::add_folder(assets.string()); }
    void TearDown() override { tavik::resources::remove_folder(assets.string()); }
    void write_wave(const std::string& name, std::uint32_t samples) {
        std::filesystem::create_directories(assets / "sounds");
        const auto bytes = wave_bytes(samples);
        std::ofstream(assets / "sounds" / (name + ".wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(SoundLoader, AStoredSoundIsSharedAndAConvertedOneReadOnce) {
    const tavik::SoundSourceItem stored = engine.add_sound_file(wave_bytes(100), "splash", "elsewhere/splash.wav");
    EXPECT_EQ(sounds::load_sound(engine, assets.string(), "splash"), stored);

    write_wave("servo", 200);
    const tavik::SoundSourceItem servo = sounds::load_sound(engine, assets.string(), "servo");
    ASSERT_TRUE(servo);
    EXPECT_EQ(servo.read()->name, "servo");
    EXPECT_EQ(engine.find_sound("servo"), servo);
    std::filesystem::remove(assets / "sounds" / "servo.wav");
    EXPECT_EQ(sounds::load_sound(engine, assets.string(), "servo"), servo);  // from the store now
}

TEST_F(SoundLoader, AMissingFileWarnsAndGivesNothing) {
    const tavik::testing_support::LogWatch watch;
    EXPECT_FALSE(sounds::load_sound(engine, assets.string(), "skid_rough"));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "sounds: skid_rough - "));
}

TEST(CarSoundsStereo, TheSwitchChangesEachSoundOnceAndBackAgain) {
    tavik::NodeItem car = tavik::Node::create("car");
    std::vector<tavik::ComponentItem> sounds;
    for (const char* name : {"Engine", "Squeal"}) {
        tavik::ComponentItem item = tavik::ComponentItem::make_as<tavik::Sound>(name);
        auto* sound = tavik::component::as<tavik::Sound>(*item.write());
        sound->data.sound_type = tavik::SoundType::Spatial;
        sound->data.volume = name[0] == 'E' ? 1.0f : 0.5f;
        car.write()->add_component(item);
        sounds.push_back(item);
    }
    car.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>("Transformation"));
    auto read = [&](std::size_t i) { return tavik::component::as<tavik::Sound>(*sounds[i].read())->data; };

    cars::set_sounds_stereo(car, true);
    EXPECT_EQ(read(0).sound_type, tavik::SoundType::Stereo);
    EXPECT_FLOAT_EQ(read(0).volume, 0.6f);
    EXPECT_FLOAT_EQ(read(1).volume, 0.3f);
    EXPECT_TRUE(tavik::component::as<tavik::Sound>(*sounds[0].read())->settings_changed);
    cars::set_sounds_stereo(car, true);
    EXPECT_FLOAT_EQ(read(0).volume, 0.6f);
    cars::set_sounds_stereo(car, false);
    EXPECT_EQ(read(1).sound_type, tavik::SoundType::Spatial);
    EXPECT_NEAR(read(0).volume, 1.0f, 1e-6f);
    EXPECT_NEAR(read(1).volume, 0.5f, 1e-6f);
}

}  // namespace
}  // namespace tavik_quil
