/*
 * Checks mixing, players and looping by rendering short blocks by hand and reading the samples,
 * with no sound device involved. Two small streams supply known input: one repeats a fixed frame,
 * for levels and channel routing, the other encodes its position, for seeking and looping. A
 * stream is appended to a player, the player attached to a mixer and started, and each render then
 * moves the sound on by the number of stereo frames that fit the buffer. Results therefore depend
 * on the order of renders, seeks and pauses within a test.
 */
#include "helper/audio/mixer.hpp"

#include <cmath>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "helper/audio/looped_stream.hpp"

namespace tavik::audio {
namespace {

// `frames` frames of one value per channel, then the end.
class ConstantStream final : public SampleStream {
public:
    // The size of `frame` sets the channel count, so {0.4, -0.2} is a stereo stream and {0.5} a
    // mono one.
    ConstantStream(std::uint64_t frames, std::uint32_t rate, std::vector<float> frame)
        : frames_(frames), rate_(rate), frame_(std::move(frame)) {}
    std::uint16_t channels() const override { return static_cast<std::uint16_t>(frame_.size()); }
    std::uint32_t sample_rate() const override { return rate_; }
    Result<std::size_t> read(std::span<float> out) override {
        std::size_t written = 0;
        // Writes whole frames only: a stereo stream given room for 7 samples writes 6. The result
        // counts samples, not frames, and is 0 once all frames are out.
        while (read_ < frames_ && written + frame_.size() <= out.size()) {
            for (float v : frame_) out[written++] = v;
            ++read_;
        }
        return written;
    }

private:
    std::uint64_t frames_;
    std::uint32_t rate_;
    std::vector<float> frame_;
    std::uint64_t read_ = 0;
};

// The frame number n as its only sample, so positions can be read off the output.
class RampStream final : public SampleStream {
public:
    // At 1000 frames a second and a value of n / 1000, each sample equals its own time in seconds:
    // frame 500 reads 0.5. The stream has no seek of its own and can only be read forward.
    explicit RampStream(std::uint64_t frames) : frames_(frames) {}
    std::uint16_t channels() const override { return 1; }
    std::uint32_t sample_rate() const override { return 1000; }
    Result<std::size_t> read(std::span<float> out) override {
        std::size_t written = 0;
        while (next_ < frames_ && written < out.size()) out[written++] = static_cast<float>(next_++) / 1000.0f;
        return written;
    }

private:
    std::uint64_t frames_;
    std::uint64_t next_ = 0;
};

struct Levels {
    double left = 0.0;
    double right = 0.0;
};

// Renders `frames` stereo frames, left and right interleaved, and sums the absolute values per
// side so that opposite signs cannot cancel. Calling it moves the players on, so two calls measure
// successive stretches of the sound.
Levels levels(Mixer& mixer, std::size_t frames) {
    std::vector<float> out(frames * 2);
    mixer.render(out);
    Levels sum;
    for (std::size_t i = 0; i < frames; ++i) {
        sum.left += std::abs(out[2 * i]);
        sum.right += std::abs(out[2 * i + 1]);
    }
    return sum;
}

// Hand-over order for a plain player: built at the mixer's rate, filled, attached, then started,
// as players start paused. The caller has to keep the returned pointer, because the mixer lets go
// of a player that nobody else holds.
std::shared_ptr<Player> playing(Mixer& mixer, std::unique_ptr<SampleStream> stream) {
    auto player = std::make_shared<Player>(mixer.sample_rate());
    player->append(std::move(stream));
    mixer.attach(player);
    player->play();
    return player;
}

TEST(Mixer, EmitterAtTheLeftEarIsLouderOnTheLeftAndSilentWhilePaused) {
    Mixer mixer;
    // The emitter sits exactly on the left ear at (-1, 0, 0), with the right ear two units away.
    auto player = std::make_shared<SpatialPlayer>(mixer.sample_rate(), glm::vec3(-1, 0, 0), glm::vec3(-1, 0, 0),
                                                  glm::vec3(1, 0, 0));
    player->append(std::make_unique<ConstantStream>(48000, 48000, std::vector<float>{0.5f}));
    mixer.attach(player);

    const Levels born = levels(mixer, 256);  // a player starts paused
    EXPECT_EQ(born.left, 0.0);
    EXPECT_EQ(born.right, 0.0);

    player->play();
    const Levels near_left = levels(mixer, 256);
    EXPECT_GT(near_left.left, 0.0);
    EXPECT_GT(near_left.left, 1.5 * near_left.right);

    player->set_emitter_position(glm::vec3(1, 0, 0));
    const Levels near_right = levels(mixer, 256);
    EXPECT_GT(near_right.right, 1.5 * near_right.left);

    player->pause();
    // Read after pause(), so that the comparison below covers only the render made while paused.
    const double elapsed = player->elapsed_seconds();
    const Levels paused = levels(mixer, 256);
    EXPECT_EQ(paused.left + paused.right, 0.0);
    EXPECT_EQ(player->elapsed_seconds(), elapsed);  // a paused player does not move on
}

TEST(Mixer, FarEmittersFadeAndBothEarsHearOneInTheMiddle) {
    Mixer mixer;
    auto player = std::make_shared<SpatialPlayer>(mixer.sample_rate(), glm::vec3(0, 0, -1), glm::vec3(-1, 0, 0),
                                                  glm::vec3(1, 0, 0));
    player->append(std::make_unique<ConstantStream>(48000, 48000, std::vector<float>{0.5f, 0.5f}));
    mixer.attach(player);
    player->play();
    const Levels middle = levels(mixer, 128);
    EXPECT_NEAR(middle.left, middle.right, 1e-6);
    // The distance to either ear grows from about 1.4 to about 100, some 70 times, which leaves
    // room above the factor of 50 asked for below.
    player->set_emitter_position(glm::vec3(0, 0, -100));
    const Levels far = levels(mixer, 128);
    EXPECT_LT(far.left, middle.left / 50.0);
}

TEST(Mixer, PlainPlayerCarriesStereoAtItsVolumeAndMonoOnBothSides) {
    Mixer mixer;
    auto stereo = playing(mixer, std::make_unique<ConstantStream>(1000, 48000, std::vector<float>{0.4f, -0.2f}));
    stereo->set_volume(0.5f);
    // Eight samples are four stereo frames; the first pair is enough, as the input is constant. At
    // volume 0.5 the frame {0.4, -0.2} comes out as {0.2, -0.1}.
    std::vector<float> out(8);
    mixer.render(out);
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    EXPECT_FLOAT_EQ(out[1], -0.1f);
    // Without this the stereo sound, which still has frames left, would be added to the mono one
    // in the next render.
    stereo->stop();

    auto mono = playing(mixer, std::make_unique<ConstantStream>(1000, 48000, std::vector<float>{0.3f}));
    mixer.render(out);
    EXPECT_FLOAT_EQ(out[0], 0.3f);
    EXPECT_FLOAT_EQ(out[1], 0.3f);
}

TEST(Mixer, SumIsKeptWithinFullScale) {
    Mixer mixer;
    // Both players must stay held until the render, or there would be no sum to bound: 0.8 + 0.8 =
    // 1.6, which comes out as 1.0.
    auto a = playing(mixer, std::make_unique<ConstantStream>(100, 48000, std::vector<float>{0.8f}));
    auto b = playing(mixer, std::make_unique<ConstantStream>(100, 48000, std::vector<float>{0.8f}));
    std::vector<float> out(4);
    mixer.render(out);
    EXPECT_EQ(out[0], 1.0f);
}

TEST(Mixer, LetsGoOfStoppedAndDroppedPlayers) {
    Mixer mixer;
    auto kept = playing(mixer, std::make_unique<ConstantStream>(100000, 48000, std::vector<float>{0.1f}));
    auto stopped = playing(mixer, std::make_unique<ConstantStream>(100000, 48000, std::vector<float>{0.1f}));
    auto dropped = playing(mixer, std::make_unique<ConstantStream>(100000, 48000, std::vector<float>{0.1f}));
    EXPECT_EQ(mixer.player_count(), 3u);
    stopped->stop();
    // Gives up the only pointer the test has to this player, without stopping it first; the
    // stopped player above is the opposite case.
    dropped.reset();
    std::vector<float> out(16);
    mixer.render(out);
    EXPECT_EQ(mixer.player_count(), 1u);  // the stopped one goes though its owner still holds it
    EXPECT_FLOAT_EQ(out[0], 0.1f);        // only the kept one is heard
}

TEST(Player, RunsOutAtTheEndOfItsQueueAndResamplesToTheOutputRate) {
    Mixer mixer;
    // 0.1 s at 24 kHz: 4800 output frames at 48 kHz.
    auto player = playing(mixer, std::make_unique<ConstantStream>(2400, 24000, std::vector<float>{0.25f}));
    // Room for 2400 stereo frames, 0.05 s at 48 kHz. The source moves on half a frame per output
    // frame, so this render uses 1200 of its 2400 frames.
    std::vector<float> out(2 * 2400);
    mixer.render(out);
    EXPECT_NEAR(player->elapsed_seconds(), 0.05, 1e-4);
    EXPECT_FALSE(player->empty());
    // At double speed the step is 24000 × 2 / 48000 = 1 source frame per output frame. The 1200
    // frames left end at output frame 1200, so frame 1100 is still heard and frame 1300 is silent.
    player->set_speed(2.0f);
    mixer.render(out);  // twice as fast: the second half in 1200 frames
    EXPECT_TRUE(player->empty());
    EXPECT_FLOAT_EQ(out[2 * 1100], 0.25f);
    EXPECT_EQ(out[2 * 1300], 0.0f);
}

// A stream past what the mixer plays is not queued, so its rate never sets the resampling step.
TEST(Player, StreamsPastTheMixersRateOrChannelsAreNotQueued) {
    struct Case { std::uint32_t rate; std::size_t channels; bool queued; };
    // Both limits are inclusive: a stream exactly at the maximum is taken and one step above is
    // not. append() is not asked for a result here; a refusal shows only in the player staying
    // empty.
    const Case cases[] = {
        {max_sample_rate, 1, true}, {max_sample_rate + 1, 1, false}, {4'294'967'295u, 2, false},
        {48000, max_channels, true}, {48000, max_channels + 1u, false},
    };
    for (const Case& c : cases) {
        Player player(48000);
        player.append(std::make_unique<ConstantStream>(10, c.rate, std::vector<float>(c.channels, 0.5f)));
        EXPECT_EQ(!player.empty(), c.queued) << c.rate << " Hz, " << c.channels << " channels";
    }
}

TEST(Player, SpeedAndVolumeOutsideTheirRangeAreBounded) {
    Player player(48000);
    // NaN compares false with everything, so a plain range check could let it through. Zero is
    // raised to 0.01, since at speed 0 a stream would never advance to its end.
    player.set_speed(std::nanf(""));
    EXPECT_EQ(player.speed(), 1.0f);
    player.set_speed(0.0f);
    EXPECT_EQ(player.speed(), 0.01f);
    player.set_speed(1e9f);
    EXPECT_EQ(player.speed(), 100.0f);
    player.set_volume(-2.0f);
    EXPECT_EQ(player.volume(), 0.0f);
    player.set_volume(std::nanf(""));
    EXPECT_EQ(player.volume(), 0.0f);
}

TEST(Player, SeeksForwardInAStreamAndRefusesWhatItCannotDo) {
    // The mixer runs at the ramp's own rate, so no resampling blurs the values and one output
    // frame is one source frame.
    Mixer mixer(1000);
    auto player = playing(mixer, std::make_unique<RampStream>(1000));
    ASSERT_TRUE(player->seek(0.5));
    EXPECT_DOUBLE_EQ(player->elapsed_seconds(), 0.5);
    std::vector<float> out(2);
    mixer.render(out);
    EXPECT_FLOAT_EQ(out[0], 0.5f);  // frame 500

    // The ramp has already given out frame 500 and cannot go back. Negative, NaN and infinite
    // times are refused as well, and the position must not fall back after any of these refusals.
    EXPECT_FALSE(player->seek(0.2));  // backwards in a plain stream
    EXPECT_FALSE(player->seek(-1.0));
    EXPECT_FALSE(player->seek(std::nan("")));
    EXPECT_FALSE(player->seek(INFINITY));
    EXPECT_GE(player->elapsed_seconds(), 0.5);

    // The stream lasts 1 s, so a seek to 5 s succeeds by using it up, which is not treated as a
    // failure.
    ASSERT_TRUE(player->seek(5.0));  // past the end: the sound is over
    EXPECT_TRUE(player->empty());
    EXPECT_FALSE(player->seek(0.0));  // nothing left to seek in
}

TEST(LoopedStream, RepeatsAndSeeksModuloItsLength) {
    RampStream source(10);
    LoopedStream looped(source);
    EXPECT_EQ(looped.frames(), 10u);
    // 25 samples take two and a half rounds of the 10 frames: index 10 is frame 0 again and index
    // 24 is frame 4, value 0.004.
    std::vector<float> out(25);
    ASSERT_EQ(looped.read(out).value(), 25u);
    EXPECT_FLOAT_EQ(out[9], 0.009f);
    EXPECT_FLOAT_EQ(out[10], 0.0f);
    EXPECT_FLOAT_EQ(out[24], 0.004f);
    // 37 modulo 10 is 7, hence the 0.007 read next.
    ASSERT_TRUE(looped.seek_frame(37));
    ASSERT_EQ(looped.read(std::span<float>(out).first(1)).value(), 1u);
    EXPECT_FLOAT_EQ(out[0], 0.007f);

    // Backwards seeking works in a looped sound played by a player.
    Mixer mixer(1000);
    // A RampStream cannot be rewound, so the second loop gets a fresh source.
    RampStream again(10);
    auto player = playing(mixer, std::make_unique<LoopedStream>(again));
    std::vector<float> block(2 * 25);
    mixer.render(block);
    EXPECT_FALSE(player->empty());
    // 25 frames have played, so 0.002 s lies behind the current position. The plain ramp refuses
    // such a seek; the loop takes it, and the next frame is number 2.
    EXPECT_TRUE(player->seek(0.002));
    mixer.render(std::span<float>(block).first(2));
    EXPECT_FLOAT_EQ(block[0], 0.002f);
}

TEST(LoopedStream, NothingDecodedEndsAtOnce) {
    RampStream empty(0);
    // With no frames there is nothing to repeat, so a read must return 0 and not go round forever.
    // The player then drops the stream within a single render.
    LoopedStream looped(empty);
    std::vector<float> out(4);
    EXPECT_EQ(looped.read(out).value(), 0u);
    Mixer mixer;
    RampStream again(0);
    auto player = playing(mixer, std::make_unique<LoopedStream>(again));
    mixer.render(out);
    EXPECT_TRUE(player->empty());
}

}  // namespace
}  // namespace tavik::audio
