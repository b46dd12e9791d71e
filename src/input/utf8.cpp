/*
 * Checks and repairs UTF-8 by stepping through the bytes with one shared decoder, sequence_at. It
 * reports either a valid length or how far to skip; is_valid stops at the first failure, while
 * lossy puts in a replacement character and goes on.
 */
#include "input/utf8.hpp"

#include <cstdint>

namespace tavik::input::utf8 {

namespace {

// Length of the valid sequence at `at`, or 0 when none starts there; `skip` is
// how many bytes an invalid one covers (its maximal prefix, at least one).
std::size_t sequence_at(std::string_view bytes, std::size_t at, std::size_t& skip) {
    // Plain char may be signed, which would make bytes from 0x80 up compare as negative.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(at);
    skip = 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // The smallest code that needs this length, to reject overlong forms: C0 AF decodes to 0x2F,
    // below 0x80.
    std::uint32_t min_code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, min_code = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min_code = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min_code = 0x10000;
    } else {
        return 0;
    }
    // Keeps the lead byte's payload bits: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    std::uint32_t code = lead & (0x7F >> length);
    std::size_t taken = 1;
    while (taken < length && at + taken < bytes.size() && (byte(at + taken) & 0xC0) == 0x80) {
        code = (code << 6) | (byte(at + taken) & 0x3F);
        ++taken;
    }
    // For E2 82 41 this is 2, so lossy writes one replacement and keeps the "A".
    skip = taken;
    const bool valid =
        taken == length && code >= min_code && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    return valid ? length : 0;
}

}  // namespace

bool is_valid(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t skip = 0;
        const std::size_t length = sequence_at(bytes, at, skip);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t skip = 0;
        const std::size_t length = sequence_at(bytes, at, skip);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            at += skip;
        } else {
            out.append(bytes.substr(at, length));
            at += length;
        }
    }
    return out;
}

}  // namespace tavik::input::utf8
