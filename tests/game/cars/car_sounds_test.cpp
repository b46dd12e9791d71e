// The shared sound loader on a real engine and the stereo switch of a car's
// own sounds.

#include "cars/sound_loader.hpp"
#include "cars/sounds_stereo.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "game/cars/car_sounds_fixture.hpp"
#include "interface/engine.hpp"
#include "resources/resources.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/state.hpp"

namespace tavik_quil {
namespace {

using testing::wave_bytes;

// The scratch folder is registered with the resource system for one test only. SetUp and TearDown
// must pass the same string, or the folder stays registered for the tests that run after.
struct SoundLoader : ::testing::Test {
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    std::filesystem::path assets = tavik::testing_support::scratch_folder("cars_sounds");

    void SetUp() override { tavik::resources::add_folder(assets.string()); }
    void TearDown() override { tavik::resources::remove_folder(assets.string()); }
};

TEST_F(SoundLoader, AStoredSoundIsSharedAndAConvertedOneReadOnce) {
    // No splash.wav is written to `assets` here, so an equal source proves that the loader asks
    // the store by name before it looks for a file.
    const tavik::SoundSourceItem stored = engine.add_sound_file(wave_bytes(100), "splash", "elsewhere/splash.wav");
    EXPECT_EQ(sounds::load_sound(engine, assets.string(), "splash"), stored);

    // 200 samples, not the 100 of the stored splash: both files are silence, so equal lengths
    // would give equal bytes and the store could not tell them apart.
    testing::write_wave(assets, "servo", 200);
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

// The stereo factor is 0.6, so the volumes 1.0 and 0.5 become 0.6 and 0.3, and switching back
// divides by it again.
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
    // A component that is not a sound, so the switch has to pass over it.
    car.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>("Transformation"));
    // Returns a copy of the data, so each call sees the sound as it is at that moment.
    auto read = [&](std::size_t i) { return tavik::component::as<tavik::Sound>(*sounds[i].read())->data; };

    cars::set_sounds_stereo(car, true);
    EXPECT_EQ(read(0).sound_type, tavik::SoundType::Stereo);
    EXPECT_FLOAT_EQ(read(0).volume, 0.6f);
    EXPECT_FLOAT_EQ(read(1).volume, 0.3f);
    EXPECT_TRUE(tavik::component::as<tavik::Sound>(*sounds[0].read())->settings_changed);
    // Asking for the same mode again must not scale twice, which would give 0.6 * 0.6 = 0.36.
    cars::set_sounds_stereo(car, true);
    EXPECT_FLOAT_EQ(read(0).volume, 0.6f);
    cars::set_sounds_stereo(car, false);
    EXPECT_EQ(read(1).sound_type, tavik::SoundType::Spatial);
    EXPECT_NEAR(read(0).volume, 1.0f, 1e-6f);
    EXPECT_NEAR(read(1).volume, 0.5f, 1e-6f);
}

}  // namespace
}  // namespace tavik_quil
