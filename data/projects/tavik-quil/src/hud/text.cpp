/*
 * Cuts and counts text by stepping through its UTF-8 characters, since a byte position says
 * nothing about how many cells precede it.
 */
#include "hud/text.hpp"

#include "helper/utf8.hpp"

namespace tavik_quil::text {

namespace {

// The byte position after the first n characters.
std::size_t position_after(std::string_view text, std::size_t n) {
    // decode_next moves pos forward itself; the loop ends after n characters or at the end of the
    // text, whichever comes first.
    std::size_t pos = 0;
    for (std::size_t passed = 0; passed < n && pos < text.size(); ++passed) tavik::utf8::decode_next(text, pos);
    return pos;
}

}  // namespace

std::string skip_chars(std::string_view text, std::size_t n) { return std::string(text.substr(position_after(text, n))); }

std::string first_chars(std::string_view text, std::size_t n) { return std::string(text.substr(0, position_after(text, n))); }

std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) tavik::utf8::decode_next(text, pos);
    return count;
}

}  // namespace tavik_quil::text
