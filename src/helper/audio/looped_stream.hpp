#pragma once
// LoopedStream: a stream decoded once into memory and repeated endlessly.
// A stream that decodes to nothing (or fails at once) ends at once rather
// than looping over silence.

#include <memory>
#include <vector>

#include "helper/audio/sample_stream.hpp"

namespace tavik::audio {

class LoopedStream final : public SampleStream {
public:
    // Decodes `source` to its end; a read error ends the decoded part there.
    explicit LoopedStream(SampleStream& source);

    std::uint16_t channels() const override { return channels_; }
    std::uint32_t sample_rate() const override { return sample_rate_; }
    Result<std::size_t> read(std::span<float> out) override;
    // Any frame, taken modulo the length of the sound.
    bool seek_frame(std::uint64_t frame) override;

    std::uint64_t frames() const { return channels_ == 0 ? 0 : samples_.size() / channels_; }

private:
    std::uint16_t channels_;
    std::uint32_t sample_rate_;
    std::vector<float> samples_;
    std::size_t cursor_ = 0;  // in samples
};

}  // namespace tavik::audio
