#pragma once
// Text helpers of the game's screens, counting UTF-8 characters (one overlay cell each).

#include <cstddef>
#include <string>
#include <string_view>

namespace tavik_quil::text {

// `text` from its n-th character on; empty when it has n or fewer.
std::string skip_chars(std::string_view text, std::size_t n);
// The first n characters of `text` (all of it when it has fewer).
std::string first_chars(std::string_view text, std::size_t n);
std::size_t char_count(std::string_view text);

}  // namespace tavik_quil::text
