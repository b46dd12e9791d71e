#pragma once
// Text rules shared by the converter: legacy names are matched without regard
// to letter case, and converted output names are lower-cased.

#include <filesystem>
#include <string>
#include <string_view>

namespace dravon_converter::text {

// Lower-cases every character of a UTF-8 text (not only ASCII); an invalid
// byte sequence becomes U+FFFD.
std::string lower_case(std::string_view utf8);
std::string upper_case(std::string_view utf8);

// Unicode white space (the ASCII blanks, NEL, NBSP, the general-punctuation spaces, ...).
bool is_whitespace(char32_t c);
// The text without white space at either end.
std::string_view trim(std::string_view utf8);
// Decodes a valid UTF-8 text into code points (invalid bytes become U+FFFD).
std::u32string decode_utf8(std::string_view utf8);
std::string encode_utf8(std::u32string_view text);

// Only A-Z become a-z; every other byte stays.
std::string ascii_lower(std::string_view text);
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// A path as UTF-8 text, invalid sequences replaced by U+FFFD.
std::string path_text(const std::filesystem::path& path);

// Whether the bytes are valid UTF-8.
bool is_valid_utf8(std::string_view bytes);

// Replaces invalid UTF-8 sequences by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace dravon_converter::text
