#pragma once
// UTF-8 well-formedness: names and texts read from disk are checked before use.

#include <cstddef>
#include <string>
#include <string_view>

namespace tavik::utf8 {

// Length of the well-formed sequence starting at text[i] (no overlong forms,
// no surrogates, at most U+10FFFF), else 0.
std::size_t sequence_length(std::string_view text, std::size_t i);
bool is_valid(std::string_view text);
// Every byte that starts no well-formed sequence becomes `replacement`.
std::string replace_invalid(std::string_view text, char replacement);

}  // namespace tavik::utf8
