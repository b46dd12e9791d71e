/*
 * Walks UTF-8 text one character at a time for upper-casing, trimming and decoding, on top of the
 * helper's decode_next and append. Upper-casing and decoding put U+FFFD where bytes do not decode,
 * while trim leaves such bytes in place. path_text goes through to_valid_utf8, so a file name with
 * broken bytes still gives printable text.
 */
#include "core/text.hpp"

#include "helper/utf8.hpp"

namespace dravon_converter::text {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Invalid sequences become U+FFFD before mapping, so the map sees only characters.
template <typename Map>
std::string map_characters(std::string_view utf8, Map map) {
    std::string out;
    // Only a first guess at the size: a single invalid byte grows to the three bytes of U+FFFD.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) tavik::utf8::append(out, map(tavik::utf8::decode_next(utf8, pos).value_or(replacement)));
    return out;
}

}  // namespace

std::string upper_case(std::string_view utf8) { return map_characters(utf8, tavik::utf8::upper); }

bool is_whitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string_view trim(std::string_view utf8) {
    std::size_t begin = 0;
    std::size_t end = utf8.size();
    // Leading: decode forward.
    while (begin < end) {
        std::size_t next = begin;
        const auto c = tavik::utf8::decode_next(utf8, next);
        // Bytes that do not decode count as text, so trimming stops at them.
        if (!c || !is_whitespace(*c)) break;
        begin = next;
    }
    // Trailing: step back to the start of the last sequence.
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
        std::size_t next = start;
        const auto c = tavik::utf8::decode_next(utf8, next);
        // The decoded character must end exactly at end. For "a", a blank and a stray 0x80, the
        // step back lands on the blank, whose sequence ends one byte early, so nothing is cut.
        if (!c || next != end || !is_whitespace(*c)) break;
        end = start;
    }
    return utf8.substr(begin, end - begin);
}

std::u32string decode_utf8(std::string_view utf8) {
    std::u32string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) out += tavik::utf8::decode_next(utf8, pos).value_or(replacement);
    return out;
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) tavik::utf8::append(out, c);
    return out;
}

bool is_valid_utf8(std::string_view bytes) { return tavik::utf8::is_valid(bytes); }

std::string to_valid_utf8(std::string_view bytes) {
    return tavik::utf8::replace_invalid(bytes, tavik::utf8::replacement_character);
}

std::string path_text(const std::filesystem::path& path) { return to_valid_utf8(path.string()); }

}  // namespace dravon_converter::text
