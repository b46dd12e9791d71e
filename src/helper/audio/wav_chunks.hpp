#pragma once
// The one reader of RIFF WAVE files' layout, for the engine's decoder and the
// converter's reader of the legacy game's sounds: the chunk walk and the format
// chunk. What each makes of the samples (floats to play, 16-bit PCM to write),
// and how strict it is with a file cut short, is its own.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "helper/result.hpp"

namespace tavik::wav {

inline constexpr std::uint16_t format_pcm = 1;
inline constexpr std::uint16_t format_float = 3;
inline constexpr std::uint16_t format_extensible = 0xFFFE;
// The fields of a plain format chunk; an extensible one holds 40 bytes.
inline constexpr std::size_t format_chunk_size = 16;

struct Format {
    std::uint16_t tag = 0;  // an extensible format's sub-format in its place
    std::uint16_t channels = 0;
    std::uint32_t sample_rate = 0;
    std::uint16_t block_align = 0;
    std::uint16_t bits = 0;
};

// "RIFF", a size, "WAVE".
bool looks_like_wav(std::span<const std::uint8_t> file);

// A chunk as the walk hands it: its id, its contents and whether the file ends
// before the contents its size claims (then the contents are what is there).
struct Chunk {
    std::string_view id;
    std::span<const std::uint8_t> contents;
    bool cut = false;
};

// Hands `visit` every chunk after the RIFF WAVE header in file order (odd sizes
// padded), until it returns false or the file ends; a cut chunk is the last.
// Sizes come from the file: positions are kept in 64 bits, so no claimed size
// wraps around.
void walk_chunks(std::span<const std::uint8_t> file, const std::function<bool(const Chunk&)>& visit);

// The format chunk's fields. Errors: "format chunk too short", "extensible
// format chunk too short".
Result<Format> read_format(std::span<const std::uint8_t> contents);

}  // namespace tavik::wav
