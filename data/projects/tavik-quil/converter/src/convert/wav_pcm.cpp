#include "convert/wav_pcm.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include <fmt/format.h>


namespace dravon_converter::wav {

using tavik::Error;

namespace {

constexpr std::size_t riff_header_size = 12;
constexpr std::size_t chunk_header_size = 8;
constexpr std::size_t fmt_size = 16;
constexpr std::uint32_t output_header_size = 44;

std::uint16_t u16_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t u32_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

void put_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

bool has_id(std::span<const std::uint8_t> bytes, std::size_t at, const char (&id)[5]) {
    return std::memcmp(bytes.data() + at, id, 4) == 0;
}

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sample_rate = 0;
    std::uint16_t bits = 0;
};

}  // namespace

tavik::Result<Pcm16> read_pcm(std::span<const std::uint8_t> file) {
    if (file.size() < riff_header_size || !has_id(file, 0, "RIFF") || !has_id(file, 8, "WAVE")) {
        return Error("no RIFF WAVE file");
    }
    std::optional<Format> format;
    std::optional<std::span<const std::uint8_t>> data;
    // Sizes are taken from the file: positions are kept in 64 bits so a chunk
    // claiming 4 GB cannot wrap around, and contents are cut at the file's end.
    std::uint64_t at = riff_header_size;
    while (at + chunk_header_size <= file.size()) {
        const auto start = static_cast<std::size_t>(at);
        const std::uint32_t size = u32_at(file, start + 4);
        const std::uint64_t contents_start = at + chunk_header_size;
        const std::uint64_t contents_end = std::min<std::uint64_t>(contents_start + size, file.size());
        const auto contents = file.subspan(static_cast<std::size_t>(contents_start),
                                           static_cast<std::size_t>(contents_end - contents_start));
        if (has_id(file, start, "data")) {
            data = contents;
        } else if (has_id(file, start, "fmt ") && contents.size() >= fmt_size) {
            format = Format{u16_at(contents, 0), u16_at(contents, 2), u32_at(contents, 4), u16_at(contents, 14)};
        }
        at = contents_start + size + (size & 1u);
    }
    if (!format || !data) return Error("fmt or data chunk missing");
    if (format->tag != 1) return Error(fmt::format("format {} is no PCM", format->tag));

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
