#pragma once
// Text rules shared by the converter: white space, UTF-8 checks, path texts.

#include <filesystem>
#include <string>
#include <string_view>

namespace dravon_converter::text {

// Upper-cases every character of a UTF-8 text (not only ASCII); an invalid
// byte sequence becomes U+FFFD. Lower-casing is `tavik::utf8::to_lower` (full
// Unicode) or `tavik::ascii::to_lower`, as each rule says.
std::string upper_case(std::string_view utf8);

// Unicode white space (the ASCII blanks, NEL, NBSP, the general-punctuation spaces, ...).
bool is_whitespace(char32_t c);
// The text without white space at either end.
std::string_view trim(std::string_view utf8);
// Decodes a valid UTF-8 text into code points (invalid bytes become U+FFFD).
std::u32string decode_utf8(std::string_view utf8);
std::string encode_utf8(std::u32string_view text);

// A path as UTF-8 text, invalid sequences replaced by U+FFFD.
std::string path_text(const std::filesystem::path& path);

// Whether the bytes are valid UTF-8.
bool is_valid_utf8(std::string_view bytes);

// Replaces invalid UTF-8 sequences by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace dravon_converter::text
