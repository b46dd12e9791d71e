#pragma once
// UTF-8 decoding, encoding, well-formedness and case mapping: names and texts
// read from disk are checked before use, and every module decodes them alike.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavik::utf8 {

// U+FFFD, encoded.
inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at text[i] (no overlong forms,
// no surrogates, at most U+10FFFF), else 0.
std::size_t sequence_length(std::string_view text, std::size_t i);
// The code point of the well-formed sequence at text[pos], moving pos past it;
// nothing for a byte that starts none, moving pos by that one byte.
std::optional<char32_t> decode_next(std::string_view text, std::size_t& pos);
// Appends the encoding of `code` (at most U+10FFFF).
void append(std::string& out, char32_t code);
std::string encode(char32_t code);

bool is_valid(std::string_view text);
// Every byte that starts no well-formed sequence becomes `replacement`.
std::string replace_invalid(std::string_view text, char replacement);
std::string replace_invalid(std::string_view text, std::string_view replacement);

// Simple Unicode case mapping of one code point (the C.UTF-8 tables, whatever
// the process locale).
char32_t lower(char32_t code);
char32_t upper(char32_t code);
// Case mapping character by character; bytes that start no well-formed
// sequence pass through unchanged.
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

}  // namespace tavik::utf8
