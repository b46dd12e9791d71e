#pragma once
// AudioDevice: the system's default audio output (SDL2), fed by a mixer from
// SDL's audio thread. Closing it stops the feeding; the mixer outlives it
// when others still hold it.

#include <cstdint>
#include <memory>

#include "helper/audio/mixer.hpp"
#include "helper/result.hpp"

namespace tavik {

class AudioDevice {
public:
    // Opens the default output, stereo at the mixer's rate, and starts it.
    // Fails when the system has no audio device (or SDL's audio cannot start).
    static Result<std::unique_ptr<AudioDevice>> open();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    const std::shared_ptr<audio::Mixer>& mixer() const { return mixer_; }

private:
    AudioDevice(std::uint32_t device, std::shared_ptr<audio::Mixer> mixer);

    std::uint32_t device_;
    std::shared_ptr<audio::Mixer> mixer_;
};

}  // namespace tavik
