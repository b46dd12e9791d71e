#include "helper/picture_claims.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <fmt/format.h>

#include <stb_image.h>

namespace tavik::picture_claims {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Past the end these read 0, as the decoder's own reads do.
std::uint32_t u8_at(Bytes b, std::uint64_t at) { return at < b.size() ? b[at] : 0; }
std::uint32_t le16(Bytes b, std::uint64_t at) { return u8_at(b, at) | (u8_at(b, at + 1) << 8); }
std::uint32_t le32(Bytes b, std::uint64_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }
std::uint32_t be16(Bytes b, std::uint64_t at) { return (u8_at(b, at) << 8) | u8_at(b, at + 1); }
std::uint32_t be32(Bytes b, std::uint64_t at) { return (be16(b, at) << 16) | be16(b, at + 2); }

bool holds_at(Bytes b, std::uint64_t at, std::string_view text) {
    return at + text.size() <= b.size() && std::memcmp(b.data() + at, text.data(), text.size()) == 0;
}

std::uint64_t divide_up(std::uint64_t value, std::uint64_t by) { return (value + by - 1) / by; }

enum class Format { Png, Bmp, Gif, Psd, Pic, Jpeg, Pnm, Hdr, Tga, Unknown };

bool is_tga(Bytes b) {
    const std::uint32_t colour_map = u8_at(b, 1);
    const std::uint32_t type = u8_at(b, 2);
    if (colour_map > 1) return false;
    const auto is_sample_size = [](std::uint32_t bits) {
        return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
    };
    if (colour_map == 1) {
        if (type != 1 && type != 9) return false;
        if (!is_sample_size(u8_at(b, 7))) return false;
    } else if (type != 2 && type != 3 && type != 10 && type != 11) {
        return false;
    }
    if (le16(b, 12) < 1 || le16(b, 14) < 1) return false;
    const std::uint32_t bits = u8_at(b, 16);
    if (colour_map == 1 && bits != 8 && bits != 16) return false;
    return is_sample_size(bits);
}

// The format the decoder takes the bytes for: its own tests, in its own order.
Format sniff(Bytes b) {
    if (holds_at(b, 0, "\x89PNG\r\n\x1a\n")) return Format::Png;
    if (holds_at(b, 0, "BM")) {
        const std::uint32_t header = le32(b, 14);
        if (header == 12 || header == 40 || header == 56 || header == 108 || header == 124) return Format::Bmp;
    }
    if (holds_at(b, 0, "GIF87a") || holds_at(b, 0, "GIF89a")) return Format::Gif;
    if (holds_at(b, 0, "8BPS")) return Format::Psd;
    if (holds_at(b, 0, "\x53\x80\xF6\x34") && holds_at(b, 88, "PICT")) return Format::Pic;
    if (!b.empty() && b[0] == 0xFF) {
        std::size_t at = 1;
        while (at < b.size() && b[at] == 0xFF) ++at;
        if (at < b.size() && b[at] == 0xD8) return Format::Jpeg;
    }
    if (holds_at(b, 0, "P5") || holds_at(b, 0, "P6")) return Format::Pnm;
    if (holds_at(b, 0, "#?RADIANCE\n") || holds_at(b, 0, "#?RGBE\n")) return Format::Hdr;
    if (is_tga(b)) return Format::Tga;
    return Format::Unknown;
}

// A claim refused: what the header says against what the file holds.
Error short_of(const Claim& claim, std::uint64_t needed, std::string_view of_what, std::uint64_t held) {
    return Error(fmt::format("the {} claims {}x{} pixels, which take at least {} bytes{}, but it holds {}",
                             claim.format, claim.width, claim.height, needed, of_what, held));
}

Status check_needed(const Claim& claim, Bytes b, std::uint64_t needed) {
    if (b.size() >= needed) return {};
    return short_of(claim, needed, "", b.size());
}

// Deflate's best: a run of 258 bytes in two one-bit codes.
constexpr std::uint64_t deflate_best_ratio = 1032;

Status check_png(const Claim& claim, Bytes b) {
    std::uint64_t channels = 0;
    switch (u8_at(b, 25)) {
        case 0: case 3: channels = 1; break;
        case 2: channels = 3; break;
        case 4: channels = 2; break;
        case 6: channels = 4; break;
        default: return {};  // the decoder refuses the colour type itself
    }
    const std::uint64_t row = divide_up(std::uint64_t(claim.width) * channels * u8_at(b, 24), 8);
    const std::uint64_t filtered = std::uint64_t(claim.height) * (1 + row);
    std::uint64_t held = 0;
    for (std::uint64_t at = 8; at + 8 <= b.size();) {
        const std::uint64_t length = be32(b, at);
        // The CRC after the data may be cut off: the decoder reads it as zeros.
        if (const std::uint64_t left = b.size() - at - 8; length > left) {
            return Error(fmt::format("the png's chunk at byte {} declares {} bytes, but only {} are left", at,
                                     length, left));
        }
        if (holds_at(b, at + 4, "IDAT")) held += length;
        if (holds_at(b, at + 4, "IEND")) break;
        at += 12 + length;
    }
    const std::uint64_t needed = divide_up(filtered, deflate_best_ratio);
    if (held >= needed) return {};
    return short_of(claim, needed, " of image data", held);
}

// Stored as they are: the rows, each padded to four bytes but the last.
Status check_bmp(const Claim& claim, Bytes b) {
    const std::uint64_t bits = le32(b, 14) == 12 ? le16(b, 24) : le16(b, 28);
    const std::uint64_t row = (claim.width * bits + 31) / 32 * 4;
    return check_needed(claim, b, le32(b, 10) + row * (claim.height - 1) + divide_up(claim.width * bits, 8));
}

// Compression gives at best one 12-bit code for a run of 4,096 pixels, so the first
// frame's data must hold at least a byte for each 4,096 pixels of the canvas.
Status check_gif(const Claim& claim, Bytes b) {
    const std::uint64_t needed = divide_up(std::uint64_t(claim.width) * claim.height, 4096);
    auto colour_table = [](std::uint32_t flags) -> std::uint64_t {
        return (flags & 0x80) != 0 ? std::uint64_t{3} << ((flags & 7) + 1) : 0;
    };
    std::uint64_t at = 13 + colour_table(u8_at(b, 10));
    // Skips a chain of data sub-blocks and answers the bytes they hold.
    auto sub_blocks = [&]() {
        std::uint64_t held = 0;
        while (at < b.size() && b[at] != 0) {
            const std::uint64_t length = b[at];
            held += std::min<std::uint64_t>(length, b.size() - at - 1);
            at += 1 + length;
        }
        ++at;
        return held;
    };
    while (at < b.size()) {
        const std::uint32_t block = b[at];
        if (block == 0x21) {  // an extension: label, then its sub-blocks
            at += 2;
            sub_blocks();
            continue;
        }
        if (block != 0x2C || at + 10 > b.size()) break;  // the trailer, or damage: no frame
        at += 10 + colour_table(b[at + 9]) + 1;           // descriptor, colour table, code size
        const std::uint64_t held = sub_blocks();
        if (held >= needed) return {};
        return short_of(claim, needed, " of image data in its first frame", held);
    }
    return Error(fmt::format("the gif claims {}x{} pixels but holds no frame", claim.width, claim.height));
}

// Planes of samples, stored as they are or in runs of up to 128 in two bytes.
Status check_psd(const Claim& claim, Bytes b) {
    const std::uint64_t channels = be16(b, 12);
    if (channels == 0) return Error(fmt::format("the psd claims {}x{} pixels in no channel", claim.width, claim.height));
    const std::uint64_t decoded = std::min<std::uint64_t>(channels, 4);
    const std::uint64_t sample_bytes = be16(b, 22) == 16 ? 2 : 1;
    std::uint64_t at = 26;
    for (int section = 0; section < 3; ++section) at += 4 + be32(b, at);  // mode data, resources, layers
    const std::uint32_t compression = be16(b, at);
    at += 2;
    const std::uint64_t pixels = std::uint64_t(claim.width) * claim.height;
    if (compression == 0) return check_needed(claim, b, at + pixels * decoded * sample_bytes);
    const std::uint64_t row_counts = std::uint64_t(claim.height) * channels * 2;
    return check_needed(claim, b, at + row_counts + decoded * divide_up(pixels, 128) * 2);
}

// Each row is a packet per channel group: stored as it is, in runs of up to 255,
// or mixed (runs of up to 65,535 with a 16-bit count).
Status check_pic(const Claim& claim, Bytes b) {
    constexpr std::uint64_t first_packet = 104;
    constexpr int most_packets = 10;
    std::uint64_t at = first_packet;
    std::uint64_t per_row = 0;
    std::uint32_t channels = 0;
    for (int packet = 0; packet < most_packets; ++packet, at += 4) {
        const std::uint32_t mask = u8_at(b, at + 3) & 0xF0;
        const std::uint64_t samples = std::uint64_t(std::popcount(mask));
        channels |= mask;
        const std::uint64_t width = claim.width;
        switch (u8_at(b, at + 2)) {
            case 0: per_row += width * samples; break;
            case 1: per_row += divide_up(width, 255) * (1 + samples); break;
            case 2: per_row += std::min(divide_up(width, 128) * (1 + samples), divide_up(width, 65535) * (3 + samples)); break;
            default: break;  // the decoder refuses the packet itself
        }
        if (u8_at(b, at) == 0) break;  // the last packet
    }
    if (channels == 0) return Error(fmt::format("the pic claims {}x{} pixels in no channel", claim.width, claim.height));
    return check_needed(claim, b, at + 4 + claim.height * per_row);
}

// Huffman coding gives every 8x8 block at least a bit for its first coefficient.
Status check_jpeg(const Claim& claim, Bytes b) {
    const std::uint64_t blocks = divide_up(claim.width, 8) * divide_up(claim.height, 8);
    return check_needed(claim, b, divide_up(blocks, 8));
}

Status check_pnm(const Claim& claim, Bytes b, std::uint64_t channels, std::uint64_t sample_bytes) {
    return check_needed(claim, b, std::uint64_t(claim.width) * claim.height * channels * sample_bytes);
}

// The pixel data is walked as the decoder reads it (flat, or each row in runs per
// channel): its own reads give zeros past the end, on which a row in runs never
// ends, so the data must hold every row it claims.
Status check_hdr(const Claim& claim, Bytes b) {
    std::uint64_t at = 0;
    auto next_line = [&]() {
        const std::uint64_t start = at;
        while (at < b.size() && b[at] != '\n') ++at;
        const std::uint64_t end = at;
        if (at < b.size()) ++at;
        return end - start;
    };
    next_line();  // the magic
    while (at < b.size() && next_line() != 0) {
    }
    next_line();  // the size
    const std::uint64_t width = claim.width;
    const std::uint64_t pixels = width * claim.height;
    const auto cut = [&](std::uint64_t row) {
        return Error(fmt::format("the hdr claims {}x{} pixels, but its data ends in row {}", claim.width,
                                 claim.height, row + 1));
    };
    if (width < 8 || width >= 32768) return check_needed(claim, b, at + pixels * 4);
    for (std::uint64_t row = 0; row < claim.height; ++row) {
        if (at + 4 > b.size()) return cut(row);
        if (b[at] != 2 || b[at + 1] != 2 || (b[at + 2] & 0x80) != 0) {
            // Not in runs: the decoder reads the whole picture flat from here.
            return check_needed(claim, b, at + pixels * 4);
        }
        if (((std::uint64_t(b[at + 2]) << 8) | b[at + 3]) != width) return {};  // the decoder refuses the row
        at += 4;
        for (int channel = 0; channel < 4; ++channel) {
            for (std::uint64_t filled = 0; filled < width;) {
                if (at >= b.size()) return cut(row);
                const std::uint64_t count = b[at++];
                const std::uint64_t run = count > 128 ? count - 128 : count;
                if (run > width - filled) return {};  // the decoder refuses the run
                const std::uint64_t stored = count > 128 ? 1 : count;
                if (at + stored > b.size()) return cut(row);
                at += stored;
                filled += run;
            }
        }
    }
    return {};
}

// Stored as they are, or in runs of up to 128 pixels, each a byte and one pixel.
Status check_tga(const Claim& claim, Bytes b) {
    constexpr std::uint64_t header_bytes = 18;
    if (b.size() < header_bytes) return check_needed(claim, b, header_bytes);
    const std::uint32_t type = b[2];
    const std::uint64_t pixel_bytes = divide_up(b[16], 8);
    const std::uint64_t map_bytes = b[1] != 0 ? le16(b, 5) * divide_up(b[7], 8) : 0;
    const std::uint64_t header = header_bytes + b[0] + map_bytes;
    const std::uint64_t pixels = std::uint64_t(claim.width) * claim.height;
    if (type >= 9) return check_needed(claim, b, header + divide_up(pixels, 128) * (1 + pixel_bytes));
    return check_needed(claim, b, header + pixels * pixel_bytes);
}

constexpr std::string_view format_name(Format format) {
    switch (format) {
        case Format::Png: return "png";
        case Format::Bmp: return "bmp";
        case Format::Gif: return "gif";
        case Format::Psd: return "psd";
        case Format::Pic: return "pic";
        case Format::Jpeg: return "jpeg";
        case Format::Pnm: return "pnm";
        case Format::Hdr: return "hdr";
        case Format::Tga: return "tga";
        case Format::Unknown: break;
    }
    return "picture";
}

}  // namespace

