#pragma once
// A headless engine for the car sound tests: one active level scene with a
// real physics world, the converted sounds as short silent wave files in a
// scratch assets folder, a mixer so that Sound components get players, and a
// recording back end in place of the state's own sound playback.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "engine/helper/scratch_folder.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "interface/engine.hpp"
#include "resources/resources.hpp"
#include "state/frame_context.hpp"
#include "state/sound_playback.hpp"
#include "state/state.hpp"

namespace tavik_quil::testing {

// A mono 16-bit wave file of silence.
inline std::vector<std::uint8_t> wave_bytes(std::uint32_t samples) {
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

// Wave files of different lengths, so the store keeps each as a source of its own.
inline void write_wave(const std::filesystem::path& assets, const std::string& name, std::uint32_t samples) {
    std::filesystem::create_directories(assets / "sounds");
    const auto bytes = wave_bytes(samples);
    std::ofstream(assets / "sounds" / (name + ".wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct PlayedSound {
    std::string name;
    bool spatial = false;
    glm::vec3 position{0.0f};
    float volume = 0.0f;
    float speed = 0.0f;
    float distance_scale = 0.0f;
};

// Writes down what the state is asked to play and starts nothing.
class RecordingPlayback final : public tavik::SoundPlayback {
public:
    explicit RecordingPlayback(std::vector<PlayedSound>& played) : played_(played) {}
    tavik::ComponentItem start_stereo(const tavik::SoundSourceItem& source, float volume, float speed) override {
        played_.push_back({source.read()->name, false, glm::vec3(0.0f), volume, speed, 0.0f});
        return {};
    }
    tavik::ComponentItem start_spatial(const tavik::SoundSourceItem& source, glm::vec3 position, float volume,
                                       float speed, float distance_scale) override {
        played_.push_back({source.read()->name, true, position, volume, speed, distance_scale});
        return {};
    }

private:
    std::vector<PlayedSound>& played_;
};

inline constexpr const char* converted_car_sounds[] = {
    "beachball", "hood_basketball", "bottle",  "hood_roadcone", "toy_toybrick", "market_carton",
    "ghost_tumbweed", "splash",     "skid_normal", "skid_rough", "servo"};

struct CarSoundsWorld : ::testing::Test {
    tavik::AudioOutputHandle audio = tavik::AudioOutputHandle::make();
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(audio);
    tavik::Engine engine{state};
    std::filesystem::path assets_path = tavik::testing_support::scratch_folder("car_sounds");
    std::string assets = assets_path.string();
    std::vector<PlayedSound> played;
    tavik::Scene* level = nullptr;
    tavik::FrameContext frame;
    std::uint64_t frame_count = 0;

    void SetUp() override {
        audio.write()->output = std::make_shared<tavik::audio::Mixer>();
        tavik::resources::add_folder(assets);
        std::uint32_t samples = 100;
        for (const char* name : converted_car_sounds) write_wave(assets_path, name, samples += 10);
        state.write()->sound_playback = std::make_unique<RecordingPlayback>(played);
        new_level();
    }
    // A fresh active level scene with a playing physics world; the one before goes inactive.
    void new_level() {
        auto s = state.write();
        if (level) level->active = false;
        level = &s->add_scene("level");
        level->active = true;
        level->physics_world = std::make_unique<tavik::BulletPhysicsWorld>(tavik::testing::without_ground());
        level->physics_world->periodic_node_scan = true;
        level->physics_world->rebuild(true);
    }
    void TearDown() override { tavik::resources::remove_folder(assets); }

    std::uint32_t level_id() const { return level->id; }
    // One frame of play of the level at 60 a second, the way the state runs it.
    void run_level_frame() {
        ++frame_count;
        level->update(frame, frame_count * 16667, 1.0f, frame_count, 3);
    }
    std::vector<PlayedSound> played_named(const std::string& name) const {
        std::vector<PlayedSound> found;
        for (const PlayedSound& sound : played)
            if (sound.name == name) found.push_back(sound);
        return found;
    }
};

}  // namespace tavik_quil::testing
