/*
 * Turns a RIFF WAVE file held in memory into a decoder that hands out interleaved float samples.
 * open walks the chunks, takes the format that precedes the sample data, and gives a WavDecoder
 * the offset and size of those samples. The decoder keeps the bytes and a frame position, so a
 * read converts only the frames it returns. checked_format has to pass first: the decoder's
 * divisions by channels and block size, and the choice of conversion by bit depth, rely on what it
 * admits.
 */
#include "state/resources/wav_decoder.hpp"

#include <cstring>
#include <optional>
#include <utility>

#include <fmt/format.h>

namespace tavik::wav {
namespace {

// WAVE numbers are little-endian. Building them from single bytes works at any alignment: 0x34
// 0x12 becomes 0x1234.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The format as the mixer can play it.
Result<Format> checked_format(std::span<const std::uint8_t> contents) {
    auto read = read_format(contents);
    if (!read) return Error("wav: " + read.error().to_string());
    const Format f = *read;
    if (f.channels == 0) return Error("wav: no channels");
    if (f.channels > audio::max_channels) {
        return Error(fmt::format("wav: {} channels, more than the {} the mixer plays", f.channels, audio::max_channels));
    }
    if (f.sample_rate == 0) return Error("wav: sample rate 0");
    if (f.sample_rate > audio::max_sample_rate) {
        return Error(fmt::format("wav: sample rate {} Hz, more than the {} Hz the mixer plays", f.sample_rate,
                                 audio::max_sample_rate));
    }
    const bool pcm = f.tag == format_pcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool ieee = f.tag == format_float && f.bits == 32;
    if (!pcm && !ieee) return Error("wav: unsupported sample format " + std::to_string(f.tag) + " with " +
                                    std::to_string(f.bits) + " bits");
    // read finds its start by block_align but steps through samples by bits / 8, so the two must
    // agree: 16-bit stereo needs 2 * 2 = 4. The match also rules out a zero block size, by which
    // the decoder divides.
    if (f.block_align != f.channels * (f.bits / 8)) return Error("wav: block size does not match the format");
    return f;
}

float sample_at(const Format& f, const std::uint8_t* p) {
    switch (f.bits) {
        // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
        // about 0.992.
        case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16: return static_cast<float>(static_cast<std::int16_t>(u16(p))) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that the shift back by 8 copies the
            // sign: FF FF FF becomes 0xFFFFFF00, then -1.
            const std::int32_t v = static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (p[2] << 24)) >> 8;
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            if (f.tag == format_float) {
                float v;
                std::memcpy(&v, p, 4);
                return bounded_sample(v);
            }
            return static_cast<float>(static_cast<std::int32_t>(u32(p))) / 2147483648.0f;
    }
}

class WavDecoder final : public SoundDecoder {
public:
    // The division drops an incomplete last frame: 10 bytes with 4-byte frames count as 2 frames.
    WavDecoder(SoundBytes bytes, Format format, std::size_t data_offset, std::size_t data_size)
        : bytes_(std::move(bytes)), format_(format), data_offset_(data_offset),
          frames_(data_size / format.block_align) {}

    std::uint16_t channels() const override { return format_.channels; }
    std::uint32_t sample_rate() const override { return format_.sample_rate; }
    std::optional<std::uint64_t> total_frames() const override { return frames_; }

    Result<std::size_t> read(std::span<float> out) override {
        // Only whole frames are written: room for 5 floats in stereo takes 2 frames and answers 4.
        // At the end of the data the answer is 0, not an error.
        const std::size_t wanted = out.size() / format_.channels;
        const std::size_t frames = std::min<std::size_t>(wanted, frames_ - position_);
        const std::size_t bytes_per_sample = format_.bits / 8;
        const std::uint8_t* p = bytes_->data() + data_offset_ + position_ * format_.block_align;
        std::size_t n = 0;
        for (std::size_t i = 0; i < frames * format_.channels; ++i, p += bytes_per_sample)
            out[n++] = sample_at(format_, p);
        position_ += frames;
        return n;
    }

private:
    SoundBytes bytes_;
    Format format_;
    std::size_t data_offset_;
    std::uint64_t frames_;
    std::uint64_t position_ = 0;
};

}  // namespace

Result<std::unique_ptr<SoundDecoder>> open(SoundBytes bytes) {
    const std::vector<std::uint8_t>& b = *bytes;
    if (!looks_like_wav(b)) return Error("wav: not a RIFF WAVE file");
    // Played from memory, a file is whole: a chunk the file ends inside is refused.
    std::optional<Format> format;
    std::optional<Error> failed;
    std::optional<std::pair<std::size_t, std::size_t>> data;  // offset and size
    walk_chunks(b, [&](const Chunk& chunk) {
        // Tested before the id, so a cut chunk of any kind fails the file if the walk meets it
        // before the sample data.
        if (chunk.cut) {
            failed = Error("wav: file is truncated");
        } else if (chunk.id == "fmt ") {
            auto read = checked_format(chunk.contents);
            if (!read) failed = read.error();
            else format = *read;
        } else if (chunk.id == "data") {
            if (!format) failed = Error("wav: sample data before the format chunk");
            else data = std::pair{static_cast<std::size_t>(chunk.contents.data() - b.data()), chunk.contents.size()};
        }
        return !failed && !data;
    });
    if (failed) return *failed;
    // A data chunk of size 0 still counts as found and gives a decoder with no frames.
    if (!data) return Error(format ? "wav: no sample data" : "wav: no format chunk");
    std::unique_ptr<SoundDecoder> decoder = std::make_unique<WavDecoder>(std::move(bytes), *format, data->first, data->second);
    return decoder;
}

}  // namespace tavik::wav
