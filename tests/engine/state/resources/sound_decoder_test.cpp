/*
 * Checks SoundDecoder on files built in memory, first WAVE, then data of no known format, then Ogg
 * Vorbis. Most tests build bytes, wrap them with share, open a decoder and drain it through
 * read_all, comparing floats with known values. The others feed cut, unsupported or garbled files
 * and expect an error when opening, or at least that reading comes to an end. Opening must succeed
 * before a decoder is dereferenced, which is why ASSERT_TRUE or an equivalent check stands in
 * front of each use.
 */
#include "state/resources/sound_decoder.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/state/resources/sound_bytes.hpp"

namespace tavik {
namespace {

using testing_support::Bytes;
using testing_support::build_wav;
using testing_support::encode_ogg;
using testing_support::pcm16;
using testing_support::put32;
using testing_support::sine;
using testing_support::WavLayout;

// The bytes become shared and constant, which lets several decoders read one buffer without
// copying it.
SoundBytes share(Bytes b) { return std::make_shared<const Bytes>(std::move(b)); }

// Drains a decoder from its current position. read reports how many floats it wrote, not how many
// frames, so the count is used directly as an offset into the chunk. An error is recorded as a
// test failure and ends the loop, and the caller then gets what was read up to that point.
std::vector<float> read_all(SoundDecoder& decoder) {
    std::vector<float> all;
    // Room for 1000 whole frames whatever the channel count.
    std::vector<float> chunk(1000 * decoder.channels());
    while (true) {
        auto n = decoder.read(chunk);
        EXPECT_TRUE(n.ok()) << (n.ok() ? "" : n.error().to_string());
        if (!n.ok() || *n == 0) break;
        all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<long>(*n));
    }
    return all;
}

TEST(WavDecoder, DecodesSixteenBitStereoExactly) {
    WavLayout layout;
    layout.channels = 2;
    layout.rate = 8000;
    // Six samples on two channels make three frames. Samples are divided by 32768, so -32768 maps
    // to -1 exactly while 32767 stays just below 1. All the quotients fit a float exactly, which
    // is why plain equality works.
    layout.samples = pcm16({0, 16384, -32768, 32767, 100, -100});
    auto decoder = SoundDecoder::open(share(build_wav(layout)));
    ASSERT_TRUE(decoder.ok()) << decoder.error().to_string();
    EXPECT_EQ((*decoder)->channels(), 2);
    EXPECT_EQ((*decoder)->sample_rate(), 8000u);
    EXPECT_EQ((*decoder)->total_frames(), 3u);
    EXPECT_DOUBLE_EQ(*(*decoder)->total_duration(), 3.0 / 8000.0);
    const std::vector<float> expected = {0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f, 100.0f / 32768.0f, -100.0f / 32768.0f};
    EXPECT_EQ(read_all(**decoder), expected);
}

TEST(WavDecoder, ReadsEverySampleFormat) {
    auto float_bytes = [](float v) {
        Bytes b(4);
        std::memcpy(b.data(), &v, 4);
        return b;
    };
    struct Case { const char* what; WavLayout layout; float first; };
    // The brace lists follow the field order of WavLayout. 8-bit data is unsigned around 128, so
    // 0x00 gives (0 - 128) / 128 = -1. The wider formats are signed: the 24-bit bytes 00 00 C0 are
    // -4194304, and divided by 8388608 that is -0.5.
    const Case cases[] = {
        {"8-bit", {1, 1, 1, 11025, 8, {0x00, 0xC0}, {}}, -1.0f},
        {"24-bit", {1, 1, 1, 11025, 24, {0x00, 0x00, 0xC0, 0x00, 0x00, 0x40}, {}}, -0.5f},
        {"32-bit", {1, 1, 1, 11025, 32, {0x00, 0x00, 0x00, 0x40, 0, 0, 0, 0}, {}}, 0.5f},
        {"float", {3, 3, 1, 11025, 32, float_bytes(0.25f), {}}, 0.25f},
        {"extensible pcm", {0xFFFE, 1, 1, 11025, 16, pcm16({-16384, 0}), {}}, -0.5f},
        {"odd chunk before data", {1, 1, 1, 11025, 16, pcm16({8192}), {'a', 'b', 'c'}}, 0.25f},
    };
    for (const Case& c : cases) {
        auto decoder = SoundDecoder::open(share(build_wav(c.layout)));
        ASSERT_TRUE(decoder.ok()) << c.what << ": " << decoder.error().to_string();
        const auto samples = read_all(**decoder);
        ASSERT_FALSE(samples.empty()) << c.what;
        // For the odd chunk the first value also proves that the pad byte was skipped; otherwise
        // the search for the data chunk would begin one byte early.
        EXPECT_FLOAT_EQ(samples.front(), c.first) << c.what;
    }
}

// Float data may hold anything; what comes out stays within [-1, 1].
TEST(WavDecoder, FloatSamplesAreClampedAndNaNIsSilence) {
    // The floats go in as raw bits, so NaN and infinity reach the decoder unchanged. A NaN let
    // through would fail the comparison, as it equals nothing, itself included.
    Bytes data;
    for (float v : {std::nanf(""), 1e30f, -1e30f, INFINITY, -1.5f, 0.75f}) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        put32(data, bits);
    }
    auto decoder = SoundDecoder::open(share(build_wav({3, 3, 1, 11025, 32, data, {}})));
    ASSERT_TRUE(decoder.ok()) << decoder.error().to_string();
    EXPECT_EQ(read_all(**decoder), (std::vector<float>{0.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0.75f}));
}

