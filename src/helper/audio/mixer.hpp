#pragma once
// Mixer: the sum of its players as interleaved stereo at one sample rate. The
// audio device pulls blocks from it on its own thread; tests render into
// memory. It holds its players weakly: a player plays while its owner keeps
// it and is let go once it is dropped or stopped.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "helper/audio/player.hpp"

namespace tavik::audio {

class Mixer {
public:
    static constexpr std::uint32_t default_sample_rate = 48000;

    explicit Mixer(std::uint32_t sample_rate = default_sample_rate);

    std::uint32_t sample_rate() const { return sample_rate_; }
    void attach(const std::shared_ptr<Player>& player);
    // Overwrites `out` (interleaved stereo) with the players' sum, kept within [-1, 1].
    void render(std::span<float> out);
    // The players not yet let go.
    std::size_t player_count() const;

private:
    const std::uint32_t sample_rate_;
    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<Player>> players_;
};

}  // namespace tavik::audio
