#pragma once
// UTF-8 checks for text that comes from outside (key names in files, dropped paths).

#include <string>
#include <string_view>

namespace tavik::input::utf8 {

bool is_valid(std::string_view bytes);
// The bytes as text, each invalid sequence replaced by U+FFFD.
std::string lossy(std::string_view bytes);

}  // namespace tavik::input::utf8
