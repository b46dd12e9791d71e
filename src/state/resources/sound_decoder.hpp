#pragma once
// Decoders over a sound resource's encoded bytes. The bytes are shared, so a
// decoder per player costs no copy. The format is found from the data: RIFF
// WAVE (integer PCM of 8, 16, 24 or 32 bits, 32-bit float) or Ogg Vorbis.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "helper/audio/sample_stream.hpp"
#include "helper/result.hpp"

namespace tavik {

using SoundBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// A decoded sample brought into [-1, 1]: float data may hold anything and
// Vorbis overshoots near full scale; NaN becomes silence.
inline float bounded_sample(float value) {
    if (std::isnan(value)) return 0.0f;
    return value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
}

// A decoder is the stream a player pulls its samples from.
class SoundDecoder : public audio::SampleStream {
public:
    // Fails when the data is no supported sound or is cut short.
    static Result<std::unique_ptr<SoundDecoder>> open(SoundBytes bytes);

    // Frames (one sample per channel); none when the length is not known.
    virtual std::optional<std::uint64_t> total_frames() const = 0;
    // Seconds; none when the length is not known.
    std::optional<double> total_duration() const;
};

}  // namespace tavik
