#pragma once
// A headless engine for the level-object tests: one level scene, active, in a
// state whose audio output mixes into memory, and sounds made from short
// wave files of silence.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/state/resources/sound_bytes.hpp"
#include "game/app/node_fixture.hpp"
#include "interface/engine.hpp"
#include "state/scene/components/sound.hpp"
#include "state/state.hpp"

namespace tavik_quil::testing {

class LevelObjectsTest : public ::testing::Test {
protected:
    LevelObjectsTest() {
        audio.write()->output = mixer;
        level = engine.add_scene("level");
        set_active(level, true);
    }

    void set_active(std::uint32_t scene_id, bool active) {
        if (auto access = engine.scene(scene_id)) (*access)->active = active;
    }
    void add_root(std::uint32_t scene_id, const tavik::NodeItem& node) {
        if (auto access = engine.scene(scene_id)) (*access)->add_node(node);
    }

    // A mono 16-bit wave file of `frames` frames of silence at 48 kHz.
    static std::vector<std::uint8_t> silence(std::uint32_t frames) {
        tavik::testing_support::WavLayout layout;
        layout.rate = 48000;
        layout.samples.assign(std::size_t{frames} * 2, 0);
        return tavik::testing_support::build_wav(layout);
    }
    tavik::SoundSourceItem add_sound(const std::string& name, std::uint32_t frames = 4800) {
        return engine.add_sound_file(silence(frames), name, "sounds/" + name + ".wav");
    }
    // Plays the mixer's players on by that many seconds.
    void mix(float seconds) {
        std::vector<float> out(static_cast<std::size_t>(seconds * 48000.0f) * 2);
        mixer->render(out);
    }

    tavik::AudioOutputHandle audio = tavik::AudioOutputHandle::make();
    std::shared_ptr<tavik::audio::Mixer> mixer = std::make_shared<tavik::audio::Mixer>();
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(audio);
    tavik::Engine engine{state};
    std::uint32_t level = 0;
};

inline tavik::Sound& as_sound(tavik::Component& component) { return *tavik::component::as<tavik::Sound>(component); }

}  // namespace tavik_quil::testing
