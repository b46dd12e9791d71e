/*
 * Converts between UTF-8 and code points and builds case mapping, trimming and validation on that.
 * One strict decoder drives the loops over UTF-8, and it consumes at least one byte per call, so
 * they all end even on broken input. Functions that rebuild text put U+FFFD in place of each
 * undecodable byte, while trimming stops there and leaves the bytes as they are. The ASCII helpers
 * work on bytes and skip the decoder.
 */
#include "convert/text.hpp"

#include <clocale>
#include <cstdint>
#include <cwctype>
#include <locale.h>
#include <optional>
#include <wctype.h>

namespace dravon_converter::text {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Decodes one UTF-8 sequence at `pos`; none for an invalid one (pos then moves by one byte).
std::optional<char32_t> decode(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The smallest value that needs this length. Longer spellings are refused: C0 80 would decode
    // to 0, below 0x80.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // Only the lead byte is skipped on a cut-off sequence, so the rest is tried again. A text
    // ending in E2 82 yields two invalid results, not one.
    if (pos + length > s.size()) {
        ++pos;
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Surrogate halves and values above 0x10FFFF are not characters, even when their bits are well
    // formed.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += length;
    return value;
}

// The value is not checked here, so callers must pass a valid code point. Results of decode and
// the replacement character meet this.
void encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The C library's Unicode case tables, independent of the program's global locale.
locale_t unicode_locale() {
    // Created once on first use and kept for the whole run. It is null if the system lacks this
    // locale, and the case functions then leave non-ASCII characters unchanged.
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l;
    }();
    return locale;
}

// The reserved size is only a first guess, since a mapped or replaced character can take more
// bytes than its source.
template <typename Map>
std::string map_characters(std::string_view utf8, Map map) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto c = decode(utf8, pos);
        encode(c ? map(*c) : replacement, out);
    }
    return out;
}

}  // namespace

// ASCII is mapped by hand, so it works even without the locale.
std::string lower_case(std::string_view utf8) {
    return map_characters(utf8, [locale = unicode_locale()](char32_t c) -> char32_t {
        if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
        if (locale == nullptr) return c;
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
    });
}

// One character maps to exactly one, so a sharp s cannot become a double S.
std::string upper_case(std::string_view utf8) {
    return map_characters(utf8, [locale = unicode_locale()](char32_t c) -> char32_t {
        if (c < 0x80) return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
        if (locale == nullptr) return c;
        return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
    });
}

// The range from 0x2000 ends at 0x200A, so the zero-width space 0x200B does not count.
bool is_whitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The result is a view into the argument and must not outlive its text. Text made up of whitespace
// gives an empty view.
std::string_view trim(std::string_view utf8) {
    std::size_t begin = 0;
    std::size_t end = utf8.size();
    // Leading: decode forward.
    while (begin < end) {
        std::size_t next = begin;
        const auto c = decode(utf8, next);
        if (!c || !is_whitespace(*c)) break;
        begin = next;
    }
    // Trailing: step back to the start of the last sequence.
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
        std::size_t next = start;
        const auto c = decode(utf8, next);
        // The decoded sequence must end exactly at `end`. With a space followed by a stray 0x80,
        // the step back lands on the space, which decodes to one byte and falls short, so both
        // bytes stay.
        if (!c || next != end || !is_whitespace(*c)) break;
        end = start;
    }
    return utf8.substr(begin, end - begin);
}

// Never fails: every byte that cannot be decoded becomes one replacement character.
std::u32string decode_utf8(std::string_view utf8) {
    std::u32string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) out += decode(utf8, pos).value_or(replacement);
    return out;
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) encode(c, out);
    return out;
}

// Bytes from 0x80 up are untouched, so UTF-8 sequences stay whole and the length does not change.
std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Comparing sizes first saves two copies. Letters outside ASCII must match byte for byte.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ascii_lower(a) == ascii_lower(b);
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (!decode(bytes, pos)) return false;
    }
    return true;
}

// Valid text comes back unchanged; each bad byte grows to the three bytes of U+FFFD.
std::string to_valid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto c = decode(bytes, pos);
        encode(c.value_or(replacement), out);
    }
    return out;
}

// Meant for messages: after a replacement the text may no longer name the file.
std::string path_text(const std::filesystem::path& path) { return to_valid_utf8(path.string()); }

}  // namespace dravon_converter::text
