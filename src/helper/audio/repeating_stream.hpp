#pragma once
// RepeatingStream: plays a stream over and over by opening it again at each
// end, so that a long looped sound (music) is decoded as it plays instead of
// held in memory whole. A stream that cannot be opened again, or that ends
// without giving a sample, ends the repetition rather than spinning on silence.

#include <functional>
#include <memory>

#include "helper/audio/sample_stream.hpp"

namespace tavik::audio {

class RepeatingStream final : public SampleStream {
public:
    using Opener = std::function<Result<std::unique_ptr<SampleStream>>()>;

    // `first` is the stream opened already; `open` makes each next round.
    RepeatingStream(std::unique_ptr<SampleStream> first, Opener open);

    std::uint16_t channels() const override { return channels_; }
    std::uint32_t sample_rate() const override { return sample_rate_; }
    Result<std::size_t> read(std::span<float> out) override;

    // Rounds begun so far, the first one counted.
    std::uint64_t rounds() const { return rounds_; }

private:
    // The next round in place of the ended one; false when there is none.
    bool reopen();

    std::unique_ptr<SampleStream> current_;
    Opener open_;
    std::uint16_t channels_;
    std::uint32_t sample_rate_;
    std::uint64_t rounds_ = 1;
};

}  // namespace tavik::audio