Result<Claim> read(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max())) return Error("the picture file is too large");
    const int size = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels))
        return Error(std::string("the picture's header does not read: ") + stbi_failure_reason());
    const Format format = sniff(bytes);
    // The decoder's own look at the header keeps the sign of a bitmap stored top row first.
    if (format == Format::Bmp) height = std::abs(height);
    Claim claim{.format = format_name(format)};
    if (width <= 0 || height <= 0)
        return Error(fmt::format("the {} claims {}x{} pixels: it holds none", claim.format, width, height));
    claim.width = static_cast<std::uint32_t>(width);
    claim.height = static_cast<std::uint32_t>(height);
    const bool wide_samples = stbi_is_16_bit_from_memory(bytes.data(), size) != 0;
    if (wide_samples) claim.decoder_bytes_per_pixel = 8;
    Status status;
    switch (format) {
        case Format::Png: status = check_png(claim, bytes); break;
        case Format::Bmp: status = check_bmp(claim, bytes); break;
        case Format::Gif: status = check_gif(claim, bytes); break;
        case Format::Psd: status = check_psd(claim, bytes); break;
        case Format::Pic: status = check_pic(claim, bytes); break;
        case Format::Jpeg: status = check_jpeg(claim, bytes); break;
        case Format::Pnm: status = check_pnm(claim, bytes, std::uint64_t(channels), wide_samples ? 2 : 1); break;
        case Format::Hdr:
            claim.decoder_bytes_per_pixel = 16;  // four floats a pixel
            status = check_hdr(claim, bytes);
            break;
        case Format::Tga: status = check_tga(claim, bytes); break;
        case Format::Unknown: return Error("the picture is of no format the decoder is known to read");
    }
    if (!status) return status.error();
    return claim;
}

std::uint64_t decoded_bytes(const Claim& claim) {
    constexpr std::uint64_t rgba = 4;
    return std::uint64_t(claim.width) * claim.height * (rgba + claim.decoder_bytes_per_pixel);
}

Result<Claim> read_decodable(std::span<const std::uint8_t> bytes) {
    auto claim = read(bytes);
    if (!claim) return claim;
    const std::uint64_t needed = decoded_bytes(*claim);
    if (needed <= max_memory) return claim;
    constexpr std::uint64_t mib = std::uint64_t{1} << 20;
    return Error(fmt::format("the {} claims {}x{} pixels, which would take {} MiB to decode, more than the {} MiB "
                             "a picture may take",
                             claim->format, claim->width, claim->height, (needed + mib - 1) / mib, max_memory / mib));
}

}  // namespace tavik::picture_claims
