/*
 * Checks a stream that plays one round after another, asking a callback for the next stream when
 * the current one ends. Rounds of a known length are read in blocks that do not divide them
 * evenly, so the totals show where rounds change and when the repetition stops.
 */
#include "helper/audio/repeating_stream.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "helper/console_log.hpp"

namespace tavik::audio {
namespace {

// `frames` mono frames of the value 0.5, at 48 kHz unless told otherwise.
class Constant final : public SampleStream {
public:
    // `frames` is used up by reading and never refilled, so one object serves for a single round.
    explicit Constant(std::size_t frames, std::uint32_t rate = 48000) : left_(frames), rate_(rate) {}
    std::uint16_t channels() const override { return 1; }
    std::uint32_t sample_rate() const override { return rate_; }
    Result<std::size_t> read(std::span<float> out) override {
        const std::size_t n = std::min(out.size(), left_);
        std::fill_n(out.begin(), n, 0.5f);
        left_ -= n;
        return n;
    }

private:
    std::size_t left_;
    std::uint32_t rate_;
};

// Adds up samples until the stream gives nothing, fails, or reaches `limit`. The limit ends the
// loop on a stream that repeats forever; the total may pass it by up to 6, as blocks hold 7.
std::size_t read_all(SampleStream& stream, std::size_t limit) {
    std::vector<float> block(7);
    std::size_t total = 0;
    while (total < limit) {
        auto got = stream.read(block);
        if (!got || *got == 0) break;
        total += *got;
    }
    return total;
}

TEST(RepeatingStream, EachEndOpensTheNextRoundWithoutAGap) {
    int opened = 0;
    RepeatingStream stream(std::make_unique<Constant>(10), [&]() -> Result<std::unique_ptr<SampleStream>> {
        ++opened;
        return std::unique_ptr<SampleStream>(std::make_unique<Constant>(10));
    });
    // Reads of 7 cross the ends of rounds of 10: none gives nothing.
    std::vector<float> block(7);
    std::size_t total = 0;
    while (total < 100) {
        auto got = stream.read(block);
        ASSERT_TRUE(got);
        ASSERT_GT(*got, 0u);
        total += *got;
    }
    // Reads always filled to 7 would go from 98 to 105. Exactly 100 means that reads stop short at
    // a round's end, 7 and then 3. The first round came through the constructor, so ten rounds
    // need nine openings.
    EXPECT_EQ(total, 100u);
    EXPECT_EQ(stream.rounds(), 10u);
    EXPECT_EQ(opened, 9);
}

TEST(RepeatingStream, ARoundThatCanNotBeHadEndsTheRepetition) {
    console_log::set_console_enabled(false);
    struct Case {
        const char* label;
        RepeatingStream::Opener open;
    };
    const Case cases[] = {
        {"open fails", [] { return Result<std::unique_ptr<SampleStream>>(Error("gone")); }},
        {"empty round", [] { return Result<std::unique_ptr<SampleStream>>(std::make_unique<Constant>(0)); }},
        {"other rate", [] { return Result<std::unique_ptr<SampleStream>>(std::make_unique<Constant>(10, 22050)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RepeatingStream stream(std::make_unique<Constant>(10), c.open);
        // Only the first round's 10 samples arrive, whichever way the second one falls through; a
        // round at 22050 Hz is not joined to one at 48000 Hz.
        EXPECT_EQ(read_all(stream, 1000), 10u);
        // Ended for good: later reads give nothing and do not spin.
        std::vector<float> block(4);
        // read_all stops on an error as well as on 0, so this read checks that the end is a plain
        // 0 and not an error.
        EXPECT_EQ(*stream.read(block), 0u);
    }
}

}  // namespace
}  // namespace tavik::audio
