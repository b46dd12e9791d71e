#pragma once
// The legacy game's WAV files read by the engine's chunk walk (helper/audio/wav_chunks), and the 16-bit PCM WAV
// files the engine plays written from them. Only PCM is read: 8-bit samples are
// widened to 16 bits, 16-bit ones pass unchanged; there is no resampling and no
// channel mixing.

#include <cstdint>
#include <span>
#include <string>

#include "helper/result.hpp"

namespace dravon_converter::wav {

struct Pcm16 {
    std::uint16_t channels = 0;  // as the source's header says, 0 included
    std::uint32_t sample_rate = 0;
    std::string samples;  // little-endian 16-bit samples, interleaved
};

// A RIFF WAVE file's PCM samples as 16-bit values. Errors: "no RIFF WAVE file",
// "fmt or data chunk missing", "format <tag> is no PCM", "<bits> bit PCM not
// supported", "sample rate 0".
tavik::Result<Pcm16> read_pcm(std::span<const std::uint8_t> file);

// The whole 16-bit PCM WAV file: the 44-byte header, then the samples. A channel
// count of 0 is written as 1. Fails when the samples are too many for the header's
// 32-bit sizes.
tavik::Result<std::string> pcm16_file(const Pcm16& sound);

}  // namespace dravon_converter::wav
