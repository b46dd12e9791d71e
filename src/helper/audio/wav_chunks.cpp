/*
 * Reads the layout of a RIFF WAVE file held in memory, handing out views into it rather than
 * copies. The walk does not check the signature itself; it only starts past the 12 header bytes.
 * Numbers are built from single bytes, low byte first, so neither alignment nor the host's byte
 * order matters.
 */
#include "helper/audio/wav_chunks.hpp"

#include <algorithm>
#include <cstring>

namespace tavik::wav {
namespace {

constexpr std::size_t riff_header_size = 12;
constexpr std::size_t chunk_header_size = 8;
constexpr std::size_t extensible_chunk_size = 40;

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

bool looks_like_wav(std::span<const std::uint8_t> file) {
    return file.size() >= riff_header_size && std::memcmp(file.data(), "RIFF", 4) == 0 &&
           std::memcmp(file.data() + 8, "WAVE", 4) == 0;
}

void walk_chunks(std::span<const std::uint8_t> file, const std::function<bool(const Chunk&)>& visit) {
    std::uint64_t at = riff_header_size;
    while (at + chunk_header_size <= file.size()) {
        const std::uint8_t* header = file.data() + at;
        const std::uint32_t size = u32(header + 4);
        const std::uint64_t start = at + chunk_header_size;
        // A chunk that claims 100 bytes with 60 left gets those 60 and counts as cut.
        const std::uint64_t end = std::min<std::uint64_t>(start + size, file.size());
        const Chunk chunk{std::string_view(reinterpret_cast<const char*>(header), 4),
                          file.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)),
                          end - start < size};
        if (!visit(chunk) || chunk.cut) return;
        // The pad byte is not part of the size: a chunk at 12 of size 5 has its contents at 20 to
        // 25 and the next header at 26.
        at = start + size + (size & 1u);
    }
}

Result<Format> read_format(std::span<const std::uint8_t> contents) {
    if (contents.size() < format_chunk_size) return Error("format chunk too short");
    const std::uint8_t* p = contents.data();
    // Bytes 8 to 11, the average byte rate, are skipped.
    Format format{u16(p), u16(p + 2), u32(p + 4), u16(p + 12), u16(p + 14)};
    if (format.tag == format_extensible) {
        if (contents.size() < extensible_chunk_size) return Error("extensible format chunk too short");
        format.tag = u16(p + 24);  // the first two bytes of the sub-format's GUID
    }
    return format;
}

}  // namespace tavik::wav