// The whole file is 60 bytes: 12 of RIFF header, 24 of fmt chunk, 8 of data header and 16 of
// samples. Even the cut at 59, one byte short of the announced samples, must fail on opening and
// not later while reading.
TEST(WavDecoder, EveryTruncationIsAnError) {
    WavLayout layout;
    layout.samples = pcm16({1, 2, 3, 4, 5, 6, 7, 8});
    const Bytes whole = build_wav(layout);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        auto decoder = SoundDecoder::open(share(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut))));
        EXPECT_FALSE(decoder.ok()) << "cut at " << cut;
    }
}

TEST(WavDecoder, RejectsUnsupportedOrInconsistentFormats) {
    struct Case { const char* what; WavLayout layout; std::string message; };
    // Messages are compared in full, so a change of wording in the decoder has to be repeated
    // here. The nine-channel case holds nine samples, one whole frame, so its channel count is
    // what gets it refused.
    const Case cases[] = {
        {"adpcm", {2, 2, 1, 8000, 4, pcm16({0}), {}}, "wav: unsupported sample format 2 with 4 bits"},
        {"12-bit pcm", {1, 1, 1, 8000, 12, pcm16({0}), {}}, "wav: unsupported sample format 1 with 12 bits"},
        {"no channels", {1, 1, 0, 8000, 16, pcm16({0}), {}}, "wav: no channels"},
        {"rate past the mixer", {1, 1, 1, 4'294'967'295u, 16, pcm16({0}), {}},
         "wav: sample rate 4294967295 Hz, more than the 192000 Hz the mixer plays"},
        {"nine channels", {1, 1, 9, 8000, 16, pcm16({0, 0, 0, 0, 0, 0, 0, 0, 0}), {}},
         "wav: 9 channels, more than the 8 the mixer plays"},
    };
    for (const Case& c : cases) {
        auto decoder = SoundDecoder::open(share(build_wav(c.layout)));
        ASSERT_FALSE(decoder.ok()) << c.what;
        EXPECT_EQ(decoder.error().to_string(), c.message) << c.what;
    }
}

// The highest rate and channel count the mixer plays still open.
TEST(WavDecoder, AcceptsTheMixersHighestRateAndChannelCount) {
    // Together with the refusals above this fixes both limits as inclusive: 8 channels open and 9
    // do not. Eight samples make one frame.
    auto decoder = SoundDecoder::open(share(build_wav({1, 1, 8, 192'000, 16, pcm16({1, 2, 3, 4, 5, 6, 7, 8}), {}})));
    ASSERT_TRUE(decoder.ok()) << decoder.error().to_string();
    EXPECT_EQ((*decoder)->sample_rate(), 192'000u);
    EXPECT_EQ((*decoder)->channels(), 8);
}

TEST(SoundDecoder, UnknownDataGivesNoDecoder) {
    // Covers no bytes at all, the start of an ID3 tag and a run of one repeated byte. A null
    // buffer must come back as an error as well.
    for (const Bytes& data : {Bytes{}, Bytes{'I', 'D', '3', 4, 0, 0}, Bytes(100, 0x55)}) {
        auto decoder = SoundDecoder::open(share(data));
        ASSERT_FALSE(decoder.ok());
        EXPECT_EQ(decoder.error().to_string(), "sound: unsupported format");
    }
    EXPECT_FALSE(SoundDecoder::open(nullptr).ok());
}

TEST(OggDecoder, DecodesKnownLengthAndSignal) {
    const long rate = 44100, frames = 44100;
    const std::vector<float> original = sine(2, rate, frames, 440.0);
    auto decoder = SoundDecoder::open(share(encode_ogg(original, 2, rate)));
    ASSERT_TRUE(decoder.ok()) << decoder.error().to_string();
    EXPECT_EQ((*decoder)->channels(), 2);
    EXPECT_EQ((*decoder)->sample_rate(), 44100u);
    // The length must be exact, although the encoder works in blocks that do not divide 44100
    // evenly.
    EXPECT_EQ((*decoder)->total_frames(), static_cast<std::uint64_t>(frames));
    EXPECT_NEAR(*(*decoder)->total_duration(), 1.0, 1e-9);
    const auto decoded = read_all(**decoder);
    // Has to stop the test on a mismatch, since the loop below indexes both vectors with one
    // counter.
    ASSERT_EQ(decoded.size(), original.size());
    double error = 0, energy = 0;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        error += (decoded[i] - original[i]) * (decoded[i] - original[i]);
        energy += original[i] * original[i];
    }
    // Compares the energy of the error with that of the signal; 1e-3 means the noise lies at least
    // 30 dB below. Shifted or swapped channels would be far above that.
    EXPECT_LT(error / energy, 1e-3);  // lossy, but the same signal
}

// A full-scale square wave overshoots once encoded; the decoder keeps its
// promise of [-1, 1].
TEST(OggDecoder, OvershootIsClamped) {
    std::vector<float> square;
    // Fifty samples at -1, then fifty at 1, and so on: a 220.5 Hz square wave at this rate.
    for (int f = 0; f < 22050; ++f) square.push_back((f / 50) % 2 ? 1.0f : -1.0f);
    auto decoder = SoundDecoder::open(share(encode_ogg(square, 1, 22050)));
    ASSERT_TRUE(decoder.ok()) << decoder.error().to_string();
    const auto decoded = read_all(**decoder);
    ASSERT_EQ(decoded.size(), square.size());
    float peak = 0.0f;
    for (float v : decoded) peak = std::max(peak, std::abs(v));
    // Equality checks two things: a higher peak would mean no clamping, a lower one that the
    // signal never overshot and the test proved nothing.
    EXPECT_EQ(peak, 1.0f);
}

TEST(OggDecoder, DecodersShareTheBytesAndReadIndependently) {
    const SoundBytes bytes = share(encode_ogg(sine(1, 22050, 5000, 300.0), 1, 22050));
    auto first = SoundDecoder::open(bytes);
    auto second = SoundDecoder::open(bytes);
    ASSERT_TRUE(first.ok() && second.ok());
    // One reference here and one in each decoder: both hold the same buffer and neither made its
    // own.
    EXPECT_EQ(bytes.use_count(), 3);
    // The first decoder is read to its end before the second begins, so a shared position would
    // leave the second with nothing.
    const auto a = read_all(**first);
    const auto b = read_all(**second);
    EXPECT_EQ(a.size(), 5000u);
    EXPECT_EQ(a, b);
}

TEST(OggDecoder, TruncatedFilesAreErrors) {
    const Bytes whole = encode_ogg(sine(1, 22050, 22050, 500.0), 1, 22050);
    // The seed is fixed, so a failing cut turns up again on the next run. The remainder keeps each
    // cut below the full size, so at least one byte is gone.
    std::mt19937 random(7);
    std::vector<std::size_t> cuts = {0, 4, 27, 58, whole.size() / 2, whole.size() - 1};
    for (int i = 0; i < 30; ++i) cuts.push_back(random() % whole.size());
    for (std::size_t cut : cuts) {
        auto decoder = SoundDecoder::open(share(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut))));
        ASSERT_FALSE(decoder.ok()) << "cut at " << cut;
    }
    Bytes garbled = whole;
    // XOR with a nonzero value changes each of the up to 60 bytes. Opening may refuse the result
    // or accept it; if it opens, reading goes on until an error, the end or the bound of 1000
    // chunks.
    for (std::size_t i = 200; i < 260 && i < garbled.size(); ++i) garbled[i] ^= 0x5A;
    auto decoder = SoundDecoder::open(share(garbled));
    if (decoder.ok()) {
        std::vector<float> chunk(4096);
        for (int i = 0; i < 1000; ++i) {  // must end, with or without an error
            auto n = (*decoder)->read(chunk);
            if (!n.ok() || *n == 0) break;
        }
    }
}

}  // namespace
}  // namespace tavik
