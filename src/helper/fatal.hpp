#pragma once
#include <string_view>

namespace tavik {

// Ends the program for a broken invariant (poisoned lock, wrong variant, bad index):
// logs the message as an error, then aborts.
[[noreturn]] void fatal(std::string_view message);

}  // namespace tavik
