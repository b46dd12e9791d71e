#pragma once
// ASCII letter case, for the rules that fold only A to Z: key characters, file
// extensions, legacy parameter keys. Full Unicode folding (`utf8::to_lower`)
// would turn the Kelvin sign U+212A into "k" there.

#include <string>
#include <string_view>

namespace tavik::ascii {

// A to Z become a to z; every other byte stays.
std::string to_lower(std::string_view text);
bool equals_ignoring_case(std::string_view a, std::string_view b);
// Without the ASCII blanks (space, tab, line breaks) at either end.
std::string trimmed(std::string_view text);

}  // namespace tavik::ascii
