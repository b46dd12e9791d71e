/*
 * Works byte by byte and without the C locale; folding and comparison share one letter function,
 * so they agree on which letters match.
 */
#include "helper/ascii.hpp"

#include <algorithm>

namespace tavik::ascii {

namespace {

// 'C' is 2 past 'A', so it becomes 'c'. Bytes of multi-byte UTF-8 characters lie outside the range
// and pass unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string to_lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // With both ends given, std::equal answers false for different lengths instead of reading past
    // the shorter text.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    // For "  ab " first is 2 and last is 3, so 2 characters are kept.
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace tavik::ascii
