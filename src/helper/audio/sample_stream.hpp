#pragma once
// SampleStream: a source of interleaved float samples that a player pulls
// from, one block at a time (the sound decoders are such streams).

#include <cstddef>
#include <cstdint>
#include <span>

#include "helper/result.hpp"

namespace tavik::audio {

// What the mixer plays: a rate past the first would make its resampling step
// through a huge number of source frames per output frame under the player's
// lock; past the second a frame is no sound any source of ours has.
inline constexpr std::uint32_t max_sample_rate = 192'000;
inline constexpr std::uint16_t max_channels = 8;

class SampleStream {
public:
    virtual ~SampleStream() = default;
    virtual std::uint16_t channels() const = 0;
    virtual std::uint32_t sample_rate() const = 0;
    // Fills `out` with interleaved samples in [-1, 1], whole frames only.
    // Answers the number of samples written; 0 at the end of the stream.
    virtual Result<std::size_t> read(std::span<float> out) = 0;
    // Moves to the frame; false when the stream cannot go there directly (the
    // player then reads forward to it).
    virtual bool seek_frame(std::uint64_t frame) {
        (void)frame;
        return false;
    }
};

}  // namespace tavik::audio
