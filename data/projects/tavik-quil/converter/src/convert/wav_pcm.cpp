#include "convert/wav_pcm.hpp"

#include <algorithm>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "helper/audio/wav_chunks.hpp"

namespace dravon_converter::wav {

using tavik::Error;

namespace {

constexpr std::uint32_t output_header_size = 44;

void put_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

}  // namespace

tavik::Result<Pcm16> read_pcm(std::span<const std::uint8_t> file) {
    if (!tavik::wav::looks_like_wav(file)) return Error("no RIFF WAVE file");
    // The legacy files are taken as they come: a chunk cut by the file's end gives
    // what is there, a later chunk of one id replaces an earlier one, and a format
    // chunk too short to read is none.
    std::optional<tavik::wav::Format> format;
    std::optional<std::span<const std::uint8_t>> data;
    tavik::wav::walk_chunks(file, [&](const tavik::wav::Chunk& chunk) {
        if (chunk.id == "data") {
            data = chunk.contents;
        } else if (chunk.id == "fmt ") {
            if (auto read = tavik::wav::read_format(chunk.contents)) format = *read;
        }
        return true;
    });
    if (!format || !data) return Error("fmt or data chunk missing");
    if (format->tag != tavik::wav::format_pcm) return Error(fmt::format("format {} is no PCM", format->tag));

    Pcm16 sound{format->channels, format->sample_rate, {}};
    if (format->bits == 8) {
        // Unsigned 8-bit u becomes (u - 128) * 256: a zero low byte and u with its
        // top bit flipped as the high byte.
        sound.samples.resize(data->size() * 2);
        for (std::size_t i = 0; i < data->size(); ++i) {
            sound.samples[2 * i] = '\0';
            sound.samples[2 * i + 1] = static_cast<char>((*data)[i] ^ 0x80u);
        }
    } else if (format->bits == 16) {
        sound.samples.assign(reinterpret_cast<const char*>(data->data()), data->size() & ~std::size_t{1});
    } else {
        return Error(fmt::format("{} bit PCM not supported", format->bits));
    }
    if (format->sample_rate == 0) return Error("sample rate 0");
    return sound;
}

tavik::Result<std::string> pcm16_file(const Pcm16& sound) {
    constexpr std::uint64_t size_limit = std::numeric_limits<std::uint32_t>::max();
    if (sound.samples.size() + output_header_size - 8 > size_limit) {
        return Error(fmt::format("{} sample bytes are too many for a WAV file", sound.samples.size()));
    }
    const auto data_size = static_cast<std::uint32_t>(sound.samples.size());
    // A header claiming 0 channels is mono: the block align and byte rate follow
    // the written count, so a player never divides by a zero block.
    const std::uint16_t channels = std::max<std::uint16_t>(sound.channels, 1);
    const std::uint64_t byte_rate = std::uint64_t{sound.sample_rate} * channels * 2;
    if (byte_rate > size_limit || channels > 0x7FFF) {
        return Error(fmt::format("{} channels at {} Hz are too many for a WAV file", channels, sound.sample_rate));
    }

    std::string out;
    out.reserve(output_header_size + sound.samples.size());
    out.append("RIFF");
    put_le(out, data_size + 36, 4);
    out.append("WAVEfmt ");
    put_le(out, 16, 4);
    put_le(out, 1, 2);
    put_le(out, channels, 2);
    put_le(out, sound.sample_rate, 4);
    put_le(out, static_cast<std::uint32_t>(byte_rate), 4);
    put_le(out, channels * 2u, 2);
    put_le(out, 16, 2);
    out.append("data");
    put_le(out, data_size, 4);
    out.append(sound.samples);
    return out;
}

}  // namespace dravon_converter::wav
